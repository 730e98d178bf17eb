#include "platform/editor/dwelltips.h"

#include <QStringList>
#include <Qsci/qsciscintilla.h>

using Sci = QsciScintillaBase;

DwellTips::DwellTips(QsciScintilla* editor)
    : QObject(editor)
    , m_editor(editor) {
    editor->SendScintilla(Sci::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(kDwellTime));
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position) {
        if (position < 0)
            return;
        const QString tip = tipAt(position);
        if (!tip.isEmpty())
            m_editor->SendScintilla(Sci::SCI_CALLTIPSHOW, static_cast<uintptr_t>(position),
                                    tip.toUtf8().constData());
    });
    connect(editor, &QsciScintillaBase::SCN_DWELLEND, this,
            [this] { m_editor->SendScintilla(Sci::SCI_CALLTIPCANCEL); });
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
