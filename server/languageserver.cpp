#include "server/languageserver.h"

#include "program/listcatalogue.h"
#include "program/listfolder.h"
#include "server/codeactions.h"
#include "server/completion.h"
#include "server/definition.h"
#include "server/diagnostics.h"
#include "server/documentsymbols.h"
#include "server/foldingranges.h"
#include "server/hover.h"
#include "server/jsonwriter.h"
#include "server/messageoutput.h"
#include "server/protocoljson.h"

#include <QDir>
#include <QJsonArray>
#include <new>

using namespace Qt::StringLiterals;

#ifndef KYV_VERSION
#define KYV_VERSION "0"
#endif

namespace {

// The protocol's MessageType.
constexpr int kErrorMessage = 1;
constexpr int kWarningMessage = 2;

// The protocol's TextDocumentSyncKind: changes a range at a time.
constexpr int kIncrementalSync = 2;

const QString kTextDocument = QStringLiteral("textDocument");

} // namespace

struct LanguageServer::Pending {
    QJsonValue id;
    RequestCancellations::Flag cancelled;
    bool answered = false;
};

LanguageServer::LanguageServer(const ServerOptions& options, MessageOutput* output,
                               RequestCancellations* cancellations, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_output(output)
    , m_cancellations(cancellations)
    , m_documents(referenceListNames())
    , m_lists([this](const ListFolder& lists) { listsRead(lists); }) {
    connect(&m_documents, &OpenDocuments::checked, this, &LanguageServer::publish);
    connect(&m_documents, &OpenDocuments::readingFailed, this,
            [this](OpenDocument*, const QString& message) { showMessage(kErrorMessage, message); });
}

LanguageServer::~LanguageServer() = default;

void LanguageServer::send(const QJsonObject& message) {
    const QByteArray content = JsonRpc::content(message);
    sendContent({content});
}

void LanguageServer::sendJson(const QByteArray& opening, const QByteArray& value) {
    sendContent({opening, value, "}"});
}

void LanguageServer::sendContent(std::initializer_list<QByteArrayView> parts) {
    if (m_finished)
        return;
    if (!m_output->send(parts)) {
        // The client is gone: nobody hears the server any more.
        m_finished = true;
        emit finished(1);
    }
}

void LanguageServer::answer(const QJsonValue& id, const QJsonValue& result) {
    m_cancellations->remove(id);
    send(JsonRpc::reply(id, result));
}

void LanguageServer::answerJson(const QJsonValue& id, const QByteArray& result) {
    m_cancellations->remove(id);
    sendJson(JsonRpc::replyOpening(id), result);
}

void LanguageServer::fail(const QJsonValue& id, const JsonRpc::Error& error) {
    if (!id.isNull())
        m_cancellations->remove(id);
    send(JsonRpc::errorReply(id, error));
}

void LanguageServer::showMessage(int type, const QString& message) {
    send(JsonRpc::notification(
        QStringLiteral("window/showMessage"),
        QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("message"), message}}));
}

void LanguageServer::logMessage(int type, const QString& message) {
    send(JsonRpc::notification(
        QStringLiteral("window/logMessage"),
        QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("message"), message}}));
}

void LanguageServer::receive(const JsonRpc::Incoming& message,
                             const RequestCancellations::Flag& cancelled) {
    if (m_finished)
        return;
    switch (message.kind) {
    case JsonRpc::Incoming::Kind::Invalid:
        fail(message.id, message.error);
        return;
    case JsonRpc::Incoming::Kind::Response:
        return; // the server asks the client nothing that waits for an answer
    case JsonRpc::Incoming::Kind::Notification:
        notification(message);
        return;
    case JsonRpc::Incoming::Kind::Request:
        request(message, cancelled);
        return;
    }
}

void LanguageServer::inputEnded() {
    if (m_finished)
        return;
    m_finished = true;
    emit finished(m_state == State::ShutDown ? 0 : 1);
}

