#include "platform/editor/dwelltips.h"

#include "platform/editor/editortip.h"

#include <QStringList>
#include <Qsci/qsciscintilla.h>

using Sci = QsciScintillaBase;

namespace {

// Scintilla's margins, left to right.
constexpr unsigned long kMargins = 5;

} // namespace

DwellTips::DwellTips(QsciScintilla* editor)
    : QObject(editor)
    , m_editor(editor) {
    editor->SendScintilla(Sci::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(kDwellTime));
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position, int x, int y) { rested(position, x, y); });
    connect(editor, &QsciScintillaBase::SCN_DWELLEND, this,
            [this] { EditorTip::of(m_editor)->hide(EditorTip::For::Mouse); });
}

void DwellTips::rested(long position, int x, int y) {
    // The editor counts a rest from the mouse's last move over the text: the mouse may have
    // left the text since, or the window may have been left for another.
    if (!m_editor->viewport()->underMouse() || !m_editor->isActiveWindow())
        return;
    QString tip;
    if (x < textStart()) {
        const long near = m_editor->SendScintilla(Sci::SCI_POSITIONFROMPOINT,
                                                  static_cast<unsigned long>(x), long(y));
        const auto line =
            static_cast<unsigned long>(m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, near));
        position = m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long top = m_editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position);
        // Below the last line there is no line to tell of.
        if (y >= top && y < top + m_editor->SendScintilla(Sci::SCI_TEXTHEIGHT, line))
            tip = tipForLine(long(line));
    } else if (position >= 0) {
        tip = tipAt(position);
    }
    if (!tip.isEmpty())
        EditorTip::of(m_editor)->show(position, tip, EditorTip::For::Mouse);
}

int DwellTips::textStart() const {
    long x = m_editor->SendScintilla(Sci::SCI_GETMARGINLEFT);
    for (unsigned long margin = 0; margin < kMargins; ++margin)
        x += m_editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, margin);
    return int(x);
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

QString DwellTips::tipForLine(long line) const {
    return m_lineSource ? m_lineSource(line) : QString();
}
