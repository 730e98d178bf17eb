#include "server/codeactions.h"

#include "server/analysis.h"
#include "server/diagnostics.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QJsonObject>

QJsonArray quickFixes(const OpenDocument& document, const Analysis& analysis, qsizetype from,
                      qsizetype to, PositionEncoding encoding) {
    const TextDocument& text = document.text;
    const qsizetype firstLine = text.lineOf(from);
    const qsizetype lastLine = text.lineOf(to);
    QJsonArray actions;
    for (const ConfigFault& fault : analysis.faults) {
        if (!fault.fix.isValid())
            continue;
        const qsizetype faultEnd = fault.position + fault.length;
        const bool inRange = fault.position <= to && faultEnd >= from;
        const qsizetype line = text.lineOf(fault.position);
        if (!inRange && (line < firstLine || line > lastLine))
            continue;
        const QuickFix& fix = fault.fix;
        if (fix.position + fix.removed > text.text().size())
            continue;
        const QJsonObject edit{
            {QStringLiteral("range"),
             Lsp::rangeJson(text, fix.position, fix.position + fix.removed, encoding)},
            {QStringLiteral("newText"), QString::fromUtf8(fix.inserted)}};
        actions.append(QJsonObject{
            {QStringLiteral("title"), fix.title},
            {QStringLiteral("kind"), QStringLiteral("quickfix")},
            {QStringLiteral("isPreferred"), true},
            {QStringLiteral("diagnostics"), QJsonArray{diagnosticOf(fault, text, encoding)}},
            {QStringLiteral("edit"),
             QJsonObject{
                 {QStringLiteral("changes"), QJsonObject{{document.uri, QJsonArray{edit}}}}}}});
    }
    return actions;
}
