#include "platform/editor/gotoclass.h"

#include "language/names.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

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

const QString kPathSeparator = QStringLiteral(" \u203A ");

} // namespace

QString elidedClassPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype cut = path.lastIndexOf(kPathSeparator);
    if (cut < 0)
        return metrics.elidedText(path, Qt::ElideRight, width);
    const QString own = path.mid(cut); // the separator, the name and the base
    const int room = width - metrics.horizontalAdvance(own);
    if (room >= metrics.horizontalAdvance(QStringLiteral("\u2026")) * 4)
        return metrics.elidedText(path.first(cut), Qt::ElideMiddle, room) + own;
    return metrics.elidedText(path.mid(cut + kPathSeparator.size()), Qt::ElideRight, width);
}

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
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        size_t(index.row()) >= m_shown.size())
        return QVariant();
    return pathOf(m_outline, m_shown[size_t(index.row())], m_text);
}

long ClassPathModel::positionOf(int row) const {
    if (row < 0 || size_t(row) >= m_shown.size())
        return -1;
    return long(m_outline[m_shown[size_t(row)]].name);
}

QStringList ClassPathModel::longestPaths(size_t count) const {
    // Each path's length from its parent's, the parent coming first in the outline (else
    // counted along its classes around it): no path is made but those returned.
    constexpr qsizetype kSeparator = 3;
    std::vector<qsizetype> through(m_outline.size()); // the path up to the class's inner ones
    std::vector<std::pair<qsizetype, std::uint32_t>> lengths;
    lengths.reserve(m_outline.size());
    for (size_t entry = 0; entry < m_outline.size(); ++entry) {
        const OutlineClass& own = m_outline[entry];
        qsizetype around = 0;
        for (std::int32_t p = own.parent; p >= 0; p = m_outline[size_t(p)].parent) {
            if (size_t(p) < entry) {
                around += through[size_t(p)];
                break;
            }
            around += m_outline[size_t(p)].length + kSeparator;
        }
        through[entry] = around + own.length + kSeparator;
        const qsizetype base = own.baseLength > 0 ? kSeparator + own.baseLength : 0;
        lengths.emplace_back(around + own.length + base, std::uint32_t(entry));
    }
    const auto last = lengths.begin() + qsizetype(std::min(count, lengths.size()));
    std::partial_sort(lengths.begin(), last, lengths.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList paths;
    for (auto it = lengths.begin(); it != last; ++it)
        paths.append(pathOf(m_outline, it->second, m_text));
    return paths;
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

// The room for text in a cell of a list: the style's margins off either side.
int textRoom(const QWidget* list, const QRect& cell) {
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return cell.width() - 2 * margin;
}

// Draws each path cut to its row (elidedClassPath). The rows ask for no width of their own:
// each is as wide as the list, which never scrolls sideways.
class ClassPathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(0, QStyledItemDelegate::sizeHint(option, index).height());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->widget)
            option->text = elidedClassPath(option->text, option->fontMetrics,
                                           textRoom(option->widget, option->rect));
    }
};

// The paths measured for the box's width.
constexpr size_t kMeasuredPaths = 32;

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
    m_list->setItemDelegate(new ClassPathDelegate(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    placeOver(editor->viewport());
    m_filter->setFocus();
}

void GoToClass::placeOver(const QWidget* view) {
    // As wide as the editor at least, and as its longest paths need, a third of it high.
    const QFontMetrics metrics = m_list->fontMetrics();
    int widest = 0;
    for (const QString& path : m_model->longestPaths(kMeasuredPaths))
        widest = std::max(widest, metrics.horizontalAdvance(path));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    const QMargins around = layout()->contentsMargins();
    const int needed = widest + 2 * margin + 2 * m_list->frameWidth() +
                       m_list->verticalScrollBar()->sizeHint().width() + around.left() +
                       around.right() + 2 * frameWidth();
    const QRect screen = view->screen()->availableGeometry();
    const int width = std::min(std::max({240, view->width() - 16, needed}), screen.width());
    const int height = std::min(std::max(160, view->height() / 3), screen.height());
    QRect place(view->mapToGlobal(QPoint((view->width() - width) / 2, 4)), QSize(width, height));
    place.moveLeft(std::clamp(place.left(), screen.left(), screen.right() + 1 - width));
    place.moveTop(std::clamp(place.top(), screen.top(), screen.bottom() + 1 - height));
    setGeometry(place);
}

QString GoToClass::shownPath(int row) const {
    const QModelIndex index = m_model->index(row);
    return elidedClassPath(index.data().toString(), m_list->fontMetrics(),
                           textRoom(m_list, m_list->visualRect(index)));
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
