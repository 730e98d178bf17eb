#include "lspclient.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

LspClient::LspClient(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, const QString& workingDirectory) {
    m_process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        m_process.setWorkingDirectory(workingDirectory);
    m_process.start(program, arguments);
    m_process.waitForStarted(20000);
}

LspClient::~LspClient() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(20000);
    }
}

void LspClient::send(const QJsonObject& message) {
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    sendRaw("Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json);
}

void LspClient::sendRaw(const QByteArray& bytes) {
    m_process.write(bytes);
    // Written out before the next read waits, however large.
    while (m_process.bytesToWrite() > 0 && m_process.state() == QProcess::Running)
        m_process.waitForBytesWritten(1000);
}

int LspClient::request(const QString& method, const QJsonValue& params) {
    const int id = m_nextId++;
    QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("method"), method}};
    if (!params.isUndefined() && !params.isNull())
        message.insert(QStringLiteral("params"), params);
    send(message);
    return id;
}

void LspClient::notify(const QString& method, const QJsonValue& params) {
    QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                        {QStringLiteral("method"), method}};
    if (!params.isUndefined() && !params.isNull())
        message.insert(QStringLiteral("params"), params);
    send(message);
}

void LspClient::closeInput() {
    m_process.closeWriteChannel();
}

bool LspClient::readMore(int timeout) {
    if (m_process.bytesAvailable() == 0 && !m_process.waitForReadyRead(timeout))
        return false;
    m_pending += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
    parse();
    return true;
}

void LspClient::parse() {
    while (true) {
        const qsizetype end = m_pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray header = m_pending.left(end);
        const QByteArray prefix = "Content-Length: ";
        if (!header.startsWith(prefix) || header.contains('\n')) {
            qWarning("the server wrote a header that is not Content-Length alone: %s",
                     header.left(200).constData());
            m_pending.clear();
            return;
        }
        bool ok = false;
        const qsizetype length = header.mid(prefix.size()).toLongLong(&ok);
        if (!ok || m_pending.size() < end + 4 + length)
            return;
        const QByteArray content = m_pending.mid(end + 4, length);
        m_pending.remove(0, end + 4 + length);
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(content, &error);
        if (error.error != QJsonParseError::NoError || !json.isObject()) {
            qWarning("the server wrote no JSON object: %s", content.left(200).constData());
            continue;
        }
        m_messages.append(json.object());
    }
}

QJsonObject LspClient::waitFor(const std::function<bool(const QJsonObject&)>& wanted, int timeout) {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        for (qsizetype i = 0; i < m_messages.size(); ++i) {
            if (wanted(m_messages[i]))
                return m_messages.takeAt(i);
        }
        const qint64 left = timeout - timer.elapsed();
        if (left <= 0 || m_process.state() == QProcess::NotRunning) {
            // What the server wrote before it ended.
            if (m_process.bytesAvailable() > 0)
                readMore(0);
            for (qsizetype i = 0; i < m_messages.size(); ++i)
                if (wanted(m_messages[i]))
                    return m_messages.takeAt(i);
            return QJsonObject();
        }
        readMore(int(std::min<qint64>(left, 200)));
    }
}

QJsonObject LspClient::reply(int id, int timeout) {
    return waitFor(
        [id](const QJsonObject& message) {
            return !message.contains(QLatin1String("method")) &&
                   message.value(QLatin1String("id")).toInt(-1) == id;
        },
        timeout);
}

QJsonValue LspClient::result(int id, int timeout) {
    const QJsonObject message = reply(id, timeout);
    if (!message.contains(QLatin1String("result"))) {
        qWarning("request %d got no result: %s", id,
                 QJsonDocument(message).toJson(QJsonDocument::Compact).left(400).constData());
        return QJsonValue(QJsonValue::Undefined);
    }
    return message.value(QLatin1String("result"));
}

QJsonObject LspClient::notification(const QString& method, int timeout) {
    return waitFor(
        [&method](const QJsonObject& message) {
            return message.value(QLatin1String("method")).toString() == method;
        },
        timeout);
}

QJsonObject LspClient::diagnostics(const QString& uri, int timeout) {
    const QJsonObject message = waitFor(
        [&uri](const QJsonObject& message) {
            return message.value(QLatin1String("method")).toString() ==
                       QLatin1String("textDocument/publishDiagnostics") &&
                   message.value(QLatin1String("params"))
                           .toObject()
                           .value(QLatin1String("uri"))
                           .toString() == uri;
        },
        timeout);
    return message.value(QLatin1String("params")).toObject();
}

void LspClient::readFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && m_process.state() == QProcess::Running)
        readMore(int(ms - timer.elapsed()));
}

QJsonObject LspClient::initialize(const QJsonObject& capabilities, const QJsonValue& options) {
    QJsonObject params{{QStringLiteral("processId"), QJsonValue()},
                       {QStringLiteral("rootUri"), QJsonValue()},
                       {QStringLiteral("capabilities"), capabilities}};
    if (!options.isUndefined() && !options.isNull())
        params.insert(QStringLiteral("initializationOptions"), options);
    const int id = request(QStringLiteral("initialize"), params);
    const QJsonObject result = this->result(id).toObject();
    notify(QStringLiteral("initialized"), QJsonObject());
    return result;
}

int LspClient::waitForExit(int timeout) {
    QElapsedTimer timer;
    timer.start();
    while (m_process.state() != QProcess::NotRunning && timer.elapsed() < timeout) {
        m_process.waitForFinished(100);
        m_pending += m_process.readAllStandardOutput();
        m_errors += m_process.readAllStandardError();
    }
    m_pending += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
    parse();
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

int LspClient::shutdownAndExit(int timeout) {
    const int id = request(QStringLiteral("shutdown"));
    reply(id, timeout);
    notify(QStringLiteral("exit"));
    return waitForExit(timeout);
}

QByteArray LspClient::errors() {
    m_errors += m_process.readAllStandardError();
    return m_errors;
}

namespace LspJson {

QJsonObject position(int line, int character) {
    return QJsonObject{{QStringLiteral("line"), line}, {QStringLiteral("character"), character}};
}

QJsonObject range(int startLine, int startCharacter, int endLine, int endCharacter) {
    return QJsonObject{{QStringLiteral("start"), position(startLine, startCharacter)},
                       {QStringLiteral("end"), position(endLine, endCharacter)}};
}

QJsonObject document(const QString& uri) {
    return QJsonObject{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}}};
}

QJsonObject atPosition(const QString& uri, int line, int character) {
    QJsonObject params = document(uri);
    params.insert(QStringLiteral("position"), position(line, character));
    return params;
}

QJsonObject openParams(const QString& uri, const QString& text, int version) {
    return QJsonObject{{QStringLiteral("textDocument"),
                        QJsonObject{{QStringLiteral("uri"), uri},
                                    {QStringLiteral("languageId"), QStringLiteral("cpp")},
                                    {QStringLiteral("version"), version},
                                    {QStringLiteral("text"), text}}}};
}

QJsonObject changeParams(const QString& uri, int version, const QJsonArray& changes) {
    return QJsonObject{
        {QStringLiteral("textDocument"),
         QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), version}}},
        {QStringLiteral("contentChanges"), changes}};
}

QJsonObject change(int startLine, int startCharacter, int endLine, int endCharacter,
                   const QString& text) {
    return QJsonObject{
        {QStringLiteral("range"), range(startLine, startCharacter, endLine, endCharacter)},
        {QStringLiteral("text"), text}};
}

} // namespace LspJson
