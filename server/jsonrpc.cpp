#include "server/jsonrpc.h"

#include "server/jsonwriter.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace JsonRpc {

namespace {

Incoming invalid(int code, const QString& message, const QJsonValue& id = QJsonValue()) {
    Incoming incoming;
    incoming.kind = Incoming::Kind::Invalid;
    incoming.id = id;
    incoming.error = {code, message};
    return incoming;
}

} // namespace

Incoming read(const QByteArray& content) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return invalid(ParseError, QStringLiteral("The message is no JSON: %1 at byte %2.")
                                       .arg(parseError.errorString())
                                       .arg(parseError.offset));
    if (!document.isObject())
        return invalid(InvalidRequest, QStringLiteral("The message is no JSON object."));
    const QJsonObject object = document.object();

    // An id that is neither a number nor a string cannot be answered by it.
    const QJsonValue id = object.value(QLatin1String("id"));
    const bool hasId = object.contains(QLatin1String("id")) && !id.isNull();
    if (hasId && !id.isDouble() && !id.isString())
        return invalid(InvalidRequest,
                       QStringLiteral("The id of a message is a number or a string."));
    if (object.value(QLatin1String("jsonrpc")).toString() != QLatin1String("2.0"))
        return invalid(InvalidRequest, QStringLiteral("The message is not JSON-RPC 2.0."),
                       hasId ? id : QJsonValue());

    const QJsonValue method = object.value(QLatin1String("method"));
    if (method.isUndefined()) {
        if (hasId &&
            (object.contains(QLatin1String("result")) || object.contains(QLatin1String("error")))) {
            Incoming incoming;
            incoming.kind = Incoming::Kind::Response;
            incoming.id = id;
            return incoming;
        }
        return invalid(InvalidRequest, QStringLiteral("The message names no method."),
                       hasId ? id : QJsonValue());
    }
    if (!method.isString())
        return invalid(InvalidRequest, QStringLiteral("The method of a message is a string."),
                       hasId ? id : QJsonValue());
    const QJsonValue params = object.value(QLatin1String("params"));
    if (!params.isUndefined() && !params.isObject() && !params.isArray())
        return invalid(InvalidRequest,
                       QStringLiteral("The params of a message are an object or an array."),
                       hasId ? id : QJsonValue());

    Incoming incoming;
    incoming.kind = hasId ? Incoming::Kind::Request : Incoming::Kind::Notification;
    incoming.id = hasId ? id : QJsonValue();
    incoming.method = method.toString();
    incoming.params = params.isUndefined() ? QJsonValue() : params;
    return incoming;
}

QJsonObject reply(const QJsonValue& id, const QJsonValue& result) {
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("result"), result}};
}

QJsonObject errorReply(const QJsonValue& id, const Error& error) {
    return QJsonObject{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), id},
        {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), error.code},
                                              {QStringLiteral("message"), error.message}}}};
}

QJsonObject notification(const QString& method, const QJsonValue& params) {
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("method"), method},
                       {QStringLiteral("params"), params}};
}

QByteArray content(const QJsonObject& message) {
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QByteArray header(qsizetype length) {
    return "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

QByteArray replyOpening(const QJsonValue& id) {
    JsonWriter json;
    json.beginObject().key("jsonrpc"_L1).value("2.0"_L1).key("id"_L1).value(id).key("result"_L1);
    return json.take();
}

QByteArray notificationOpening(const QString& method) {
    JsonWriter json;
    json.beginObject()
        .key("jsonrpc"_L1)
        .value("2.0"_L1)
        .key("method"_L1)
        .value(QStringView(method))
        .key("params"_L1);
    return json.take();
}

} // namespace JsonRpc