void LanguageServer::request(const JsonRpc::Incoming& message,
                             const RequestCancellations::Flag& cancelled) {
    const QJsonValue& id = message.id;
    const QString& method = message.method;
    if (m_state == State::Starting && method != QLatin1String("initialize")) {
        fail(id, {JsonRpc::ServerNotInitialized,
                  QStringLiteral("The server is not initialized: initialize comes first.")});
        return;
    }
    if (m_state == State::ShutDown) {
        fail(id, {JsonRpc::InvalidRequest,
                  QStringLiteral("The server is shut down: only exit is taken now.")});
        return;
    }
    if (cancelled && cancelled->load()) {
        fail(id, {JsonRpc::RequestCancelled, QStringLiteral("The request was cancelled.")});
        return;
    }
    const Cancellation cancellation(cancelled.get());
    try {
        const QJsonObject params =
            message.params.isArray() ? QJsonObject() : message.params.toObject();
        if (method == QLatin1String("initialize")) {
            if (m_state != State::Starting)
                throw JsonRpc::Error{JsonRpc::InvalidRequest,
                                     QStringLiteral("The server is initialized already.")};
            answer(id, initialize(Lsp::objectAt(message.params, QStringLiteral("params"))));
        } else if (method == QLatin1String("shutdown")) {
            m_state = State::ShutDown;
            answer(id, QJsonValue());
        } else if (method == QLatin1String("textDocument/completion")) {
            OpenDocument* document = documentOf(params);
            const qsizetype offset = Lsp::offsetAt(
                document->text, Lsp::positionAt(params, "position", QString()), m_encoding);
            answer(id, completionList(*document, offset, m_encoding));
        } else if (method == QLatin1String("textDocument/hover")) {
            OpenDocument* document = documentOf(params);
            const qsizetype offset = Lsp::offsetAt(
                document->text, Lsp::positionAt(params, "position", QString()), m_encoding);
            answer(id, hoverAt(*document, offset, m_encoding));
        } else if (method == QLatin1String("textDocument/definition")) {
            OpenDocument* document = documentOf(params);
            const qsizetype offset = Lsp::offsetAt(
                document->text, Lsp::positionAt(params, "position", QString()), m_encoding);
            answerWhenRead(id, cancelled, document,
                           [this, offset](OpenDocument& document, const Reading& reading,
                                          const Cancellation&) {
                               return JsonWriter::text(
                                   definitionAt(document, reading, offset, m_encoding));
                           });
        } else if (method == QLatin1String("textDocument/documentSymbol")) {
            answerWhenRead(id, cancelled, documentOf(params),
                           [this](OpenDocument& document, const Reading& reading,
                                  const Cancellation& cancellation) {
                               return documentSymbols(document, reading, m_encoding, m_symbolTree,
                                                      cancellation);
                           });
        } else if (method == QLatin1String("textDocument/foldingRange")) {
            OpenDocument* document = documentOf(params);
            answerJson(id, foldingRanges(*document, m_foldingLimit, cancellation));
        } else if (method == QLatin1String("textDocument/codeAction")) {
            OpenDocument* document = documentOf(params);
            const QJsonObject range = Lsp::objectMember(params, "range", QString());
            const qsizetype from =
                Lsp::offsetAt(document->text,
                              Lsp::positionAt(range, "start", QStringLiteral("range")), m_encoding);
            const qsizetype to = Lsp::offsetAt(
                document->text, Lsp::positionAt(range, "end", QStringLiteral("range")), m_encoding);
            // Only quick fixes are offered: a client that asks for other kinds gets none.
            bool wanted = true;
            const QJsonValue only =
                params.value(QLatin1String("context")).toObject().value(QLatin1String("only"));
            if (only.isArray()) {
                wanted = false;
                for (const QJsonValue& kind : only.toArray()) {
                    // "quickfix", or the empty kind that every kind belongs to.
                    const QString k = kind.toString();
                    if (k == QLatin1String("quickfix") || k.isEmpty())
                        wanted = true;
                }
            }
            if (!wanted) {
                answer(id, QJsonArray());
                return;
            }
            answerWhenRead(id, cancelled, document,
                           [this, from, to](OpenDocument& document, const Reading& reading,
                                            const Cancellation&) {
                               return JsonWriter::text(quickFixes(document, reading,
                                                                  std::min(from, to),
                                                                  std::max(from, to), m_encoding));
                           });
        } else {
            throw JsonRpc::Error{JsonRpc::MethodNotFound,
                                 QStringLiteral("The method %1 is not known.").arg(method)};
        }
    } catch (const JsonRpc::Error& error) {
        fail(id, error);
    } catch (const Cancelled&) {
        fail(id, {JsonRpc::RequestCancelled, QStringLiteral("The request was cancelled.")});
    } catch (const std::bad_alloc&) {
        fail(id, {JsonRpc::RequestFailed,
                  QStringLiteral("There is not memory enough to answer %1.").arg(method)});
    }
}

