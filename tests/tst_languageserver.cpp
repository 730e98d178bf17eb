// kyvwendrake-ls, the language server: the real server started as a child process and
// spoken to through its standard input and output as an editor speaks to it. Set-up and
// shutdown with their exit statuses and the position encoding agreed; the diagnostics of a
// document, after changes a range at a time, and none once it is closed; each request with
// its reply (completion, hover, definition, document symbols, folding ranges, code
// actions); $/cancelRequest; the lists read from where they are named and again when they
// change; includes read from the client's open documents; and every bad input answered with
// the protocol's error while the server goes on. Also the text of an open document kept
// line by line through random changes, and the message reader given a stream in pieces.

#include "language/textdocument.h"
#include "lspclient.h"
#include "server/jsonwriter.h"
#include "server/messagereader.h"
#include "server/servercommandline.h"

#include "language/lineindex.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

// The protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;

const char* const kListFiles[] = {"ammos.kyv", "weps.kyv",  "highs.kyv", "lands.kyv",
                                  "airs.kyv",  "ships.kyv", "miscs.kyv"};

void write(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString uriOf(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A valid document: a declared base, a class with a property, an array and a class inside.
const QString kValid = QStringLiteral("class BulletBase;\n"
                                      "class MyBullet : BulletBase\n"
                                      "{\n"
                                      "    speed = 900;\n"
                                      "    weights[] = {1, 2};\n"
                                      "    class Inner {\n"
                                      "        caliber = 1;\n"
                                      "    };\n"
                                      "};\n");

QJsonObject diagnostic(int line, int from, int to, int severity, const QString& message) {
    return QJsonObject{{QStringLiteral("range"), LspJson::range(line, from, line, to)},
                       {QStringLiteral("severity"), severity},
                       {QStringLiteral("source"), QStringLiteral("kyvwendrake")},
                       {QStringLiteral("message"), message}};
}

QString compact(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

int errorCode(const QJsonObject& reply) {
    return reply.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt();
}

QStringList labels(const QJsonValue& completion) {
    QStringList found;
    for (const QJsonValue& item : completion.toObject().value(QLatin1String("items")).toArray())
        found.append(item.toObject().value(QLatin1String("label")).toString());
    return found;
}

QJsonObject itemNamed(const QJsonValue& completion, const QString& label) {
    for (const QJsonValue& item : completion.toObject().value(QLatin1String("items")).toArray())
        if (item.toObject().value(QLatin1String("label")).toString() == label)
            return item.toObject();
    return QJsonObject();
}

} // namespace

class LanguageServerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_lists; // the reference lists: the Ammo list has BulletBase and ShellBase
    QString m_addon; // where the documents are
    QString m_home;  // the user's home, data and configuration folders

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), m_home + QStringLiteral("/state"));
        return environment;
    }
    // The server, with the lists named on its command line unless `arguments` say else.
    std::unique_ptr<LspClient> server(const QStringList& arguments) const {
        return std::make_unique<LspClient>(QStringLiteral(KYV_SERVER), arguments, environment(),
                                           m_addon);
    }
    std::unique_ptr<LspClient> server() const {
        return server({QStringLiteral("--lists"), m_lists});
    }
    // A server, initialized, with `text` open as addon/`name`.
    std::unique_ptr<LspClient> serverWith(const QString& text,
                                          const QString& name = QStringLiteral("Config.cpp")) {
        auto client = server();
        client->initialize();
        client->notify(QStringLiteral("textDocument/didOpen"),
                       LspJson::openParams(uri(name), text));
        return client;
    }
    QString uri(const QString& name = QStringLiteral("Config.cpp")) const {
        return uriOf(m_addon + QLatin1Char('/') + name);
    }

private slots:
    void initTestCase();

    void setUpAndShutDown();
    void exitStatus_data();
    void exitStatus();
    void positionEncoding_data();
    void positionEncoding();
    void commandLine_data();
    void commandLine();

    void diagnostics_data();
    void diagnostics();
    void incrementalChanges();
    void closeClearsDiagnostics();

    void completion();
    void hover();
    void definition();
    void documentSymbols();
    void foldingRanges();
    void codeActions();
    void cancelRequest();

    void listsFrom_data();
    void listsFrom();
    void listsChangeOnDisk();
    void includesFromOpenDocuments();

    void badInput_data();
    void badInput();
    void messageLargerThanMemory();
    void documentOfAnySizeAndEncoding();

    void textDocumentFollowsChanges();
    void messageReaderInPieces();
    void jsonWriter_data();
    void jsonWriter();
};

void LanguageServerTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_lists = m_dir.filePath(QStringLiteral("lists"));
    m_addon = m_dir.filePath(QStringLiteral("addon"));
    m_home = m_dir.filePath(QStringLiteral("home"));
    write(m_lists + QStringLiteral("/ammos.kyv"),
          "AMMUNITION\r\n\r\nBulletBase - the base of bullets\r\nShellBase : BulletBase\r\n");
    for (const char* name : kListFiles)
        if (!QFile::exists(m_lists + QLatin1Char('/') + QLatin1String(name)))
            write(m_lists + QLatin1Char('/') + QLatin1String(name), "RifleBase\r\n");
    QVERIFY(QDir().mkpath(m_addon));
    QVERIFY(QDir().mkpath(m_home));
}

// initialize names what the server does; shutdown answers null, and exit ends it with 0.
void LanguageServerTest::setUpAndShutDown() {
    auto client = server();
    const QJsonObject result = client->initialize();
    const QJsonObject capabilities = result.value(QLatin1String("capabilities")).toObject();
    QCOMPARE(capabilities.value(QLatin1String("positionEncoding")).toString(),
             QStringLiteral("utf-16"));
    QCOMPARE(compact(capabilities.value(QLatin1String("textDocumentSync"))),
             QStringLiteral("{\"change\":2,\"openClose\":true,\"save\":{\"includeText\":false}}"));
    for (const char* provider :
         {"hoverProvider", "definitionProvider", "documentSymbolProvider", "foldingRangeProvider"})
        QVERIFY2(capabilities.value(QLatin1String(provider)).toBool(), provider);
    QVERIFY(capabilities.value(QLatin1String("completionProvider")).isObject());
    QCOMPARE(compact(capabilities.value(QLatin1String("codeActionProvider"))),
             QStringLiteral("{\"codeActionKinds\":[\"quickfix\"]}"));
    QCOMPARE(result.value(QLatin1String("serverInfo")).toObject().value(QLatin1String("name")),
             QJsonValue(QStringLiteral("kyvwendrake-ls")));

    const int id = client->request(QStringLiteral("shutdown"));
    const QJsonObject reply = client->reply(id);
    QVERIFY(reply.contains(QLatin1String("result")));
    QVERIFY(reply.value(QLatin1String("result")).isNull());
    client->notify(QStringLiteral("exit"));
    QCOMPARE(client->waitForExit(), 0);
}

