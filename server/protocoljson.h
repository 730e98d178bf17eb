#pragma once

#include "language/textdocument.h"
#include "server/jsonrpc.h"
#include "server/jsonwriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The protocol's structures in JSON: reading what a request gives, with an InvalidParams
// error (thrown as JsonRpc::Error) naming what is missing or wrong, and writing positions,
// ranges and locations.
namespace Lsp {

// The member `name` of `object`: an object, a string, an integer (from 0), or an array.
QJsonObject objectAt(const QJsonValue& value, const QString& where);
QJsonObject objectMember(const QJsonObject& object, const char* name, const QString& where);
QString stringMember(const QJsonObject& object, const char* name, const QString& where);
qint64 integerMember(const QJsonObject& object, const char* name, const QString& where);
QJsonArray arrayMember(const QJsonObject& object, const char* name, const QString& where);

// textDocument.uri of a request's params.
QString documentUri(const QJsonObject& params);
// A Position, and a Range as two positions.
TextPosition positionAt(const QJsonObject& object, const char* name, const QString& where);
// The byte a position of a request stands at in `document`; InvalidParams where it lies
// outside.
qsizetype offsetAt(const TextDocument& document, const TextPosition& position,
                   PositionEncoding encoding);

QJsonObject positionJson(const TextPosition& position);
// The range of the bytes [from, to) of `document`.
QJsonObject rangeJson(const TextDocument& document, qsizetype from, qsizetype to,
                      PositionEncoding encoding);
// The same range written as a value of `json`.
void writeRange(JsonWriter& json, const TextDocument& document, qsizetype from, qsizetype to,
                PositionEncoding encoding);

// The path of a file: URI (cleaned, / between folders); empty for any other URI.
QString pathOfUri(const QString& uri);
QString uriOfPath(const QString& path);

// The error a request gets for bad params.
JsonRpc::Error invalidParams(const QString& message);

} // namespace Lsp
