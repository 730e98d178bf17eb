#include "platform/editor/classcompletion.h"

#include "language/configsyntax.h"
#include "language/namespan.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"

#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

using NameSpan::isNameByte;

// Every printable character that no name has: typed with the list open, it closes it.
QByteArray stopCharacters() {
    QByteArray stops;
    for (char c = ' '; c < 0x7f; ++c)
        if (!isNameByte(c))
            stops.append(c);
    return stops;
}

// The pictures of the sources: a list's first letter, D for the document or I for the files
// it includes, on a colour of its own; = for a property name.
const QColor kListColours[] = {QColor(0xb0, 0x3a, 0x2e), QColor(0x6c, 0x3b, 0x9a),
                               QColor(0x1f, 0x6f, 0xb2), QColor(0x3d, 0x7d, 0x2b),
                               QColor(0x0f, 0x8a, 0x8a), QColor(0x1a, 0x4f, 0x8c),
                               QColor(0x80, 0x6a, 0x1c)};
const QColor kDocumentColour(0x40, 0x40, 0x40);
const QColor kIncludedColour(0x6b, 0x6b, 0x6b);
const QColor kPropertyColour(0x79, 0x5e, 0x26);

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
    m_pane->codeEditor()->registerImage(propertyPicture(),
                                        sourcePicture(QStringLiteral("="), kPropertyColour, size));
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
    if (!showList(Completion::Trigger::Request))
        m_pane->codeEditor()->SendScintilla(Sci::SCI_AUTOCCANCEL);
}

void ClassCompletion::characterAdded(int character) {
    if (character >= 0x80 || !NameSpan::isNameByte(char(character)))
        return;
    QsciScintilla* editor = m_pane->codeEditor();
    if (editor->SendScintilla(Sci::SCI_AUTOCACTIVE)) {
        // Given again for the longer name: the list holds only the names that fit.
        showList(Completion::Trigger::Typing);
        return;
    }
    m_index->catchUp();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (Completion::opensWhenTyped(m_index->index(), TextPieces(bufferPieces(*editor)), caret))
        showList(Completion::Trigger::Typing);
}

bool ClassCompletion::showList(Completion::Trigger trigger) {
    QsciScintilla* editor = m_pane->codeEditor();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const Completion::List found = Completion::listAt(
        m_index->index(), TextPieces(bufferPieces(*editor)), caret, trigger, kListLimit);
    if (found.items.empty())
        return false;
    QByteArray list;
    list.reserve(int(found.items.size()) * 24);
    bool properties = false;
    for (const Completion::Item& item : found.items) {
        if (!list.isEmpty())
            list.append(' ');
        list.append(item.name.toLatin1());
        list.append('?');
        const bool property = item.kind == Completion::Item::Kind::Property;
        properties = properties || property;
        list.append(QByteArray::number(property ? propertyPicture() : item.source + 1));
    }
    // The list is in the order given; Scintilla finds what is typed in a sorted copy.
    editor->SendScintilla(
        Sci::SCI_AUTOCSETORDER,
        static_cast<unsigned long>(properties ? Sci::SC_ORDER_CUSTOM : Sci::SC_ORDER_PRESORTED));
    editor->SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<uintptr_t>(caret - found.start),
                          list.constData());
    return true;
}

int ClassCompletion::propertyPicture() const {
    return m_index->index().includedSource() + 2;
}