// The exit status the protocol names: 0 after shutdown, 1 without; the input closing ends
// the server as exit does.
void LanguageServerTest::exitStatus_data() {
    QTest::addColumn<bool>("initialize");
    QTest::addColumn<bool>("shutdown");
    QTest::addColumn<bool>("exit"); // else the input is closed
    QTest::addColumn<int>("status");
    QTest::newRow("exit after shutdown") << true << true << true << 0;
    QTest::newRow("exit without shutdown") << true << false << true << 1;
    QTest::newRow("exit before initialize") << false << false << true << 1;
    QTest::newRow("input closed after shutdown") << true << true << false << 0;
    QTest::newRow("input closed without shutdown") << true << false << false << 1;
    QTest::newRow("input closed before initialize") << false << false << false << 1;
}

void LanguageServerTest::exitStatus() {
    QFETCH(bool, initialize);
    QFETCH(bool, shutdown);
    QFETCH(bool, exit);
    QFETCH(int, status);
    auto client = server();
    if (initialize)
        client->initialize();
    if (shutdown)
        QVERIFY(client->reply(client->request(QStringLiteral("shutdown")))
                    .contains(QLatin1String("result")));
    if (exit)
        client->notify(QStringLiteral("exit"));
    else
        client->closeInput();
    QCOMPARE(client->waitForExit(), status);
}

// UTF-8 where the client offers it, else UTF-16; positions count in what was agreed, here
// the column of a mark after characters of one, two, three and four bytes.
void LanguageServerTest::positionEncoding_data() {
    QTest::addColumn<QJsonValue>("offered");
    QTest::addColumn<QString>("agreed");
    QTest::newRow("none") << QJsonValue() << QStringLiteral("utf-16");
    QTest::newRow("utf-16") << QJsonValue(QJsonArray{QStringLiteral("utf-16")})
                            << QStringLiteral("utf-16");
    QTest::newRow("utf-8 and utf-16")
        << QJsonValue(QJsonArray{QStringLiteral("utf-8"), QStringLiteral("utf-16")})
        << QStringLiteral("utf-8");
    QTest::newRow("utf-32 and utf-8")
        << QJsonValue(QJsonArray{QStringLiteral("utf-32"), QStringLiteral("utf-8")})
        << QStringLiteral("utf-8");
    QTest::newRow("utf-32") << QJsonValue(QJsonArray{QStringLiteral("utf-32")})
                            << QStringLiteral("utf-16");
}

void LanguageServerTest::positionEncoding() {
    QFETCH(QJsonValue, offered);
    QFETCH(QString, agreed);
    QJsonObject capabilities;
    if (!offered.isNull())
        capabilities.insert(QStringLiteral("general"),
                            QJsonObject{{QStringLiteral("positionEncodings"), offered}});
    auto client = server();
    const QJsonObject result = client->initialize(capabilities);
    QCOMPARE(result.value(QLatin1String("capabilities"))
                 .toObject()
                 .value(QLatin1String("positionEncoding"))
                 .toString(),
             agreed);

    const QString before = QStringLiteral("/* a \u00e9 \u20ac \U0001F600 */ class A : ");
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(uri(), before + QStringLiteral("Missing {};\n")));
    const QJsonArray marks =
        client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray();
    QCOMPARE(marks.size(), 1);
    const int column =
        agreed == QLatin1String("utf-8") ? int(before.toUtf8().size()) : int(before.size());
    QCOMPARE(compact(marks[0].toObject().value(QLatin1String("range"))),
             compact(LspJson::range(0, column, 0, column + 7)));

    // A position given in the same encoding: the hover over Missing's first letter has none.
    const int id = client->request(QStringLiteral("textDocument/hover"),
                                   LspJson::atPosition(uri(), 0, column + 1));
    QVERIFY(client->reply(id).contains(QLatin1String("result")));
    QCOMPARE(client->shutdownAndExit(), 0);
}

void LanguageServerTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // begins the standard output or, for 2, error
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("Usage: kyvwendrake-ls [--lists FOLDER]");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("kyvwendrake-ls ");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--listen")} << 2
                                    << QStringLiteral("kyvwendrake-ls: Unknown option 'listen'.");
    QTest::newRow("argument") << QStringList{QStringLiteral("Config.cpp")} << 2
                              << QStringLiteral("kyvwendrake-ls: unexpected argument Config.cpp");
    QTest::newRow("lists twice")
        << QStringList{QStringLiteral("--lists=a"), QStringLiteral("--lists=b")} << 2
        << QStringLiteral("kyvwendrake-ls: --lists is given more than once");
}

void LanguageServerTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(KYV_SERVER), arguments);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), status);
    const QByteArray said =
        status == 2 ? process.readAllStandardError() : process.readAllStandardOutput();
    QVERIFY2(said.startsWith(output.toUtf8()), said.constData());
}

// The faults of a document opened, as diagnostics: errors and warnings with their places
// and messages; none for a valid document.
void LanguageServerTest::diagnostics_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("expected");
    QTest::newRow("valid") << kValid << QJsonArray();
    QTest::newRow("unknown base") << QStringLiteral("class A : Missing {};\n")
                                  << QJsonArray{diagnostic(
                                         0, 10, 17, 2,
                                         QStringLiteral("Missing is no macro defined here, nor a "
                                                        "class of this document or of the "
                                                        "reference lists."))};
    QTest::newRow("base one letter away")
        << QStringLiteral("class ShellBase;\nclass A : ShelBase {};\n")
        << QJsonArray{diagnostic(1, 10, 18, 1,
                                 QStringLiteral("ShelBase is not a class of this document nor of "
                                                "the reference lists. Did you mean ShellBase?"))};
    QTest::newRow("listed base not declared")
        << QStringLiteral("class A : BulletBase {};\n")
        << QJsonArray{diagnostic(
               0, 10, 20, 1,
               QStringLiteral("BulletBase is not declared here: add class BulletBase; above."))};
    QTest::newRow("unlisted declaration")
        << QStringLiteral("class Unknown;\n")
        << QJsonArray{diagnostic(0, 6, 13, 2,
                                 QStringLiteral("Unknown is declared as a class of the game, but "
                                                "no reference list has it."))};
    QTest::newRow("value without ;")
        << QStringLiteral("class A {\n    speed = 1\n    mass = 2;\n};\n")
        << QJsonArray{diagnostic(1, 12, 13, 1, QStringLiteral("A value ends with ;"))};
    QTest::newRow("CR LF line ends")
        << QStringLiteral("class A {\r\n    speed = 1\r\n    mass = 2;\r\n};\r\n")
        << QJsonArray{diagnostic(1, 12, 13, 1, QStringLiteral("A value ends with ;"))};
}

