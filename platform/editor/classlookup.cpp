/*
 * Answers F12 and Ctrl+click in the editor by going to the class named there. The event filter
 * turns the key or the click into a byte position, nameAt reads the name from the buffer, and
 * goToClass asks the index for its places and acts on the first. tipFor puts the same question to
 * the index but returns text and moves nothing.
 */
#include "platform/editor/classlookup.h"

#include "language/lookup.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/editortip.h"
#include "platform/editor/plaintextpane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

} // namespace

ClassLookup::ClassLookup(PlainTextPane* pane, EditorClassIndex* index)
    : QObject(pane)
    , m_pane(pane)
    , m_index(index) {
    QsciScintilla* editor = pane->codeEditor();
    editor->installEventFilter(this);
    // Mouse presses arrive at the viewport and key presses at the editor itself, so both are
    // watched.
    editor->viewport()->installEventFilter(this);
}

QByteArray ClassLookup::nameAt(long position) const {
    return LookUp::nameAt(TextPieces(bufferPieces(*m_pane->codeEditor())), position);
}

QString ClassLookup::tipFor(const QByteArray& name) const {
    if (name.isEmpty())
        return QString();
    m_index->catchUp();
    return LookUp::tipOf(m_index->index(), name);
}

bool ClassLookup::goToClass(long position) {
    const QByteArray name = nameAt(position);
    if (name.isEmpty())
        return false;
    // The name comes from the buffer as it stands, so the index catches up before it is asked, as
    // in tipFor.
    m_index->catchUp();
    const std::vector<LookUp::Place> places = LookUp::definitionOf(m_index->index(), name);
    if (places.empty())
        return false;
    const LookUp::Place& place = places.front();
    QsciScintilla* editor = m_pane->codeEditor();
    switch (place.where) {
    case LookUp::Place::Where::Document:
        // The caret at the start of the class's name, scrolled into view.
        editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(place.position));
        break;
    case LookUp::Place::Where::Included:
        // The pane edits one document: where an included file has the class is told.
        EditorTip::of(editor)->show(
            position,
            QStringLiteral("%1 %2, line %3")
                .arg(place.defined ? tr("Defined in") : tr("Declared in"), place.file)
                .arg(place.line),
            EditorTip::For::Caret);
        break;
    case LookUp::Place::Where::List:
        // The entry is only announced here; showing it is up to whoever is connected to the
        // signal.
        emit showListEntry(place.list, place.entry.nameStart, place.entry.nameLength);
        break;
    }
    return true;
}

bool ClassLookup::eventFilter(QObject* watched, QEvent* event) {
    // The kind of event first: while the editor is destroyed, its viewport still sends
    // events, and the editor is no editor any more.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    QsciScintilla* editor = m_pane->codeEditor();
    if (watched == editor && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly, so Shift+F12 passes on. Plain F12 is consumed even
        // when no class is found.
        if (key->key() == Qt::Key_F12 && key->modifiers() == Qt::NoModifier) {
            goToClass(editor->SendScintilla(Sci::SCI_GETCURRENTPOS));
            return true;
        }
    }
    if (watched == editor->viewport() && type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
            const QPoint at = mouse->position().toPoint();
            const long position = editor->SendScintilla(
                Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(at.x()), long(at.y()));
            // The position is negative when the click is not close to any text. Unlike F12, a
            // click that leads nowhere goes on to the editor as an ordinary one.
            if (position >= 0 && goToClass(position))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
