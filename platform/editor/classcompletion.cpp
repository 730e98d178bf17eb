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
    if (!showList())
        m_pane->codeEditor()->SendScintilla(Sci::SCI_AUTOCCANCEL);
}

bool ClassCompletion::beginsName(long caret) const {
    QsciScintilla* editor = m_pane->codeEditor();
    auto at = [editor](long i) { return char(editor->SendScintilla(Sci::SCI_GETCHARAT, i)); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The name characters before the one just typed; digits alone are a number, not a name
    // yet, so that typing a value opens nothing.
    long start = caret - 1;
    while (start > 0 && caret - start <= ClassName::kLongest && isNameByte(at(start - 1)))
        --start;
    const long before = caret - 1 - start;
    if (before < 1 || caret - start > ClassName::kLongest || isDigit(at(caret - 1)))
        return before == 1 && !isDigit(at(start));
    for (long i = start + 1; i < caret - 1; ++i)
        if (!isDigit(at(i)))
            return false;
    // A letter after digits alone (30R), or the second character of a name (Bu, 2S).
    return before == 1 || isDigit(at(start));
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
    if (!beginsName(caret))
        return;
    m_index->catchUp();
    if (m_index->index().document().styleAt(caret - 1) == ConfigSyntax::Comment)
        return;
    showList();
}

bool ClassCompletion::atStatementStartInBody(long start) const {
    QsciScintilla* editor = m_pane->codeEditor();
    const DocumentClasses& document = m_index->index().document();
    const bool coloured = m_pane->isColoured();
    auto isComment = [&](long at) {
        const int style =
            coloured ? int(editor->SendScintilla(Sci::SCI_GETSTYLEAT, at)) : document.styleAt(at);
        return style == ConfigSyntax::Comment;
    };
    // The significant character before the name: a statement begins after {, ; or }.
    long at = start - 1;
    for (int looked = 0; at >= 0 && looked < kLookBack; --at, ++looked) {
        const char c = char(editor->SendScintilla(Sci::SCI_GETCHARAT, at));
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || isComment(at))
            continue;
        break;
    }
    if (at >= 0) {
        const char c = char(editor->SendScintilla(Sci::SCI_GETCHARAT, at));
        if (c != '{' && c != ';' && c != '}')
            return false;
    }
    // Inside a block: by the fold level where the text is coloured, else by indentation.
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    if (coloured) {
        const long level =
            editor->SendScintilla(Sci::SCI_GETFOLDLEVEL, line) & Sci::SC_FOLDLEVELNUMBERMASK;
        return level > Sci::SC_FOLDLEVELBASE;
    }
    return editor->SendScintilla(Sci::SCI_GETLINEINDENTATION, line) > 0;
}

bool ClassCompletion::showList() {
    QsciScintilla* editor = m_pane->codeEditor();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long start = std::min(caret, ClassName::around(*editor, caret).start);
    QByteArray prefix(int(caret - start), '\0');
    for (long i = start; i < caret; ++i)
        prefix[int(i - start)] = char(editor->SendScintilla(Sci::SCI_GETCHARAT, i));
    const ClassIndex& classes = m_index->index();
    const std::vector<ClassIndex::Completion> names =
        classes.complete(QString::fromLatin1(prefix), kListLimit);
    // At the start of a statement in a class body, the property names come first, the
    // most used first.
    const QStringList properties = atStatementStartInBody(start)
                                       ? classes.properties(QString::fromLatin1(prefix), kListLimit)
                                       : QStringList();
    if (names.empty() && properties.isEmpty())
        return false;
    QByteArray list;
    list.reserve(int(names.size() + size_t(properties.size())) * 24);
    auto add = [&](const QString& name, int picture) {
        if (!list.isEmpty())
            list.append(' ');
        list.append(name.toLatin1());
        list.append('?');
        list.append(QByteArray::number(picture));
    };
    for (const QString& property : properties)
        add(property, propertyPicture());
    for (const ClassIndex::Completion& name : names)
        add(name.name, name.source + 1);
    // The list is in the order given; Scintilla finds what is typed in a sorted copy.
    editor->SendScintilla(Sci::SCI_AUTOCSETORDER,
                          static_cast<unsigned long>(properties.isEmpty() ? Sci::SC_ORDER_PRESORTED
                                                                          : Sci::SC_ORDER_CUSTOM));
    editor->SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<uintptr_t>(prefix.size()),
                          list.constData());
    return true;
}

int ClassCompletion::propertyPicture() const {
    return m_index->index().includedSource() + 2;
}