void LanguageServerTest::diagnostics() {
    QFETCH(QString, text);
    QFETCH(QJsonArray, expected);
    auto client = serverWith(text);
    const QJsonObject published = client->diagnostics(uri());
    QCOMPARE(published.value(QLatin1String("version")).toInt(), 1);
    QCOMPARE(compact(published.value(QLatin1String("diagnostics"))), compact(expected));
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Changes a range at a time: a change that mends a fault clears its mark, one that makes a
// fault marks it where it now stands, several changes in one notification are made in turn,
// and each publication names the version it is of.
void LanguageServerTest::incrementalChanges() {
    auto client = serverWith(
        QStringLiteral("// \U0001F600 caf\u00e9\nclass A {\n    speed = 1\n    mass = 2;\n};\n"));
    QJsonArray marks = client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray();
    QCOMPARE(marks.size(), 1);

    // The ; put in: no mark.
    client->notify(
        QStringLiteral("textDocument/didChange"),
        LspJson::changeParams(uri(), 2, {LspJson::change(2, 13, 2, 13, QStringLiteral(";"))}));
    QJsonObject published = client->diagnostics(uri());
    QCOMPARE(published.value(QLatin1String("version")).toInt(), 2);
    QCOMPARE(published.value(QLatin1String("diagnostics")).toArray().size(), 0);

    // Two changes in one: a base that no list has, then the emoji (two UTF-16 units) on the
    // first line put in words.
    client->notify(QStringLiteral("textDocument/didChange"),
                   LspJson::changeParams(uri(), 3,
                                         {LspJson::change(1, 7, 1, 7, QStringLiteral(" : Nowhere")),
                                          LspJson::change(0, 3, 0, 5, QStringLiteral("smile"))}));
    published = client->diagnostics(uri());
    QCOMPARE(published.value(QLatin1String("version")).toInt(), 3);
    QCOMPARE(compact(published.value(QLatin1String("diagnostics"))),
             compact(QJsonArray{diagnostic(1, 10, 17, 2,
                                           QStringLiteral("Nowhere is no macro defined here, nor a "
                                                          "class of this document or of the "
                                                          "reference lists."))}));

    // Lines put in and taken out across the class: the mark follows.
    client->notify(QStringLiteral("textDocument/didChange"),
                   LspJson::changeParams(uri(), 4,
                                         {LspJson::change(0, 0, 0, 0, QStringLiteral("\n\r\n\n")),
                                          LspJson::change(2, 0, 3, 0, QString())}));
    published = client->diagnostics(uri());
    QCOMPARE(compact(published.value(QLatin1String("diagnostics"))),
             compact(QJsonArray{diagnostic(3, 10, 17, 2,
                                           QStringLiteral("Nowhere is no macro defined here, nor a "
                                                          "class of this document or of the "
                                                          "reference lists."))}));

    // The whole text replaced.
    client->notify(
        QStringLiteral("textDocument/didChange"),
        LspJson::changeParams(uri(), 5, {QJsonObject{{QStringLiteral("text"), kValid}}}));
    published = client->diagnostics(uri());
    QCOMPARE(published.value(QLatin1String("version")).toInt(), 5);
    QCOMPARE(published.value(QLatin1String("diagnostics")).toArray().size(), 0);
    QCOMPARE(client->shutdownAndExit(), 0);
}

void LanguageServerTest::closeClearsDiagnostics() {
    auto client = serverWith(QStringLiteral("class A : Missing {};\n"));
    QCOMPARE(client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray().size(), 1);
    client->notify(QStringLiteral("textDocument/didClose"), LspJson::document(uri()));
    QCOMPARE(compact(client->diagnostics(uri())),
             compact(QJsonObject{{QStringLiteral("uri"), uri()},
                                 {QStringLiteral("diagnostics"), QJsonArray()}}));
    // Closed: a request about it is refused.
    const int id =
        client->request(QStringLiteral("textDocument/hover"), LspJson::atPosition(uri(), 0, 12));
    QCOMPARE(errorCode(client->reply(id)), kInvalidParams);
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Completion as the editing pane's list: names that begin with what is typed, each with the
// pane or file it comes from and the list's line; property names first at the start of a
// statement in a class body; nothing in a comment.
void LanguageServerTest::completion() {
    write(m_addon + QStringLiteral("/cfgAmmo.hpp"), "class IncludedAmmo {};\n");
    auto client = serverWith(QStringLiteral("#include \"cfgAmmo.hpp\"\n"
                                            "class MyBase {};\n"
                                            "class A : MyBase {\n"
                                            "    speed = 1;\n"
                                            "    sp\n"
                                            "};\n"
                                            "class B : Bu\n"
                                            "// Bu\n"
                                            "class C : In\n"));
    // The reading done, the includes read: its diagnostics may come before the rest of it, a
    // request that waits for it does not.
    client->result(
        client->request(QStringLiteral("textDocument/documentSymbol"), LspJson::document(uri())));

    QJsonValue list = client->result(client->request(QStringLiteral("textDocument/completion"),
                                                     LspJson::atPosition(uri(), 6, 12)));
    QCOMPARE(labels(list), (QStringList{QStringLiteral("BulletBase")}));
    const QJsonObject bullet = itemNamed(list, QStringLiteral("BulletBase"));
    QCOMPARE(bullet.value(QLatin1String("detail")).toString(), QStringLiteral("Ammo"));
    QCOMPARE(bullet.value(QLatin1String("kind")).toInt(), 7);
    QCOMPARE(bullet.value(QLatin1String("documentation"))
                 .toObject()
                 .value(QLatin1String("value"))
                 .toString(),
             QStringLiteral("BulletBase - the base of bullets  (Ammo)"));
    QCOMPARE(compact(bullet.value(QLatin1String("textEdit"))),
             compact(QJsonObject{{QStringLiteral("range"), LspJson::range(6, 10, 6, 12)},
                                 {QStringLiteral("newText"), QStringLiteral("BulletBase")}}));
    QCOMPARE(list.toObject().value(QLatin1String("isIncomplete")).toBool(), false);

    // A class of the included file, and one of the document.
    list = client->result(client->request(QStringLiteral("textDocument/completion"),
                                          LspJson::atPosition(uri(), 8, 12)));
    QCOMPARE(labels(list), (QStringList{QStringLiteral("IncludedAmmo")}));
    QCOMPARE(
        itemNamed(list, QStringLiteral("IncludedAmmo")).value(QLatin1String("detail")).toString(),
        QStringLiteral("cfgAmmo.hpp"));
    list = client->result(client->request(QStringLiteral("textDocument/completion"),
                                          LspJson::atPosition(uri(), 2, 12)));
    QCOMPARE(labels(list), (QStringList{QStringLiteral("MyBase")}));
    QCOMPARE(itemNamed(list, QStringLiteral("MyBase")).value(QLatin1String("detail")).toString(),
             QStringLiteral("Config.cpp"));

    // At the start of a statement in a class body: the property first.
    list = client->result(client->request(QStringLiteral("textDocument/completion"),
                                          LspJson::atPosition(uri(), 4, 6)));
    QCOMPARE(labels(list), (QStringList{QStringLiteral("speed")}));
    QCOMPARE(itemNamed(list, QStringLiteral("speed")).value(QLatin1String("kind")).toInt(), 10);

    // With nothing typed, every name in the list's order; in a comment, none.
    list = client->result(client->request(QStringLiteral("textDocument/completion"),
                                          LspJson::atPosition(uri(), 6, 10)));
    QCOMPARE(labels(list).mid(0, 5),
             (QStringList{QStringLiteral("A"), QStringLiteral("AMMUNITION"), QStringLiteral("B"),
                          QStringLiteral("BulletBase"), QStringLiteral("C")}));
    list = client->result(client->request(QStringLiteral("textDocument/completion"),
                                          LspJson::atPosition(uri(), 7, 5)));
    QCOMPARE(labels(list), QStringList());
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Hover: the document's declaration and the list's line; nothing where no class is known.
void LanguageServerTest::hover() {
    auto client = serverWith(kValid);
    client->diagnostics(uri()); // the lists are read
    QJsonValue result = client->result(
        client->request(QStringLiteral("textDocument/hover"), LspJson::atPosition(uri(), 1, 20)));
    QCOMPARE(compact(result),
             compact(QJsonObject{
                 {QStringLiteral("contents"),
                  QJsonObject{{QStringLiteral("kind"), QStringLiteral("plaintext")},
                              {QStringLiteral("value"),
                               QStringLiteral("this document, line 1: class BulletBase;\n"
                                              "BulletBase - the base of bullets  (Ammo)")}}},
                 {QStringLiteral("range"), LspJson::range(1, 17, 1, 27)}}));
    result = client->result(
        client->request(QStringLiteral("textDocument/hover"), LspJson::atPosition(uri(), 3, 6)));
    QVERIFY(result.isNull());
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Definition: the class block in the document, in a file it includes (from the disk, or
// the client's text where it has the file open), by the game's comparison of names.
void LanguageServerTest::definition() {
    write(m_addon + QStringLiteral("/defined.hpp"), "\n\nclass OnDisk {};\nclass Opened {};\n");
    auto client = serverWith(QStringLiteral("#include \"defined.hpp\"\n"
                                            "class Here {};\n"
                                            "class A : Here {};\n"
                                            "class B : OnDisk {};\n"
                                            "class C : opened {};\n"
                                            "class D : Nowhere {};\n"));
    client->diagnostics(uri());
    auto definitionAt = [&](int line, int character) {
        return client->result(client->request(QStringLiteral("textDocument/definition"),
                                              LspJson::atPosition(uri(), line, character)));
    };
    QCOMPARE(
        compact(definitionAt(2, 11)),
        compact(QJsonArray{QJsonObject{{QStringLiteral("uri"), uri()},
                                       {QStringLiteral("range"), LspJson::range(1, 6, 1, 10)}}}));
    const QString included = uri(QStringLiteral("defined.hpp"));
    QCOMPARE(
        compact(definitionAt(3, 12)),
        compact(QJsonArray{QJsonObject{{QStringLiteral("uri"), included},
                                       {QStringLiteral("range"), LspJson::range(2, 6, 2, 12)}}}));
    QCOMPARE(
        compact(definitionAt(4, 12)),
        compact(QJsonArray{QJsonObject{{QStringLiteral("uri"), included},
                                       {QStringLiteral("range"), LspJson::range(3, 6, 3, 12)}}}));
    QVERIFY(definitionAt(5, 12).isNull());

    // The included file opened by the client with other text: its place there.
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(included, QStringLiteral("class Opened {};\n")));
    client->diagnostics(included);
    client->diagnostics(uri()); // read again with the open file's text
    QCOMPARE(
        compact(definitionAt(4, 12)),
        compact(QJsonArray{QJsonObject{{QStringLiteral("uri"), included},
                                       {QStringLiteral("range"), LspJson::range(0, 6, 0, 12)}}}));
    QCOMPARE(client->shutdownAndExit(), 0);
}

// The classes and properties as a tree; and, for a client that takes no tree, as a list.
void LanguageServerTest::documentSymbols() {
    auto client = server();
    client->initialize(QJsonObject{
        {QStringLiteral("textDocument"),
         QJsonObject{{QStringLiteral("documentSymbol"),
                      QJsonObject{{QStringLiteral("hierarchicalDocumentSymbolSupport"), true}}}}}});
    client->notify(QStringLiteral("textDocument/didOpen"), LspJson::openParams(uri(), kValid));
    // A symbol; a class block's with its children.
    auto symbol = [](const QString& name, int kind, const QString& detail, const QJsonObject& range,
                     const QJsonObject& selection, const QJsonValue& children = QJsonValue()) {
        QJsonObject symbol{{QStringLiteral("name"), name},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("range"), range},
                           {QStringLiteral("selectionRange"), selection}};
        if (!detail.isEmpty())
            symbol.insert(QStringLiteral("detail"), detail);
        if (children.isArray())
            symbol.insert(QStringLiteral("children"), children);
        return symbol;
    };
    const QJsonArray expected{
        symbol(QStringLiteral("BulletBase"), 5, QStringLiteral("class BulletBase;"),
               LspJson::range(0, 0, 0, 17), LspJson::range(0, 6, 0, 16)),
        symbol(QStringLiteral("MyBullet"), 5, QStringLiteral(": BulletBase"),
               LspJson::range(1, 0, 8, 2), LspJson::range(1, 6, 1, 14),
               QJsonArray{symbol(QStringLiteral("speed"), 7, QStringLiteral("= 900"),
                                 LspJson::range(3, 4, 3, 16), LspJson::range(3, 4, 3, 9)),
                          symbol(QStringLiteral("weights"), 18, QStringLiteral("[] = {1, 2}"),
                                 LspJson::range(4, 4, 4, 23), LspJson::range(4, 4, 4, 11)),
                          symbol(QStringLiteral("Inner"), 5, QString(), LspJson::range(5, 4, 7, 6),
                                 LspJson::range(5, 10, 5, 15),
                                 QJsonArray{symbol(
                                     QStringLiteral("caliber"), 7, QStringLiteral("= 1"),
                                     LspJson::range(6, 8, 6, 20), LspJson::range(6, 8, 6, 15))})})};
    const QJsonValue symbols = client->result(
        client->request(QStringLiteral("textDocument/documentSymbol"), LspJson::document(uri())));
    QCOMPARE(compact(symbols), compact(expected));
    QCOMPARE(client->shutdownAndExit(), 0);

    // No tree: SymbolInformation, each with the class that holds it.
    client = serverWith(kValid);
    const QJsonArray flat =
        client
            ->result(client->request(QStringLiteral("textDocument/documentSymbol"),
                                     LspJson::document(uri())))
            .toArray();
    QCOMPARE(flat.size(), 6);
    const QJsonObject caliber = flat[5].toObject();
    QCOMPARE(caliber.value(QLatin1String("name")).toString(), QStringLiteral("caliber"));
    QCOMPARE(caliber.value(QLatin1String("containerName")).toString(), QStringLiteral("Inner"));
    QCOMPARE(compact(caliber.value(QLatin1String("location"))),
             compact(QJsonObject{{QStringLiteral("uri"), uri()},
                                 {QStringLiteral("range"), LspJson::range(6, 8, 6, 20)}}));
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Class bodies and arrays over several lines fold, to the line before their closing brace.
void LanguageServerTest::foldingRanges() {
    auto client = serverWith(
        kValid + QStringLiteral("class Long {\n    list[] = {\n        1,\n        2};\n};\n"));
    auto range = [](int start, int end) {
        return QJsonObject{{QStringLiteral("startLine"), start}, {QStringLiteral("endLine"), end}};
    };
    const QJsonValue ranges = client->result(
        client->request(QStringLiteral("textDocument/foldingRange"), LspJson::document(uri())));
    QCOMPARE(compact(ranges),
             compact(QJsonArray{range(1, 7), range(5, 6), range(9, 12), range(10, 12)}));
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Each quick fix as a code action whose edit mends the fault; applied, the mark goes.
void LanguageServerTest::codeActions() {
    auto client = serverWith(QStringLiteral("class A {\n    speed = 1\n    mass = 2;\n};\n"
                                            "class B : BulletBase {};\n"));
    QCOMPARE(client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray().size(), 2);
    const QJsonObject params{
        {QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri()}}},
        {QStringLiteral("range"), LspJson::range(1, 5, 1, 5)},
        {QStringLiteral("context"), QJsonObject{{QStringLiteral("diagnostics"), QJsonArray()}}}};
    const QJsonArray actions =
        client->result(client->request(QStringLiteral("textDocument/codeAction"), params))
            .toArray();
    QCOMPARE(actions.size(), 1);
    const QJsonObject action = actions[0].toObject();
    QCOMPARE(action.value(QLatin1String("title")).toString(), QStringLiteral("Add ;"));
    QCOMPARE(action.value(QLatin1String("kind")).toString(), QStringLiteral("quickfix"));
    QCOMPARE(action.value(QLatin1String("diagnostics")).toArray().size(), 1);
    const QJsonArray edits = action.value(QLatin1String("edit"))
                                 .toObject()
                                 .value(QLatin1String("changes"))
                                 .toObject()
                                 .value(uri())
                                 .toArray();
    QCOMPARE(compact(edits),
             compact(QJsonArray{QJsonObject{{QStringLiteral("range"), LspJson::range(1, 13, 1, 13)},
                                            {QStringLiteral("newText"), QStringLiteral(";")}}}));

    // The edit applied as the client applies it: only the other fault is left, and its mend
    // adds the declaration above.
    client->notify(
        QStringLiteral("textDocument/didChange"),
        LspJson::changeParams(uri(), 2,
                              {QJsonObject{{QStringLiteral("range"), LspJson::range(1, 13, 1, 13)},
                                           {QStringLiteral("text"), QStringLiteral(";")}}}));
    QCOMPARE(client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray().size(), 1);
    QJsonObject other = params;
    other.insert(QStringLiteral("range"), LspJson::range(4, 12, 4, 12));
    const QJsonArray declare =
        client->result(client->request(QStringLiteral("textDocument/codeAction"), other)).toArray();
    QCOMPARE(declare.size(), 1);
    QCOMPARE(declare[0].toObject().value(QLatin1String("title")).toString(),
             QStringLiteral("Add class BulletBase; above"));
    // A client that asks for other kinds of action gets none.
    other.insert(QStringLiteral("context"),
                 QJsonObject{{QStringLiteral("diagnostics"), QJsonArray()},
                             {QStringLiteral("only"), QJsonArray{QStringLiteral("refactor")}}});
    QCOMPARE(client->result(client->request(QStringLiteral("textDocument/codeAction"), other))
                 .toArray()
                 .size(),
             0);
    QCOMPARE(client->shutdownAndExit(), 0);
}

// A request cancelled while it waits for the document to be read is answered with
// RequestCancelled; the server goes on. The request and its cancellation come in one write,
// as a client sends them on each other's heels, while a megabyte is read.
void LanguageServerTest::cancelRequest() {
    QString text = kValid;
    for (int i = 0; text.size() < 1024 * 1024; ++i)
        text += QStringLiteral("class Vehicle%1 : MyBullet {\n    armor = %1;\n};\n").arg(i);
    auto client = serverWith(text);
    client->diagnostics(uri());
    client->notify(
        QStringLiteral("textDocument/didChange"),
        LspJson::changeParams(uri(), 2, {LspJson::change(0, 0, 0, 0, QStringLiteral("\n"))}));
    const int id = 1000;
    auto framed = [](const QJsonObject& message) {
        const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
        return "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
    };
    client->sendRaw(
        framed({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                {QStringLiteral("id"), id},
                {QStringLiteral("method"), QStringLiteral("textDocument/documentSymbol")},
                {QStringLiteral("params"), LspJson::document(uri())}}) +
        framed({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                {QStringLiteral("method"), QStringLiteral("$/cancelRequest")},
                {QStringLiteral("params"), QJsonObject{{QStringLiteral("id"), id}}}}));
    QCOMPARE(errorCode(client->reply(id)), kRequestCancelled);
    // A cancellation of a request never made changes nothing.
    client->notify(QStringLiteral("$/cancelRequest"), QJsonObject{{QStringLiteral("id"), 999}});
    const int later =
        client->request(QStringLiteral("textDocument/foldingRange"), LspJson::document(uri()));
    QVERIFY(client->result(later).toArray().size() > 1000);
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Where the lists come from: --lists, the client's initializationOptions (relative to its
// workspace folder), or else the user's data folder as the program reads it.
void LanguageServerTest::listsFrom_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("command line") << QStringLiteral("command line");
    QTest::newRow("initializationOptions") << QStringLiteral("options");
    QTest::newRow("initializationOptions, relative") << QStringLiteral("relative");
    QTest::newRow("the user's data folder") << QStringLiteral("data");
}

void LanguageServerTest::listsFrom() {
    QFETCH(QString, how);
    const QString own = m_home + QStringLiteral("/data/kyvwendrake");
    if (how == QLatin1String("data"))
        write(own + QStringLiteral("/ammos.kyv"), "BulletBase\r\n");
    std::unique_ptr<LspClient> client =
        how == QLatin1String("command line") ? server() : server(QStringList());
    const int id = client->request(
        QStringLiteral("initialize"),
        QJsonObject{{QStringLiteral("processId"), QJsonValue()},
                    {QStringLiteral("rootUri"), uriOf(m_dir.path())},
                    {QStringLiteral("capabilities"), QJsonObject()},
                    {QStringLiteral("initializationOptions"),
                     how == QLatin1String("options")
                         ? QJsonObject{{QStringLiteral("lists"), m_lists}}
                     : how == QLatin1String("relative")
                         ? QJsonObject{{QStringLiteral("lists"), QStringLiteral("lists")}}
                         : QJsonObject()}});
    QVERIFY(client->reply(id).contains(QLatin1String("result")));
    client->notify(QStringLiteral("initialized"), QJsonObject());
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(uri(), QStringLiteral("class A : BulletBase {};\n")));
    // The lists are read: the base is listed, but not declared here.
    const QJsonObject published = client->waitFor([&](const QJsonObject& message) {
        return message.value(QLatin1String("params"))
            .toObject()
            .value(QLatin1String("diagnostics"))
            .toArray()
            .first()
            .toObject()
            .value(QLatin1String("message"))
            .toString()
            .startsWith(QLatin1String("BulletBase is not declared here"));
    });
    QVERIFY2(!published.isEmpty(), "no mark of a listed base");
    QCOMPARE(client->shutdownAndExit(), 0);
    QDir(own).removeRecursively();
}

// A list changed on disk is read again, and the documents checked against it.
void LanguageServerTest::listsChangeOnDisk() {
    QTemporaryDir lists;
    for (const char* name : kListFiles)
        write(lists.filePath(QLatin1String(name)), "RifleBase\r\n");
    auto client = server({QStringLiteral("--lists"), lists.path()});
    client->initialize();
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(uri(), QStringLiteral("class A : NewBase {};\n")));
    auto firstMessage = [&] {
        return client->diagnostics(uri())
            .value(QLatin1String("diagnostics"))
            .toArray()
            .first()
            .toObject()
            .value(QLatin1String("message"))
            .toString();
    };
    // Not a class of the game, until a list has it.
    QString message = firstMessage();
    QVERIFY2(message.startsWith(QLatin1String("NewBase is no macro defined here, nor a class")),
             qPrintable(message));
    write(lists.filePath(QStringLiteral("weps.kyv")), "RifleBase\r\nNewBase\r\n");
    message = firstMessage();
    QCOMPARE(message, QStringLiteral("NewBase is not declared here: add class NewBase; above."));
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Includes come from the client's open documents first: an included file open in the
// client counts with its text there, and a change to it checks the document again.
void LanguageServerTest::includesFromOpenDocuments() {
    write(m_addon + QStringLiteral("/bases.hpp"), "class DiskBase {};\n");
    auto client = serverWith(QStringLiteral("#include \"bases.hpp\"\nclass A : OpenBase {};\n"));
    // The faults of the next diagnostics of `document`, which must come.
    auto marksOf = [&](const QString& document) {
        const QJsonObject published = client->diagnostics(document);
        return published.isEmpty() ? -1
                                   : published.value(QLatin1String("diagnostics")).toArray().size();
    };
    QCOMPARE(marksOf(uri()), 1);
    const QString included = uri(QStringLiteral("bases.hpp"));
    // Opened with other text: the document is checked again with it.
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(included, QStringLiteral("class OpenBase {};\n")));
    QCOMPARE(marksOf(uri()), 0);
    // The open file changed: the document is checked again with its new text.
    client->notify(QStringLiteral("textDocument/didChange"),
                   LspJson::changeParams(included, 2,
                                         {LspJson::change(0, 6, 0, 10, QStringLiteral("Other"))}));
    QCOMPARE(marksOf(uri()), 1);
    // Closed: the file on disk again.
    client->notify(QStringLiteral("textDocument/didClose"), LspJson::document(included));
    client->notify(QStringLiteral("textDocument/didChange"),
                   LspJson::changeParams(
                       uri(), 2, {LspJson::change(1, 10, 1, 18, QStringLiteral("DiskBase"))}));
    const QJsonObject published = client->waitFor([&](const QJsonObject& message) {
        const QJsonObject params = message.value(QLatin1String("params")).toObject();
        return params.value(QLatin1String("uri")).toString() == uri() &&
               params.value(QLatin1String("version")).toInt() == 2;
    });
    QCOMPARE(published.value(QLatin1String("params"))
                 .toObject()
                 .value(QLatin1String("diagnostics"))
                 .toArray()
                 .size(),
             0);

    // A file opened while a document that includes it is read (a large one, opened just
    // before): that reading read the file from the disk, so it is read again.
    QByteArray large = "#include \"later.hpp\"\nclass B : LaterBase {};\n";
    for (int i = 0; large.size() < 2 * 1000 * 1000; ++i)
        large += "class Filler" + QByteArray::number(i) + " {};\n";
    const QString largeUri = uri(QStringLiteral("Large.cpp"));
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(largeUri, QString::fromUtf8(large)));
    client->notify(QStringLiteral("textDocument/didOpen"),
                   LspJson::openParams(uri(QStringLiteral("later.hpp")),
                                       QStringLiteral("class LaterBase {};\n")));
    const QJsonObject settled = client->waitFor([&](const QJsonObject& message) {
        const QJsonObject params = message.value(QLatin1String("params")).toObject();
        return params.value(QLatin1String("uri")).toString() == largeUri &&
               params.value(QLatin1String("diagnostics")).toArray().isEmpty();
    });
    QVERIFY(!settled.isEmpty());
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Every bad input gets the protocol's error reply, and the server goes on: the request
// after it is answered. A message given as JSON is framed once URI is replaced by the
// document's; one given with its header is sent as it is.
void LanguageServerTest::badInput_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QJsonValue>("id");
    const QJsonValue none;
    QTest::newRow("malformed JSON")
        << QByteArray("{\"jsonrpc\": \"2.0\", \"id\": 1, ") << kParseError << none;
    QTest::newRow("not an object") << QByteArray("[1, 2]") << kInvalidRequest << none;
    QTest::newRow("not JSON-RPC 2.0")
        << QByteArray("{\"jsonrpc\":\"1.0\",\"id\":7,\"method\":\"shutdown\"}") << kInvalidRequest
        << QJsonValue(7);
    QTest::newRow("id of the wrong kind")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}") << kInvalidRequest
        << none;
    QTest::newRow("no method") << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":8}") << kInvalidRequest
                               << QJsonValue(8);
    QTest::newRow("no Content-Length")
        << QByteArray("Content-Type: application/vscode-jsonrpc\r\n\r\n{}") << kParseError << none;
    QTest::newRow("Content-Length no number")
        << QByteArray("Content-Length: twelve\r\n\r\n{\"a\":1}") << kParseError << none;
    QTest::newRow("negative Content-Length")
        << QByteArray("Content-Length: -5\r\n\r\n{}") << kParseError << none;
    QTest::newRow("header line without a colon")
        << QByteArray("Content-Length: 2\r\nnonsense\r\n\r\n{}") << kParseError << none;
    QTest::newRow("unknown character set")
        << QByteArray("Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; "
                      "charset=klingon\r\n\r\n{}")
        << kParseError << none;
    QTest::newRow("unknown method")
        << QByteArray(
               "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"textDocument/rename\",\"params\":{}}")
        << kMethodNotFound << QJsonValue(9);
    QTest::newRow("params missing")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"textDocument/hover\"}")
        << kInvalidParams << QJsonValue(10);
    QTest::newRow("position not a number")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":11,\"method\":\"textDocument/hover\",\"params\":"
                      "{\"textDocument\":{\"uri\":\"URI\"},\"position\":{\"line\":\"x\","
                      "\"character\":0}}}")
        << kInvalidParams << QJsonValue(11);
    QTest::newRow("line outside the document")
        << QByteArray(
               "{\"jsonrpc\":\"2.0\",\"id\":12,\"method\":\"textDocument/completion\",\"params\":"
               "{\"textDocument\":{\"uri\":\"URI\"},\"position\":{\"line\":40,\"character\":0}}}")
        << kInvalidParams << QJsonValue(12);
    QTest::newRow("range outside the document")
        << QByteArray(
               "{\"jsonrpc\":\"2.0\",\"id\":13,\"method\":\"textDocument/codeAction\",\"params\":"
               "{\"textDocument\":{\"uri\":\"URI\"},\"range\":{\"start\":{\"line\":0,\"character\":"
               "0},"
               "\"end\":{\"line\":99,\"character\":0}},\"context\":{\"diagnostics\":[]}}}")
        << kInvalidParams << QJsonValue(13);
    QTest::newRow("document not open")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":\"s\",\"method\":\"textDocument/"
                      "definition\",\"params\":"
                      "{\"textDocument\":{\"uri\":\"file:///"
                      "nowhere.cpp\"},\"position\":{\"line\":0,\"character\":0}}}")
        << kInvalidParams << QJsonValue(QStringLiteral("s"));
    QTest::newRow("initialize again")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":14,\"method\":\"initialize\",\"params\":{"
                      "\"capabilities\":{}}}")
        << kInvalidRequest << QJsonValue(14);
}

