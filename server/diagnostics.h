#pragma once

#include "language/configfault.h"
#include "language/textdocument.h"

#include <QByteArray>
#include <QJsonObject>
#include <vector>

// The faults of the checks as the protocol's diagnostics: an error or a warning, where it
// stands in `document` (the text the checks read), its message, and "kyvwendrake" as their
// source. One, and all of a document's in JSON text: a large document may have hundreds of
// thousands.
QJsonObject diagnosticOf(const ConfigFault& fault, const TextDocument& document,
                         PositionEncoding encoding);
QByteArray diagnosticsOf(const std::vector<ConfigFault>& faults, const TextDocument& document,
                         PositionEncoding encoding);
