#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// JSON-RPC 2.0 as the Language Server Protocol uses it: the messages read from a content,
// and the replies and notifications written, in JSON that Qt reads and writes.
namespace JsonRpc {

// The error codes of JSON-RPC and of the protocol.
enum ErrorCode : int {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ServerNotInitialized = -32002,
    RequestFailed = -32803,
    ContentModified = -32801,
    RequestCancelled = -32800,
};

// A failure while a request is answered: its error reply's code and message.
struct Error {
    int code = InternalError;
    QString message;
};

// A message read from a content.
struct Incoming {
    enum class Kind {
        Request,      // a method with an id, which is answered
        Notification, // a method without an id
        Response,     // the client's answer to a request of the server's
        Invalid,      // no message: `error` says why; `id` is its id where it had one
    };
    Kind kind = Kind::Invalid;
    QJsonValue id; // a number or a string; null where there is none
    QString method;
    QJsonValue params;
    Error error;
};

// Reads a message from its content (UTF-8 JSON).
Incoming read(const QByteArray& content);

// A reply with `result`, an error reply and a notification.
QJsonObject reply(const QJsonValue& id, const QJsonValue& result);
QJsonObject errorReply(const QJsonValue& id, const Error& error);
QJsonObject notification(const QString& method, const QJsonValue& params);

// A message's content, its compact JSON, and the header that frames a content of `length`
// bytes for the stream.
QByteArray content(const QJsonObject& message);
QByteArray header(qsizetype length);

// The content of a reply, and of a notification, up to its result, or its params, which
// follow as JSON text, then "}".
QByteArray replyOpening(const QJsonValue& id);
QByteArray notificationOpening(const QString& method);

} // namespace JsonRpc