void LanguageServerTest::badInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QJsonValue, id);
    auto client = serverWith(kValid);
    client->diagnostics(uri());
    if (!bytes.startsWith("Content-")) {
        bytes.replace("URI", uri().toUtf8());
        bytes = "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes;
    }
    client->sendRaw(bytes);
    const QJsonObject reply = client->waitFor(
        [](const QJsonObject& message) { return message.contains(QLatin1String("error")); });
    QVERIFY2(!reply.isEmpty(), "no error reply");
    QCOMPARE(errorCode(reply), code);
    QCOMPARE(reply.value(QLatin1String("id")), id);
    QVERIFY(!reply.value(QLatin1String("error"))
                 .toObject()
                 .value(QLatin1String("message"))
                 .toString()
                 .isEmpty());
    // The server goes on.
    const int next =
        client->request(QStringLiteral("textDocument/hover"), LspJson::atPosition(uri(), 1, 20));
    QVERIFY(client->result(next).isObject());
    QCOMPARE(client->shutdownAndExit(), 0);
}

// Before initialize a request is refused with ServerNotInitialized, after shutdown with
// InvalidRequest; a message that claims more bytes than memory holds is refused at once,
// its bytes passed over, and the server ends when its input does.
void LanguageServerTest::messageLargerThanMemory() {
    auto client = server();
    int id =
        client->request(QStringLiteral("textDocument/hover"), LspJson::atPosition(uri(), 0, 0));
    QCOMPARE(errorCode(client->reply(id)), kServerNotInitialized);
    client->initialize();
    client->sendRaw("Content-Length: 999999999999999999\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":1}");
    const QJsonObject reply = client->waitFor(
        [](const QJsonObject& message) { return message.contains(QLatin1String("error")); });
    QCOMPARE(errorCode(reply), kParseError);
    QVERIFY2(reply.value(QLatin1String("error"))
                 .toObject()
                 .value(QLatin1String("message"))
                 .toString()
                 .contains(QLatin1String("larger than the memory free")),
             qPrintable(compact(reply)));
    client->closeInput();
    QCOMPARE(client->waitForExit(), 1);

    client = server();
    client->initialize();
    QVERIFY(client->reply(client->request(QStringLiteral("shutdown")))
                .contains(QLatin1String("result")));
    id = client->request(QStringLiteral("textDocument/hover"), LspJson::atPosition(uri(), 0, 0));
    QCOMPARE(errorCode(client->reply(id)), kInvalidRequest);
    client->notify(QStringLiteral("exit"));
    QCOMPARE(client->waitForExit(), 0);
}

