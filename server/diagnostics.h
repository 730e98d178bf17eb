#pragma once

#include "language/configfault.h"
#include "server/textdocument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <vector>

// The faults of the checks as the protocol's diagnostics: an error or a warning, where it
// stands in `document` (the text the checks read), its message, and "kyvwendrake" as their
// source.
QJsonObject diagnosticOf(const ConfigFault& fault, const TextDocument& document,
                         PositionEncoding encoding);
QJsonArray diagnosticsOf(const std::vector<ConfigFault>& faults, const TextDocument& document,
                         PositionEncoding encoding);
