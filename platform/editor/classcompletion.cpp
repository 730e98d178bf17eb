#include "platform/editor/classcompletion.h"

#include "language/configsyntax.h"
#include "platform/editor/classname.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"

#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

using ClassName::isNameByte;

// Every printable character that no name has: typed with the list open, it closes it.
QByteArray stopCharacters() {
    QByteArray stops;
    for (char c = ' '; c < 0x7f; ++c)
        if (!isNameByte(c))
            stops.append(c);
    return stops;
}

// The pictures of the sources: a list's first letter, D for the document or I for the files
// it includes, on a colour of its own.
const QColor kListColours[] = {QColor(0xb0, 0x3a, 0x2e), QColor(0x6c, 0x3b, 0x9a),
                               QColor(0x1f, 0x6f, 0xb2), QColor(0x3d, 0x7d, 0x2b),
                               QColor(0x0f, 0x8a, 0x8a), QColor(0x1a, 0x4f, 0x8c),
                               QColor(0x80, 0x6a, 0x1c)};
const QColor kDocumentColour(0x40, 0x40, 0x40);
const QColor kIncludedColour(0x6b, 0x6b, 0x6b);

QImage sourcePicture(const QString& letter, const QColor& colour, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 2.5, 2.5);
    QFont font = painter.font();
    font.setPixelSize(size - 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    return image;
}

} // namespace

ClassCompletion::ClassCompletion(PlainTextPane* pane, EditorClassIndex* index)
    : QObject(pane)
    , m_pane(pane)
    , m_index(index) {
    QsciScintilla* editor = pane->codeEditor();
    editor->SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1UL);
    editor->SendScintilla(Sci::SCI_AUTOCSETORDER,
                          static_cast<unsigned long>(Sci::SC_ORDER_PRESORTED));
    editor->SendScintilla(Sci::SCI_AUTOCSETMAXHEIGHT, 10UL);
    editor->SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(' '));
    editor->SendScintilla(Sci::SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned long>('?'));
    editor->SendScintilla(Sci::SCI_AUTOCSTOPS, stopCharacters().constData());
    registerPictures();
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &ClassCompletion::characterAdded);
    editor->installEventFilter(this);
}

void ClassCompletion::registerPictures() {
    const ClassIndex& classes = m_index->index();
    const int size = std::max(12, m_pane->fontMetrics().height() - 2);
    for (int list = 0; list < classes.listCount(); ++list) {
        const QString letter = classes.listName(list).left(1).toUpper();
        const QColor colour = kListColours[list % std::size(kListColours)];
        m_pane->codeEditor()->registerImage(list + 1, sourcePicture(letter, colour, size));
    }
    m_pane->codeEditor()->registerImage(classes.documentSource() + 1,
                                        sourcePicture(QStringLiteral("D"), kDocumentColour, size));
    m_pane->codeEditor()->registerImage(classes.includedSource() + 1,
                                        sourcePicture(QStringLiteral("I"), kIncludedColour, size));
}

bool ClassCompletion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_pane->codeEditor()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            complete();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ClassCompletion::complete() {
    m_index->catchUp();
    if (!showList())
        m_pane->codeEditor()->SendScintilla(Sci::SCI_AUTOCCANCEL);
}

void ClassCompletion::characterAdded(int character) {
    if (character >= 0x80 || !isNameByte(char(character)))
        return;
    QsciScintilla* editor = m_pane->codeEditor();
    if (editor->SendScintilla(Sci::SCI_AUTOCACTIVE)) {
        // Given again for the longer name: the list holds only the names that fit.
        showList();
        return;
    }
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (caret < 2)
        return;
    const char first = char(editor->SendScintilla(Sci::SCI_GETCHARAT, caret - 2));
    const char before =
        caret > 2 ? char(editor->SendScintilla(Sci::SCI_GETCHARAT, caret - 3)) : ' ';
    // The second character of a name: two name characters, the first no digit, with none
    // before them.
    if (!isNameByte(first) || (first >= '0' && first <= '9') || isNameByte(before))
        return;
    m_index->catchUp();
    if (m_index->index().document().styleAt(caret - 1) == ConfigSyntax::Comment)
        return;
    showList();
}

bool ClassCompletion::showList() {
    QsciScintilla* editor = m_pane->codeEditor();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long start = std::min(caret, ClassName::around(*editor, caret).start);
    QByteArray prefix(int(caret - start), '\0');
    for (long i = start; i < caret; ++i)
        prefix[int(i - start)] = char(editor->SendScintilla(Sci::SCI_GETCHARAT, i));
    const std::vector<ClassIndex::Completion> names =
        m_index->index().complete(QString::fromLatin1(prefix), kListLimit);
    if (names.empty())
        return false;
    QByteArray list;
    list.reserve(int(names.size()) * 24);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list.append(' ');
        list.append(names[i].name.toLatin1());
        list.append('?');
        list.append(QByteArray::number(names[i].source + 1));
    }
    editor->SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<uintptr_t>(prefix.size()),
                          list.constData());
    return true;
}