// A document of any size, and bytes in any encoding: a message that is no UTF-8 is read as
// documents are, as Windows-1252; a character set named in the header is decoded; line
// ends of every kind count as the protocol counts them.
void LanguageServerTest::documentOfAnySizeAndEncoding() {
    auto client = server();
    client->initialize();
    // 12 MB of classes, a fault at the end.
    QString big;
    big.reserve(12 * 1024 * 1024 + 100);
    int classes = 0;
    while (big.size() < 12 * 1024 * 1024)
        big += QStringLiteral("class Vehicle%1 {\n    armor = %1;\n};\n").arg(classes++);
    big += QStringLiteral("class Last : Missing {};\n");
    client->notify(QStringLiteral("textDocument/didOpen"), LspJson::openParams(uri(), big));
    QJsonArray marks =
        client->diagnostics(uri(), 120000).value(QLatin1String("diagnostics")).toArray();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(compact(marks[0].toObject().value(QLatin1String("range"))),
             compact(LspJson::range(classes * 3, 13, classes * 3, 20)));
    client->notify(QStringLiteral("textDocument/didClose"), LspJson::document(uri()));
    client->diagnostics(uri());

    // Windows-1252 bytes in the JSON: é is one character before the mark.
    const QByteArray latin = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":"
                             "{\"textDocument\":{\"uri\":\"" +
                             uri().toUtf8() +
                             "\",\"languageId\":\"cpp\",\"version\":1,\"text\":"
                             "\"/* caf\xE9 */ class A : Missing {};\\r\"}}}";
    client->sendRaw("Content-Length: " + QByteArray::number(latin.size()) + "\r\n\r\n" + latin);
    marks = client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray();
    QCOMPARE(compact(marks[0].toObject().value(QLatin1String("range"))),
             compact(LspJson::range(0, 21, 0, 28)));
    client->notify(QStringLiteral("textDocument/didClose"), LspJson::document(uri()));
    client->diagnostics(uri());

    // UTF-16 named in the header; CR line ends.
    const QString text = QStringLiteral("class B {\r};\rclass A : Missing {};\r");
    const QJsonObject open{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("method"), QStringLiteral("textDocument/didOpen")},
                           {QStringLiteral("params"), LspJson::openParams(uri(), text)}};
    const QString json = QString::fromUtf8(QJsonDocument(open).toJson(QJsonDocument::Compact));
    const QByteArray utf16(reinterpret_cast<const char*>(json.utf16()), json.size() * 2);
    client->sendRaw("Content-Length: " + QByteArray::number(utf16.size()) +
                    "\r\nContent-Type: application/vscode-jsonrpc; charset=utf-16le\r\n\r\n" +
                    utf16);
    marks = client->diagnostics(uri()).value(QLatin1String("diagnostics")).toArray();
    QCOMPARE(compact(marks[0].toObject().value(QLatin1String("range"))),
             compact(LspJson::range(2, 10, 2, 17)));
    QCOMPARE(client->shutdownAndExit(), 0);
}

