#include "platform/editor/classlookup.h"

#include "platform/editor/classname.h"
#include "platform/editor/editorclassindex.h"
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
    editor->viewport()->installEventFilter(this);
}

QByteArray ClassLookup::nameAt(long position) const {
    QsciScintilla* editor = m_pane->codeEditor();
    const ClassName::Span span = ClassName::around(*editor, position);
    QByteArray name;
    for (long i = span.start; i < span.end; ++i)
        name.append(char(editor->SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(i))));
    return name;
}

QString ClassLookup::tipFor(const QByteArray& name) const {
    if (name.isEmpty())
        return QString();
    m_index->catchUp();
    const ClassIndex& classes = m_index->index();
    QStringList lines;
    const std::vector<ClassHead> heads = classes.document().headsOf(name);
    if (!heads.empty())
        lines.append(
            QStringLiteral("declared in this document, line %1").arg(heads.front().line + 1));
    for (const ClassIndex::IncludedHit& hit : classes.includedEntries(QString::fromLatin1(name)))
        lines.append(QStringLiteral("%1, line %2").arg(hit.file).arg(hit.line));
    for (const ClassIndex::ListHit& hit : classes.listEntries(QString::fromLatin1(name)))
        lines.append(
            QStringLiteral("%1  (%2)").arg(hit.line.toString(), classes.listName(hit.list)));
    return lines.join(QLatin1Char('\n'));
}

bool ClassLookup::goToClass(long position) {
    const QByteArray name = nameAt(position);
    if (name.isEmpty())
        return false;
    m_index->catchUp();
    const ClassIndex& classes = m_index->index();
    for (const ClassHead& head : classes.document().headsOf(name)) {
        if (head.forward)
            continue;
        // The caret at the start of the class's name, scrolled into view.
        m_pane->codeEditor()->SendScintilla(Sci::SCI_GOTOPOS,
                                            static_cast<unsigned long>(head.position));
        return true;
    }
    const std::vector<ClassIndex::ListHit> hits = classes.listEntries(QString::fromLatin1(name));
    if (hits.empty())
        return false;
    const ClassIndex::ListHit& hit = hits.front();
    emit showListEntry(hit.list, hit.entry.nameStart, hit.entry.nameLength);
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
            if (position >= 0 && goToClass(position))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
