#include "server/codeactions.h"

#include "language/documentreadings.h"
#include "language/quickfixes.h"
#include "server/diagnostics.h"
#include "server/opendocument.h"
#include "server/protocoljson.h"

#include <QJsonObject>

QJsonArray quickFixes(const OpenDocument& document, const Reading& reading, qsizetype from,
                      qsizetype to, PositionEncoding encoding) {
    const TextDocument& text = document.text;
    QJsonArray actions;
    for (const ConfigFault* fault : quickFixesFor(reading.faults, from, to, text)) {
        const QuickFix& fix = fault->fix;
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
            {QStringLiteral("diagnostics"), QJsonArray{diagnosticOf(*fault, text, encoding)}},
            {QStringLiteral("edit"),
             QJsonObject{
                 {QStringLiteral("changes"), QJsonObject{{document.uri, QJsonArray{edit}}}}}}});
    }
    return actions;
}