// The text of an open document through random changes of text and line ends: the same
// text and lines as the same text read afresh, positions that go to bytes and back, and a
// copy held meanwhile (as a reading holds one) left as it was.
void LanguageServerTest::textDocumentFollowsChanges() {
    QRandomGenerator random(29);
    const QByteArray pieces[] = {
        "a", "\n", "\r", "\r\n", "class X {};", "\xC3\xA9", "\xF0\x9F\x98\x80", ""};
    QByteArray expected = "start\r\nof the\rtext\n";
    TextDocument document(expected);
    // The text as a reading holds it while the changes go on: it stays as it was.
    QByteArray held;
    QByteArray heldAsItWas;
    for (int step = 0; step < 3000; ++step) {
        if (random.bounded(4) == 0) {
            held = document.text();
            heldAsItWas = QByteArray(held.constData(), held.size());
        } else if (random.bounded(4) == 0) {
            held = heldAsItWas = QByteArray();
        }
        const qsizetype size = document.text().size();
        qsizetype from = random.bounded(size + 1);
        qsizetype to = std::min(size, from + random.bounded(4));
        // Whole characters only, as a client changes them.
        auto settle = [&](qsizetype& at) {
            while (at > 0 && at < size &&
                   (static_cast<unsigned char>(document.text()[at]) & 0xC0) == 0x80)
                --at;
        };
        settle(from);
        settle(to);
        QByteArray inserted;
        for (int n = random.bounded(3); n > 0; --n)
            inserted += pieces[random.bounded(int(std::size(pieces)))];
        document.replace(from, to, inserted);
        expected.replace(from, to - from, inserted);
        QCOMPARE(document.text(), expected);
        QCOMPARE(held, heldAsItWas);
        const LineIndex fresh(document.text());
        QCOMPARE(document.lineCount(), fresh.lineCount());
        for (qsizetype line = 0; line < fresh.lineCount(); ++line)
            QCOMPARE(document.lineStart(line), fresh.lineStart(line));
        // A byte that begins a character, and not the LF of a CR LF.
        const QByteArray& text = document.text();
        const qsizetype probe = random.bounded(text.size() + 1);
        if (probe < text.size() && ((static_cast<unsigned char>(text[probe]) & 0xC0) == 0x80 ||
                                    (probe > 0 && text[probe] == '\n' && text[probe - 1] == '\r')))
            continue;
        for (const PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
            const TextPosition position = document.positionOf(probe, encoding);
            QCOMPARE(position.line, fresh.lineOf(probe));
            QCOMPARE(document.offsetOf(position, encoding).value_or(-1), probe);
        }
    }
}