void LanguageServer::notification(const JsonRpc::Incoming& message) {
    const QString& method = message.method;
    if (method == QLatin1String("exit")) {
        m_finished = true;
        emit finished(m_state == State::ShutDown ? 0 : 1);
        return;
    }
    // Before initialize, and after shutdown, notifications are dropped.
    if (m_state != State::Running)
        return;
    try {
        const QJsonObject params =
            message.params.isArray() ? QJsonObject() : message.params.toObject();
        if (method == QLatin1String("textDocument/didOpen"))
            didOpen(params);
        else if (method == QLatin1String("textDocument/didChange"))
            didChange(params);
        else if (method == QLatin1String("textDocument/didSave"))
            didSave(params);
        else if (method == QLatin1String("textDocument/didClose"))
            didClose(params);
        else if (method == QLatin1String("$/cancelRequest"))
            cancelRequest(params);
        // Other notifications (initialized, $/setTrace, ...) ask nothing of this server.
    } catch (const JsonRpc::Error& error) {
        // A notification has no reply: the user is told.
        showMessage(kErrorMessage,
                    QStringLiteral("kyvwendrake-ls: %1: %2").arg(method, error.message));
    } catch (const std::bad_alloc&) {
        showMessage(
            kErrorMessage,
            QStringLiteral("kyvwendrake-ls: there is not memory enough for %1.").arg(method));
    }
}

