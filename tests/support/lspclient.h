#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// A client of the language server for tests and benchmarks: the real server started as a
// child process, spoken to through its standard input and output as an editor speaks to it,
// each message framed with its Content-Length. Its replies are read with a framing reader
// of its own, so that the server's reader is not used to check the server.
class LspClient {
public:
    LspClient(const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
              const QString& workingDirectory = QString());
    ~LspClient();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    // Sends a message: a request (returns its id), a notification, or bytes as they are.
    int request(const QString& method, const QJsonValue& params = QJsonValue());
    void notify(const QString& method, const QJsonValue& params = QJsonValue());
    void send(const QJsonObject& message);
    void sendRaw(const QByteArray& bytes);
    // Closes the server's standard input.
    void closeInput();

    // The next message read that `wanted` takes, taken from those read so far (kept in
    // order) or waited for, at most `timeout` ms; an empty object when none came.
    QJsonObject waitFor(const std::function<bool(const QJsonObject&)>& wanted, int timeout = 20000);
    // The reply to request `id` (with its result or its error).
    QJsonObject reply(int id, int timeout = 20000);
    // The result of request `id`, failing when an error came instead.
    QJsonValue result(int id, int timeout = 20000);
    // The next notification of `method`, and of publishDiagnostics for `uri`.
    QJsonObject notification(const QString& method, int timeout = 20000);
    QJsonObject diagnostics(const QString& uri, int timeout = 20000);
    // The messages read and not taken, in order.
    const QList<QJsonObject>& unread() const { return m_messages; }
    // Reads for `ms` milliseconds whatever comes.
    void readFor(int ms);

    // The usual start: initialize (with `capabilities` and `options`), its reply's result,
    // then initialized.
    QJsonObject initialize(const QJsonObject& capabilities = QJsonObject(),
                           const QJsonValue& options = QJsonValue());
    // shutdown, exit, and the exit status (-1 when the server did not end in time).
    int shutdownAndExit(int timeout = 20000);
    int waitForExit(int timeout = 20000);

    // The server's standard error so far.
    QByteArray errors();

private:
    // Reads what the server wrote, waiting up to `timeout` ms for something; false when
    // nothing came.
    bool readMore(int timeout);
    void parse();

    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_errors;
    QList<QJsonObject> m_messages;
    int m_nextId = 1;
};

// Helpers for building the protocol's JSON in tests.
namespace LspJson {
QJsonObject position(int line, int character);
QJsonObject range(int startLine, int startCharacter, int endLine, int endCharacter);
QJsonObject document(const QString& uri);
QJsonObject atPosition(const QString& uri, int line, int character);
QJsonObject openParams(const QString& uri, const QString& text, int version = 1);
QJsonObject changeParams(const QString& uri, int version, const QJsonArray& changes);
QJsonObject change(int startLine, int startCharacter, int endLine, int endCharacter,
                   const QString& text);
} // namespace LspJson
