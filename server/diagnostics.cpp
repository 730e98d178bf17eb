#include "server/diagnostics.h"

#include "server/jsonwriter.h"
#include "server/protocoljson.h"

using namespace Qt::StringLiterals;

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

QByteArray diagnosticsOf(const std::vector<ConfigFault>& faults, const TextDocument& document,
                         PositionEncoding encoding) {
    JsonWriter json;
    json.beginArray();
    for (const ConfigFault& fault : faults) {
        json.beginObject().key("range"_L1);
        Lsp::writeRange(json, document, fault.position, fault.position + fault.length, encoding);
        json.key("severity"_L1)
            .value(fault.kind == ConfigFault::Kind::Error ? kError : kWarning)
            .key("source"_L1)
            .value("kyvwendrake"_L1)
            .key("message"_L1)
            .value(QStringView(fault.message))
            .endObject();
    }
    json.endArray();
    return json.take();
}