QJsonValue LanguageServer::initialize(const QJsonObject& params) {
    const QJsonObject capabilities = params.value(QLatin1String("capabilities")).toObject();
    const QJsonArray encodings = capabilities.value(QLatin1String("general"))
                                     .toObject()
                                     .value(QLatin1String("positionEncodings"))
                                     .toArray();
    m_encoding = encodings.contains(QStringLiteral("utf-8")) ? PositionEncoding::Utf8
                                                             : PositionEncoding::Utf16;
    const QJsonObject textDocument = capabilities.value(kTextDocument).toObject();
    m_symbolTree = textDocument.value(QLatin1String("documentSymbol"))
                       .toObject()
                       .value(QLatin1String("hierarchicalDocumentSymbolSupport"))
                       .toBool();
    const QJsonValue rangeLimit = textDocument.value(QLatin1String("foldingRange"))
                                      .toObject()
                                      .value(QLatin1String("rangeLimit"));
    m_foldingLimit =
        rangeLimit.isDouble() && rangeLimit.toDouble() >= 0 ? qint64(rangeLimit.toDouble()) : -1;
    m_rootPath = Lsp::pathOfUri(params.value(QLatin1String("rootUri")).toString());
    if (m_rootPath.isEmpty() && params.value(QLatin1String("rootPath")).isString())
        m_rootPath = params.value(QLatin1String("rootPath")).toString();

    // The lists: from the command line, else from the client, else where the program
    // reads them.
    QString folder = m_options.listsFolder;
    const QJsonValue given = params.value(QLatin1String("initializationOptions"))
                                 .toObject()
                                 .value(QLatin1String("lists"));
    if (folder.isEmpty() && !given.isUndefined() && !given.isNull()) {
        if (given.isString() && !given.toString().isEmpty()) {
            folder = given.toString();
            if (QDir::isRelativePath(folder) && !m_rootPath.isEmpty())
                folder = QDir(m_rootPath).filePath(folder);
        } else {
            showMessage(kWarningMessage,
                        QStringLiteral("kyvwendrake-ls: initializationOptions.lists names no "
                                       "folder; the lists are read from where the program reads "
                                       "them."));
        }
    }
    if (folder.isEmpty())
        folder = defaultListsFolder(m_options.installedLists);
    m_state = State::Running;
    m_lists.read(folder);

    const QJsonObject serverCapabilities{
        {QStringLiteral("positionEncoding"),
         m_encoding == PositionEncoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("utf-16")},
        {QStringLiteral("textDocumentSync"),
         QJsonObject{
             {QStringLiteral("openClose"), true},
             {QStringLiteral("change"), kIncrementalSync},
             {QStringLiteral("save"), QJsonObject{{QStringLiteral("includeText"), false}}}}},
        {QStringLiteral("completionProvider"),
         QJsonObject{{QStringLiteral("resolveProvider"), false}}},
        {QStringLiteral("hoverProvider"), true},
        {QStringLiteral("definitionProvider"), true},
        {QStringLiteral("documentSymbolProvider"), true},
        {QStringLiteral("foldingRangeProvider"), true},
        {QStringLiteral("codeActionProvider"),
         QJsonObject{{QStringLiteral("codeActionKinds"), QJsonArray{QStringLiteral("quickfix")}}}},
    };
    return QJsonObject{{QStringLiteral("capabilities"), serverCapabilities},
                       {QStringLiteral("serverInfo"),
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("kyvwendrake-ls")},
                                    {QStringLiteral("version"), QStringLiteral(KYV_VERSION)}}}};
}

OpenDocument* LanguageServer::documentOf(const QJsonObject& params) const {
    const QString uri = Lsp::documentUri(params);
    OpenDocument* document = m_documents.find(uri);
    if (!document)
        throw Lsp::invalidParams(QStringLiteral("The document %1 is not open.").arg(uri));
    return document;
}

void LanguageServer::didOpen(const QJsonObject& params) {
    const QJsonObject item = Lsp::objectMember(params, "textDocument", QString());
    const QString uri = Lsp::stringMember(item, "uri", kTextDocument);
    // The text in UTF-16 is let go before the document is read.
    QByteArray text = Lsp::stringMember(item, "text", kTextDocument).toUtf8();
    const QJsonValue version = item.value(QLatin1String("version"));
    m_documents.open(uri, std::move(text), qint64(version.toDouble()));
}

void LanguageServer::didChange(const QJsonObject& params) {
    OpenDocument* document = documentOf(params);
    const QJsonObject item = params.value(kTextDocument).toObject();
    const QJsonArray changes = Lsp::arrayMember(params, "contentChanges", QString());
    QString failure;
    for (qsizetype i = 0; i < changes.size() && failure.isEmpty(); ++i) {
        const QString where = QStringLiteral("contentChanges[%1]").arg(i);
        try {
            const QJsonObject change = Lsp::objectAt(changes[i], where);
            const QByteArray text = Lsp::stringMember(change, "text", where).toUtf8();
            if (!change.contains(QLatin1String("range"))) {
                m_documents.replaceAll(document, text);
                continue;
            }
            const QString rangeName = where + QStringLiteral(".range");
            const QJsonObject range = Lsp::objectMember(change, "range", where);
            const qsizetype from = Lsp::offsetAt(
                document->text, Lsp::positionAt(range, "start", rangeName), m_encoding);
            const qsizetype to =
                Lsp::offsetAt(document->text, Lsp::positionAt(range, "end", rangeName), m_encoding);
            m_documents.replace(document, std::min(from, to), std::max(from, to), text);
        } catch (const JsonRpc::Error& error) {
            failure = error.message;
        }
    }
    document->clientVersion = qint64(item.value(QLatin1String("version")).toDouble());
    m_documents.changed(document);
    if (!failure.isEmpty())
        throw JsonRpc::Error{JsonRpc::InvalidParams,
                             QStringLiteral("%1 The changes after it were not made: the marks of "
                                            "%2 may stand wrong until it is opened again.")
                                 .arg(failure, document->uri)};
}

