#include "server/diagnostics.h"

#include "server/protocoljson.h"

namespace {

// The protocol's DiagnosticSeverity.
constexpr int kError = 1;
constexpr int kWarning = 2;

} // namespace

QJsonObject diagnosticOf(const ConfigFault& fault, const TextDocument& document,
                         PositionEncoding encoding) {
    return QJsonObject{
        {QStringLiteral("range"),
         Lsp::rangeJson(document, fault.position, fault.position + fault.length, encoding)},
        {QStringLiteral("severity"), fault.kind == ConfigFault::Kind::Error ? kError : kWarning},
        {QStringLiteral("source"), QStringLiteral("kyvwendrake")},
        {QStringLiteral("message"), fault.message}};
}

QJsonArray diagnosticsOf(const std::vector<ConfigFault>& faults, const TextDocument& document,
                         PositionEncoding encoding) {
    QJsonArray diagnostics;
    for (const ConfigFault& fault : faults)
        diagnostics.append(diagnosticOf(fault, document, encoding));
    return diagnostics;
}
