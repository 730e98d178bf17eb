#include "platform/editor/gotoclass.h"

#include "language/names.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

// Whether `word` (in small letters) stands in `text`, letter case not counted.
bool holds(QByteArrayView text, const QByteArray& word) {
    const qsizetype last = text.size() - word.size();
    for (qsizetype i = 0; i <= last; ++i) {
        qsizetype k = 0;
        while (k < word.size() && Names::folded(static_cast<unsigned char>(text[i + k])) ==
                                      static_cast<unsigned char>(word[k]))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

} // namespace

ClassPathModel::ClassPathModel(std::vector<OutlineClass> outline, QByteArray text, QObject* parent)
    : QAbstractListModel(parent)
    , m_outline(std::move(outline))
    , m_text(std::move(text)) {
    setFilter(QString());
}

int ClassPathModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ClassPathModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= m_shown.size())
        return QVariant();
    return pathOf(m_outline, m_shown[size_t(index.row())], m_text);
}

long ClassPathModel::positionOf(int row) const {
    if (row < 0 || size_t(row) >= m_shown.size())
        return -1;
    return long(m_outline[m_shown[size_t(row)]].name);
}

bool ClassPathModel::matches(size_t entry, const std::vector<QByteArray>& words) const {
    // Each word in the class's name, its base or the name of a class around it.
    for (const QByteArray& word : words) {
        bool found = false;
        const OutlineClass& own = m_outline[entry];
        const QByteArrayView text(m_text);
        auto in = [&](std::uint32_t at, std::uint32_t length) {
            return qsizetype(at) + qsizetype(length) <= text.size() &&
                   holds(text.sliced(at, length), word);
        };
        found = in(own.name, own.length) || (own.baseLength > 0 && in(own.base, own.baseLength));
        for (std::int32_t p = own.parent; !found && p >= 0; p = m_outline[size_t(p)].parent)
            found = in(m_outline[size_t(p)].name, m_outline[size_t(p)].length);
        if (!found)
            return false;
    }
    return true;
}

void ClassPathModel::setFilter(const QString& typed) {
    std::vector<QByteArray> words;
    for (const QString& word : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QByteArray folded = word.toUtf8();
        for (char& c : folded)
            c = char(Names::folded(static_cast<unsigned char>(c)));
        words.push_back(folded);
    }
    beginResetModel();
    m_shown.clear();
    for (size_t entry = 0; entry < m_outline.size(); ++entry)
        if (words.empty() || matches(entry, words))
            m_shown.push_back(std::uint32_t(entry));
    endResetModel();
}

namespace {

// The editor's text in one piece, without a copy: valid while the box is open, since the
// box takes every key and click.
QByteArray textOf(QsciScintilla* editor) {
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    const auto* text =
        static_cast<const char*>(editor->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return QByteArray::fromRawData(text, length);
}

} // namespace

GoToClass::GoToClass(QsciScintilla* editor, std::vector<OutlineClass> outline)
    : QFrame(editor, Qt::Popup)
    , m_editor(editor)
    , m_model(new ClassPathModel(std::move(outline), textOf(editor), this))
    , m_filter(new QLineEdit(this))
    , m_list(new QListView(this)) {
    setObjectName(QStringLiteral("GoToClass"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    m_filter->setObjectName(QStringLiteral("GoToClassFilter"));
    m_filter->setPlaceholderText(tr("Class name"));
    m_list->setObjectName(QStringLiteral("GoToClassList"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setCurrentIndex(m_model->index(0));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& typed) {
        m_model->setFilter(typed);
        m_list->setCurrentIndex(m_model->index(0));
    });
    connect(m_filter, &QLineEdit::returnPressed, this, &GoToClass::goToCurrent);
    connect(m_list, &QListView::activated, this, &GoToClass::goToCurrent);
    m_filter->installEventFilter(this);

    // Across the top of the editor, as wide as it is, a third of it high.
    const QWidget* view = editor->viewport();
    const int width = std::max(240, view->width() - 16);
    const int height = std::max(160, view->height() / 3);
    setGeometry(
        QRect(view->mapToGlobal(QPoint((view->width() - width) / 2, 4)), QSize(width, height)));
    m_filter->setFocus();
}

bool GoToClass::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down in the line move through the list.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rows = m_model->rowCount();
        int row = m_list->currentIndex().row();
        switch (key->key()) {
        case Qt::Key_Down:
            row = std::min(rows - 1, row + 1);
            break;
        case Qt::Key_Up:
            row = std::max(0, row - 1);
            break;
        case Qt::Key_PageDown:
            row = std::min(rows - 1, row + 10);
            break;
        case Qt::Key_PageUp:
            row = std::max(0, row - 10);
            break;
        default:
            return QFrame::eventFilter(watched, event);
        }
        m_list->setCurrentIndex(m_model->index(row));
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void GoToClass::goToCurrent() {
    const long position = m_model->positionOf(m_list->currentIndex().row());
    if (position < 0)
        return;
    const long length = m_editor->SendScintilla(Sci::SCI_GETLENGTH);
    const long at = std::min(position, length);
    const long line =
        m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
    m_editor->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    m_editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
    close();
    m_editor->setFocus();
}
