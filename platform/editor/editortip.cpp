#include "platform/editor/editortip.h"

#include <QEvent>
#include <Qsci/qsciscintilla.h>

using Sci = QsciScintillaBase;

EditorTip* EditorTip::of(QsciScintilla* editor) {
    if (auto* tip = editor->findChild<EditorTip*>(QString(), Qt::FindDirectChildrenOnly))
        return tip;
    return new EditorTip(editor);
}

EditorTip::EditorTip(QsciScintilla* editor)
    : QObject(editor)
    , m_editor(editor) {
    // The window's activation reaches the editor; the mouse leaving the text, its viewport.
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (m_reason == For::Caret && (updated & Sci::SC_UPDATE_SELECTION) && isShown() &&
            m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS) != m_position)
            hide();
    });
}

void EditorTip::show(long position, const QString& text, For reason) {
    if (text.isEmpty()) {
        hide();
        return;
    }
    m_text = text;
    m_reason = reason;
    m_position = position;
    m_editor->SendScintilla(Sci::SCI_CALLTIPSHOW, static_cast<uintptr_t>(position),
                            text.toUtf8().constData());
}

void EditorTip::hide() {
    if (isShown())
        m_editor->SendScintilla(Sci::SCI_CALLTIPCANCEL);
    m_text.clear();
    m_position = -1;
}

void EditorTip::hide(For reason) {
    if (reason == m_reason)
        hide();
}

bool EditorTip::isShown() const {
    return m_editor->SendScintilla(Sci::SCI_CALLTIPACTIVE) != 0;
}

QString EditorTip::text() const {
    return isShown() ? m_text : QString();
}

bool EditorTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        if (watched == m_editor)
            hide();
        break;
    case QEvent::Leave:
        if (watched == m_editor->viewport())
            hide(For::Mouse);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