void LanguageServer::didSave(const QJsonObject& params) {
    m_documents.saved(documentOf(params));
}

void LanguageServer::didClose(const QJsonObject& params) {
    const QString uri = Lsp::documentUri(params);
    if (!m_documents.find(uri))
        throw Lsp::invalidParams(QStringLiteral("The document %1 is not open.").arg(uri));
    m_documents.close(uri);
    send(JsonRpc::notification(
        QStringLiteral("textDocument/publishDiagnostics"),
        QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), QJsonArray()}}));
}

void LanguageServer::cancelRequest(const QJsonObject& params) {
    // The flag was raised as the cancellation was read; a request that waits for a reading is
    // answered now.
    const auto it = m_pending.find(requestKey(params.value(QLatin1String("id"))));
    if (it == m_pending.end())
        return;
    const std::shared_ptr<Pending> pending = it.value();
    m_pending.erase(it);
    pending->answered = true;
    fail(pending->id, {JsonRpc::RequestCancelled, QStringLiteral("The request was cancelled.")});
}

void LanguageServer::answerWhenRead(const QJsonValue& id,
                                    const RequestCancellations::Flag& cancelled,
                                    OpenDocument* document, Answer answer) {
    auto pending = std::make_shared<Pending>();
    pending->id = id;
    pending->cancelled = cancelled;
    const QString key = requestKey(id);
    m_pending.insert(key, pending);
    const quint64 generation = document->generation();
    m_documents.whenCurrent(document, [this, pending, key, generation, answer,
                                       document](const Reading* reading) {
        if (pending->answered)
            return;
        pending->answered = true;
        if (m_pending.value(key) == pending)
            m_pending.remove(key);
        if (!reading) {
            fail(pending->id, {JsonRpc::RequestFailed,
                               QStringLiteral("The document was closed, or could not be read.")});
            return;
        }
        if (document->generation() != generation) {
            fail(pending->id, {JsonRpc::ContentModified,
                               QStringLiteral("The document changed before the answer.")});
            return;
        }
        try {
            const Cancellation cancellation(pending->cancelled.get());
            cancellation.check();
            answerJson(pending->id, answer(*document, *reading, cancellation));
        } catch (const Cancelled&) {
            fail(pending->id,
                 {JsonRpc::RequestCancelled, QStringLiteral("The request was cancelled.")});
        } catch (const std::bad_alloc&) {
            fail(pending->id,
                 {JsonRpc::RequestFailed, QStringLiteral("There is not memory enough to answer.")});
        }
    });
}

void LanguageServer::publish(OpenDocument* document) {
    const Reading* reading = document->currentReading();
    if (!reading)
        return;
    JsonWriter params;
    params.beginObject()
        .key("uri"_L1)
        .value(QStringView(document->uri))
        .key("version"_L1)
        .value(document->clientVersion)
        .key("diagnostics"_L1)
        .raw(diagnosticsOf(reading->faults, document->text, m_encoding))
        .endObject();
    sendJson(JsonRpc::notificationOpening(QStringLiteral("textDocument/publishDiagnostics")),
             params.take());
}

void LanguageServer::listsRead(const ListFolder& lists) {
    for (const QString& message : lists.messages)
        logMessage(kWarningMessage, QStringLiteral("kyvwendrake-ls: %1").arg(message));
    if (!lists.lists)
        showMessage(kWarningMessage,
                    QStringLiteral("kyvwendrake-ls: %1; class names are not checked.")
                        .arg(lists.messages.join(QStringLiteral("; "))));
    m_documents.setLists(
        lists.entries, lists.lists ? std::make_shared<const ListSnapshot>(*lists.lists) : nullptr);
}
