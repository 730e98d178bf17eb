#include "platform/editor/editorclassindex.h"

#include "platform/editor/plaintextpane.h"

#include <QEvent>
#include <Qsci/qsciscintilla.h>
#include <limits>

using Sci = QsciScintillaBase;

EditorClassIndex::EditorClassIndex(PlainTextPane* pane, const QStringList& listNames)
    : QObject(pane)
    , m_pane(pane)
    , m_lines(*pane->codeEditor())
    , m_index(listNames, m_lines) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &EditorClassIndex::step);
    // The notices sent before each change come whether or not assistive technology listens
    // (EditorAccessibility): they are the ones followed here.
    connect(pane->codeEditor(), &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) {
                if (type & Sci::SC_MOD_BEFOREINSERT)
                    m_index.document().beforeInsert(position);
                else if (type & Sci::SC_MOD_BEFOREDELETE)
                    m_index.document().beforeDelete(position, length);
                else
                    return;
                schedule();
            });
    connect(pane, &TextPane::textReplaced, this, [this] {
        m_index.document().reset();
        schedule();
    });
    pane->codeEditor()->viewport()->installEventFilter(this);
}

bool EditorClassIndex::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        watched->removeEventFilter(this);
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void EditorClassIndex::schedule() {
    if (m_painted && !m_idle.isActive())
        m_idle.start();
}

void EditorClassIndex::step() {
    if (!m_index.document().update(kStepBytes))
        schedule();
}

void EditorClassIndex::catchUp() {
    if (!m_index.document().update(kStepBytes))
        schedule();
}

void EditorClassIndex::readAll() {
    m_index.document().update(std::numeric_limits<qsizetype>::max());
}