// The message reader gives the same messages and faults for a stream however it is cut.
void LanguageServerTest::messageReaderInPieces() {
    const QByteArray stream = "Content-Length: 2\r\n\r\n{}"
                              "\r\nContent-Length: 7\r\nContent-Type: application/vscode-jsonrpc; "
                              "charset=utf-8\r\n\r\n[1,2,3]"
                              "Content-Length: x\r\n\r\n{\"lost\": 1}"
                              "Content-Length: 4\n\nnull"
                              "Content-Length: 2\r\nbad line\r\n\r\n{}"
                              "content-length: 3\r\n\r\n\"\xE9\"";
    auto read = [&](qsizetype piece) {
        MessageReader reader;
        QStringList events;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.feed(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
            while (auto event = reader.next())
                events.append(event->kind == MessageReader::Event::Kind::Message
                                  ? QString::fromUtf8(event->content)
                                  : QStringLiteral("fault: ") + event->fault);
        }
        return events;
    };
    const QStringList whole = read(stream.size());
    QCOMPARE(
        whole,
        (QStringList{QStringLiteral("{}"), QStringLiteral("[1,2,3]"),
                     QStringLiteral("fault: The Content-Length of a message is not one number."),
                     QStringLiteral("null"),
                     QStringLiteral("fault: The header line \"bad line\" is not \"Name: value\"."),
                     QStringLiteral("\"\u00e9\"")}));
    for (const qsizetype piece : {1, 2, 3, 5, 7, 16})
        QCOMPARE(read(piece), whole);
}

