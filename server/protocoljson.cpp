#include "server/protocoljson.h"

#include <QDir>
#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Lsp {

JsonRpc::Error invalidParams(const QString& message) {
    return {JsonRpc::InvalidParams, message};
}

QJsonObject objectAt(const QJsonValue& value, const QString& where) {
    if (!value.isObject())
        throw invalidParams(QStringLiteral("%1 is not an object.").arg(where));
    return value.toObject();
}

namespace {

QString memberName(const QString& where, const char* name) {
    return where.isEmpty() ? QString::fromLatin1(name)
                           : where + QLatin1Char('.') + QString::fromLatin1(name);
}

} // namespace

QJsonObject objectMember(const QJsonObject& object, const char* name, const QString& where) {
    const QString full = memberName(where, name);
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        throw invalidParams(QStringLiteral("%1 is missing.").arg(full));
    return objectAt(value, full);
}

QString stringMember(const QJsonObject& object, const char* name, const QString& where) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        throw invalidParams(QStringLiteral("%1 is missing.").arg(memberName(where, name)));
    if (!value.isString())
        throw invalidParams(QStringLiteral("%1 is not a string.").arg(memberName(where, name)));
    return value.toString();
}

qint64 integerMember(const QJsonObject& object, const char* name, const QString& where) {
    const QJsonValue value = object.value(QLatin1String(name));
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > 9.0e15 || std::floor(number) != number)
        throw invalidParams(
            QStringLiteral("%1 is not a whole number from 0.").arg(memberName(where, name)));
    return qint64(number);
}

QJsonArray arrayMember(const QJsonObject& object, const char* name, const QString& where) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isArray())
        throw invalidParams(QStringLiteral("%1 is not an array.").arg(memberName(where, name)));
    return value.toArray();
}

QString documentUri(const QJsonObject& params) {
    return stringMember(objectMember(params, "textDocument", QString()), "uri",
                        QStringLiteral("textDocument"));
}

TextPosition positionAt(const QJsonObject& object, const char* name, const QString& where) {
    const QString full = memberName(where, name);
    const QJsonObject position = objectMember(object, name, where);
    return {integerMember(position, "line", full), integerMember(position, "character", full)};
}

qsizetype offsetAt(const TextDocument& document, const TextPosition& position,
                   PositionEncoding encoding) {
    const std::optional<qsizetype> offset = document.offsetOf(position, encoding);
    if (!offset)
        throw invalidParams(QStringLiteral("Line %1 is outside the document, which has %2 lines.")
                                .arg(position.line)
                                .arg(document.lineCount()));
    return *offset;
}

QJsonObject positionJson(const TextPosition& position) {
    return QJsonObject{{QStringLiteral("line"), double(position.line)},
                       {QStringLiteral("character"), double(position.character)}};
}

QJsonObject rangeJson(const TextDocument& document, qsizetype from, qsizetype to,
                      PositionEncoding encoding) {
    return QJsonObject{{QStringLiteral("start"), positionJson(document.positionOf(from, encoding))},
                       {QStringLiteral("end"), positionJson(document.positionOf(to, encoding))}};
}

void writeRange(JsonWriter& json, const TextDocument& document, qsizetype from, qsizetype to,
                PositionEncoding encoding) {
    const TextPosition start = document.positionOf(from, encoding);
    const TextPosition end = document.positionOf(to, encoding);
    json.beginObject()
        .key("start"_L1)
        .beginObject()
        .key("line"_L1)
        .value(qint64(start.line))
        .key("character"_L1)
        .value(qint64(start.character))
        .endObject()
        .key("end"_L1)
        .beginObject()
        .key("line"_L1)
        .value(qint64(end.line))
        .key("character"_L1)
        .value(qint64(end.character))
        .endObject()
        .endObject();
}

QString pathOfUri(const QString& uri) {
    const QUrl url(uri);
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

QString uriOfPath(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace Lsp
