#include "platform/editor/dwelltips.h"

#include "platform/editor/editortip.h"

#include <QStringList>
#include <Qsci/qsciscintilla.h>

using Sci = QsciScintillaBase;

DwellTips::DwellTips(QsciScintilla* editor)
    : QObject(editor)
    , m_editor(editor) {
    editor->SendScintilla(Sci::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(kDwellTime));
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position) { rested(position); });
    connect(editor, &QsciScintillaBase::SCN_DWELLEND, this,
            [this] { EditorTip::of(m_editor)->hide(EditorTip::For::Mouse); });
}

void DwellTips::rested(long position) {
    // The editor counts a rest from the mouse's last move over the text: the mouse may have
    // left the text since, or the window may have been left for another.
    if (!m_editor->viewport()->underMouse() || !m_editor->isActiveWindow() || position < 0)
        return;
    EditorTip::of(m_editor)->show(position, tipAt(position), EditorTip::For::Mouse);
}

QString DwellTips::tipAt(long position) const {
    QStringList parts;
    for (const Source& source : m_sources) {
        const QString part = source(position);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char('\n'));
}