// JSON written by the server's own writer reads back as what was written: strings with every
// character JSON escapes, and others, inside objects and arrays nested.
void LanguageServerTest::jsonWriter_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("class MyBullet : BulletBase");
    QTest::newRow("empty") << QString();
    QTest::newRow("quotes and backslashes") << QStringLiteral("\"a\\b\" \\\\");
    QTest::newRow("line ends and tabs") << QStringLiteral("a\nb\r\nc\td\be\ff");
    QTest::newRow("other control characters")
        << QStringView(u"\u0001\u001F\u0000x\u007F", 5).toString();
    QTest::newRow("accents, CJK, surrogate pairs")
        << QStringView(u"\u00E9t\u00E9 \u6F22\u5B57 \U0001F600\u2028end").toString();
}

void LanguageServerTest::jsonWriter() {
    QFETCH(QString, text);
    JsonWriter json;
    json.beginArray()
        .beginObject()
        .key(QLatin1StringView("text"))
        .value(QStringView(text))
        .key(QLatin1StringView("list"))
        .beginArray()
        .value(-12)
        .beginObject()
        .endObject()
        .beginArray()
        .endArray()
        .value(false)
        .endArray()
        .key(QLatin1StringView("id"))
        .value(QJsonValue(QStringLiteral("7")))
        .endObject()
        .value(QStringView(text))
        .raw("null")
        .endArray();
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(json.json(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray expected{
        QJsonObject{{QStringLiteral("text"), text},
                    {QStringLiteral("list"), QJsonArray{-12, QJsonObject(), QJsonArray(), false}},
                    {QStringLiteral("id"), QStringLiteral("7")}},
        text, QJsonValue()};
    QCOMPARE(read.array(), expected);
    QCOMPARE(JsonWriter::text(QJsonValue(3.0)), QByteArray("3"));
    QCOMPARE(JsonWriter::text(QJsonValue()), QByteArray("null"));
}

QTEST_GUILESS_MAIN(LanguageServerTest)
#include "tst_languageserver.moc"
