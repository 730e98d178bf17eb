#pragma once

#include "language/textdocument.h"
#include "server/jsonrpc.h"
#include "server/opendocuments.h"
#include "server/requestcancellations.h"
#include "server/serverlists.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <initializer_list>
#include <memory>

class MessageOutput;

// What the server is started with.
struct ServerOptions {
    QString listsFolder;    // --lists: wins over the client's initializationOptions
    QString installedLists; // the installed lists, where neither names a folder
};

// The language server: the Language Server Protocol 3.17 spoken over the messages it is
// handed and the output it writes to, on top of the language library. It answers
// initialize (agreeing the position encoding: UTF-8 where the client offers it, else
// UTF-16), shutdown and exit; follows the documents the client opens, changes a range at a
// time, saves and closes; publishes their faults as diagnostics a pause after each change
// (and none once a document is closed); answers completion, hover, definition, document
// symbols, folding ranges and code actions (the quick fixes); and gives up a request that
// $/cancelRequest cancels. Every message it cannot take gets the protocol's error reply
// (ParseError, InvalidRequest, MethodNotFound, InvalidParams, ServerNotInitialized), or
// for a notification, which has no reply, a message shown to the user; the server goes on.
class LanguageServer : public QObject {
    Q_OBJECT
public:
    LanguageServer(const ServerOptions& options, MessageOutput* output,
                   RequestCancellations* cancellations, QObject* parent = nullptr);
    ~LanguageServer() override;

    // A message from the client, in the order they were read, with the flag that cancels it
    // for a request.
    void receive(const JsonRpc::Incoming& message, const RequestCancellations::Flag& cancelled);
    // The client's input has ended.
    void inputEnded();

signals:
    // The server is done: the process ends with `status` (0 after shutdown, else 1), or
    // the client cannot be written to.
    void finished(int status);

private:
    enum class State { Starting, Running, ShutDown };
    struct Pending; // a request that waits for a reading of its document

    void request(const JsonRpc::Incoming& message, const RequestCancellations::Flag& cancelled);
    void notification(const JsonRpc::Incoming& message);
    void send(const QJsonObject& message);
    // Sends a message that `opening` begins (JsonRpc::replyOpening, notificationOpening) with
    // `value` after it, JSON text.
    void sendJson(const QByteArray& opening, const QByteArray& value);
    // Sends a message of these parts; after a failed write, the server is finished.
    void sendContent(std::initializer_list<QByteArrayView> parts);
    void answer(const QJsonValue& id, const QJsonValue& result);
    // Answers with a result written as JSON text.
    void answerJson(const QJsonValue& id, const QByteArray& result);
    void fail(const QJsonValue& id, const JsonRpc::Error& error);
    void showMessage(int type, const QString& message);
    void logMessage(int type, const QString& message);

    QJsonValue initialize(const QJsonObject& params);
    void didOpen(const QJsonObject& params);
    void didChange(const QJsonObject& params);
    void didSave(const QJsonObject& params);
    void didClose(const QJsonObject& params);
    void cancelRequest(const QJsonObject& params);

    // The open document a request's params name; InvalidParams when it is not open.
    OpenDocument* documentOf(const QJsonObject& params) const;
    // Answers a request with what `answer` makes of the reading of its document as it is
    // now, once there is one (JSON text): ContentModified where the text changes first.
    using Answer = std::function<QByteArray(OpenDocument&, const Reading&, const Cancellation&)>;
    void answerWhenRead(const QJsonValue& id, const RequestCancellations::Flag& cancelled,
                        OpenDocument* document, Answer answer);

    void publish(OpenDocument* document);
    void listsRead(const ListFolder& lists);

    ServerOptions m_options;
    MessageOutput* m_output;
    RequestCancellations* m_cancellations;
    State m_state = State::Starting;
    bool m_finished = false;
    PositionEncoding m_encoding = PositionEncoding::Utf16;
    bool m_symbolTree = false;  // the client takes DocumentSymbol trees
    qint64 m_foldingLimit = -1; // the client's rangeLimit of folding ranges
    QString m_rootPath;         // the client's workspace folder, if it names one
    QHash<QString, std::shared_ptr<Pending>> m_pending; // by requestKey
    OpenDocuments m_documents;
    ServerLists m_lists;
};
