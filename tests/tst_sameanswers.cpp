// The editing pane and the language server asked the same questions of one document, with
// an included file and the reference lists: each answers as the other does, the faults,
// the tip, the definition, the completion list, the folds and the quick fixes.

#include "language/textdocument.h"
#include "lspclient.h"
#include "modalanswerer.h"
#include "platform/editor/classlookup.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/editortip.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "workspace/workspacewindow.h"

#include <QJsonArray>
#include <QListWidget>
#include <QTest>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <memory>

namespace {

using Sci = QsciScintillaBase;

const QByteArray kDocument = "#include \"cfgAmmo.hpp\"\n"
                             "class CfgAmmo {\n"
                             "    class BulletBase;\n"
                             "    class MyBullet : BulletBase {\n"
                             "        speed = 900;\n"
                             "        hit = 5\n"
                             "    };\n"
                             "    class MyShell : ShellBase {\n"
                             "        tracer = Tracer;\n"
                             "        other = mybullet;\n"
                             "    };\n"
                             "    class Odd : BulletBse {};\n"
                             "    class Late : RocketBase {};\n"
                             "    list[] = {\n"
                             "        MyBullet,\n"
                             "        2};\n"
                             "    copy = MyBullet;\n"
                             "    sp\n"
                             "};\n"
                             "// Bu\n";
const QByteArray kIncluded = "class ShellBase {};\nclass Tracer;\n";
// RocketBase is known from this list alone, which the quick fix row for a listed base not declared
// relies on. BulletBase is both listed here and declared in the document.
const QByteArray kAmmoList = "Ammo classes\r\nAmmoBase\r\nBulletBase : AmmoBase - small arms\r\n"
                             "RocketBase : AmmoBase\r\n";

// The lookup by object name has to succeed, as its result is dereferenced at once, so
// createWindowSet() must have run before.
QsciScintilla* code() {
    return KYVProgram->findChild<PlainTextPane*>(QStringLiteral("editingtext"))->codeEditor();
}
CodeChecks* checks() {
    return KYVProgram->findChild<CodeChecks*>(QStringLiteral("codeChecks"));
}
// The typed parameters pick the integer overload of SendScintilla. Positions sent through here are
// byte offsets, the same unit that at() returns.
long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return code()->SendScintilla(message, wParam, lParam);
}
// The byte where `marker` begins, plus `offset`.
qsizetype at(const char* marker, qsizetype offset = 0) {
    const qsizetype found = kDocument.indexOf(marker);
    return found < 0 ? -1 : found + offset;
}
QString place(qsizetype line, qsizetype character) {
    return QStringLiteral("%1:%2").arg(line).arg(character);
}
// Lines and characters count from 0, and characters are UTF-16 units, the default of the language
// server protocol, so a byte offset from the window can be compared with a server position as a
// string. The h of "hit = 5" gives 5:8.
QString placeOf(qsizetype offset) {
    const TextDocument text(kDocument);
    const TextPosition position = text.positionOf(offset, PositionEncoding::Utf16);
    return place(position.line, position.character);
}
// A missing member reads as 0, so an absent position comes out as 0:0.
QString placeOf(const QJsonObject& position) {
    return place(position.value(QLatin1String("line")).toInt(),
                 position.value(QLatin1String("character")).toInt());
}

} // namespace

// One window and one server serve the whole run, and the offsets are worked out from kDocument, so
// a test may move the caret but has to leave the text as it was opened.
class SameAnswersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void faults();
    void tips_data();
    void tips();
    void definitions_data();
    void definitions();
    void completions_data();
    void completions();
    void folds();
    void quickFixes_data();
    void quickFixes();

private:
    // Needs m_uri, so it works only after initTestCase() has set it.
    QJsonObject atOffset(qsizetype offset) const {
        const TextDocument text(kDocument);
        const TextPosition position = text.positionOf(offset, PositionEncoding::Utf16);
        return LspJson::atPosition(m_uri, int(position.line), int(position.character));
    }

    // Members are destroyed in reverse order, so the environment, whose folder the server is
    // started with, outlives both the client and the answerer.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<LspClient> m_server;
    QString m_uri;
};

// The window with the document opened from its folder, and the server with the same
// document open, both with the same lists.
void SameAnswersTest::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    m_answerer = std::make_unique<ModalAnswerer>();
    // The files have to be in place before the window set is created, because start-up reads the
    // preferences, the template and the lists.
    m_env->writeSmallData();
    m_env->writeFile(QStringLiteral("ammos.kyv"), kAmmoList);
    m_env->writeFile(QStringLiteral("Config.cpp"), kDocument);
    m_env->writeFile(QStringLiteral("cfgAmmo.hpp"), kIncluded);
    m_env->writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    // QTRY_VERIFY keeps the event loop running until the lists are in. Opening the document
    // earlier could have the checks judge RocketBase without them.
    QTRY_VERIFY(
        KYVProgram->findChild<ReferenceListReader*>(QStringLiteral("referenceLists"))->isDone());
    const QString path = m_env->path(QStringLiteral("Config.cpp"));
    KYVProgram->openDocument(path);
    // The tests read the marks and fixes without waiting, so the checks have to be finished here.
    QTRY_VERIFY(checks()->isIdle());

    m_server = std::make_unique<LspClient>(
        QStringLiteral(KYV_SERVER), QStringList{QStringLiteral("--lists"), m_env->workDir()});
    m_server->initialize();
    // definitions() compares this string with the uri the server sends back, so both must be
    // spelled alike, percent-encoding included.
    m_uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    m_server->notify(QStringLiteral("textDocument/didOpen"),
                     LspJson::openParams(m_uri, QString::fromUtf8(kDocument)));
    // A request that waits for the reading, facts and all.
    m_server->result(
        m_server->request(QStringLiteral("textDocument/documentSymbol"), LspJson::document(m_uri)));
}

void SameAnswersTest::cleanupTestCase() {
    // Qt Test calls this function even when initTestCase() failed, and then there may be no server
    // yet. By the protocol, exit code 0 means that shutdown was received before exit.
    if (m_server)
        QCOMPARE(m_server->shutdownAndExit(), 0);
    destroyWindowSet();
}

// Every fault, where it stands, with its kind and message.
void SameAnswersTest::faults() {
    QStringList window;
    // An error becomes 1 and any other kind 2, the protocol's numbers for error and warning. The
    // arg() with two strings fills %2 and %3 in one pass, so a percent sign followed by a digit
    // inside a message is left alone.
    for (const CodeChecks::Mark& mark : checks()->marks())
        window.append(QStringLiteral("%1 %2 %3")
                          .arg(mark.kind == ConfigFault::Kind::Error ? 1 : 2)
                          .arg(placeOf(mark.position), mark.message));
    QStringList server;
    const QJsonArray diagnostics =
        m_server->diagnostics(m_uri).value(QLatin1String("diagnostics")).toArray();
    for (const QJsonValue& d : diagnostics) {
        const QJsonObject diagnostic = d.toObject();
        server.append(QStringLiteral("%1 %2 %3")
                          .arg(diagnostic.value(QLatin1String("severity")).toInt())
                          .arg(placeOf(diagnostic.value(QLatin1String("range"))
                                           .toObject()
                                           .value(QLatin1String("start"))
                                           .toObject()),
                               diagnostic.value(QLatin1String("message")).toString()));
    }
    // Two empty lists would compare equal, hence the count first. The comparison after it also
    // demands the same order.
    QVERIFY(window.size() >= 3); // the ;, the name meant, the base not declared, the lone name
    QCOMPARE(window, server);
}

void SameAnswersTest::tips_data() {
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<bool>("known");
    // The offsets point inside a name, not at its start: in ": BulletBase" the name begins at 2,
    // and 4 is its first l.
    QTest::newRow("a base, declared and listed") << at(": BulletBase", 4) << true;
    QTest::newRow("a class of the included file") << at("ShellBase", 2) << true;
    QTest::newRow("a class of the document, from a use") << at("copy = MyBullet", 9) << true;
    QTest::newRow("declared in the included file only") << at("= Tracer", 3) << true;
    QTest::newRow("a name nobody has") << at("speed") << false;
    QTest::newRow("in another spelling") << at("= mybullet", 4) << true;
}

// What resting the mouse on a name says, and what the server's hover says.
void SameAnswersTest::tips() {
    QFETCH(qsizetype, offset);
    const QString window = KYVProgram->findChild<ClassLookup*>()->tipAt(long(offset));
    const QJsonValue hover =
        m_server->result(m_server->request(QStringLiteral("textDocument/hover"), atOffset(offset)));
    // A null hover turns into an empty object and ends as an empty string, so where the server has
    // nothing to say the window's tip must be empty too.
    const QString server = hover.toObject()
                               .value(QLatin1String("contents"))
                               .toObject()
                               .value(QLatin1String("value"))
                               .toString();
    QCOMPARE(window, server);
}

void SameAnswersTest::definitions_data() {
    QTest::addColumn<qsizetype>("offset");
    QTest::newRow("a class of the document") << at("copy = MyBullet", 9);
    QTest::newRow("defined in the included file") << at(": ShellBase", 4);
    QTest::newRow("declared in the included file") << at("= Tracer", 3);
    QTest::newRow("in another spelling") << at("= mybullet", 4);
}

// F12 in the window, and the server's definition: the same place. The window edits one
// document: for a place in an included file, its tip names the file and line.
void SameAnswersTest::definitions() {
    QFETCH(qsizetype, offset);
    const QJsonArray locations =
        m_server
            ->result(m_server->request(QStringLiteral("textDocument/definition"), atOffset(offset)))
            .toArray();
    // F12 works from the caret, so the caret is put on the name first.
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(offset));
    QTest::keyClick(code(), Qt::Key_F12);
    QVERIFY(!locations.isEmpty());
    const QJsonObject first = locations.first().toObject();
    const QString start = placeOf(
        first.value(QLatin1String("range")).toObject().value(QLatin1String("start")).toObject());
    // For a place in this document F12 moves the caret, which must then stand exactly at the start
    // of the server's range.
    if (first.value(QLatin1String("uri")).toString() == m_uri) {
        QCOMPARE(placeOf(send(Sci::SCI_GETCURRENTPOS)), start);
        return;
    }
    QVERIFY(first.value(QLatin1String("uri")).toString().endsWith(QLatin1String("/cfgAmmo.hpp")));
    const int line = start.section(u':', 0, 0).toInt() + 1;
    QVERIFY2(
        EditorTip::of(code())->text().endsWith(QStringLiteral("cfgAmmo.hpp, line %1").arg(line)),
        qPrintable(EditorTip::of(code())->text()));
}

void SameAnswersTest::completions_data() {
    QTest::addColumn<qsizetype>("offset");
    // The caret stands where typing would have paused: after Bul of BulletBse, after sp, after
    // "copy = My", and just before the 2 in the list.
    QTest::newRow("a base being written") << at("BulletBse", 3);
    QTest::newRow("a statement in a class body") << at("    sp\n", 6);
    QTest::newRow("a value") << at("copy = My", 9);
    QTest::newRow("inside a list") << at("        2};", 8);
}

// The list the window shows on Ctrl+Space, and the server's items, in order.
void SameAnswersTest::completions() {
    QFETCH(qsizetype, offset);
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(offset));
    QTest::keyClick(code(), Qt::Key_Space, Qt::ControlModifier);
    QStringList window;
    // Widgets dropped with deleteLater() live on until such events are delivered. Flushing them,
    // together with the visibility test below, keeps an earlier row's list out of the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QListWidget* list : code()->findChildren<QListWidget*>())
        if (list->isVisible())
            for (int row = 0; row < list->count(); ++row)
                window.append(list->item(row)->text());
    // Closes the list so that the next row starts without one.
    QTest::keyClick(code(), Qt::Key_Escape);
    const QJsonValue result = m_server->result(
        m_server->request(QStringLiteral("textDocument/completion"), atOffset(offset)));
    QStringList server;
    for (const QJsonValue& item : result.toObject().value(QLatin1String("items")).toArray())
        server.append(item.toObject().value(QLatin1String("label")).toString());
    // Without this, two empty lists would pass as equal.
    QVERIFY(!server.isEmpty());
    QCOMPARE(window, server);
}

// The window's fold headers and their last lines, as a client shows a fold (a closing brace
// that begins its line stays in view), and the server's folding ranges.
void SameAnswersTest::folds() {
    QStringList window;
    const long lines = send(Sci::SCI_GETLINECOUNT);
    // The text ends in a newline, so split() gives 21 pieces with an empty last one, as many as
    // the editor has lines.
    const QList<QByteArray> text = kDocument.split('\n');
    for (long line = 0; line < lines; ++line) {
        if (!(send(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) &
              Sci::SC_FOLDLEVELHEADERFLAG))
            continue;
        // The -1 asks Scintilla to use the header line's own fold level.
        long last = send(Sci::SCI_GETLASTCHILD, static_cast<unsigned long>(line), -1);
        if (last < text.size() && text[last].trimmed().startsWith('}'))
            --last;
        // A fold that shrinks to its header is left out: a header on 4 with its brace on 5 would
        // give 4-4.
        if (last > line)
            window.append(QStringLiteral("%1-%2").arg(line).arg(last));
    }
    const QJsonValue ranges = m_server->result(
        m_server->request(QStringLiteral("textDocument/foldingRange"), LspJson::document(m_uri)));
    QStringList server;
    for (const QJsonValue& range : ranges.toArray())
        server.append(QStringLiteral("%1-%2")
                          .arg(range.toObject().value(QLatin1String("startLine")).toInt())
                          .arg(range.toObject().value(QLatin1String("endLine")).toInt()));
    // The literal list catches both sides being wrong in the same way. Classes opened and closed
    // on one line, such as Odd, have no fold.
    QCOMPARE(window, (QStringList{"1-17", "3-5", "7-9", "13-15"}));
    QCOMPARE(window, server);
}

void SameAnswersTest::quickFixes_data() {
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<bool>("mended");
    // Offset 7 is just past the 5, at the end of the line.
    QTest::newRow("at a value without its ;") << at("hit = 5", 7) << true;
    QTest::newRow("on a name misspelt") << at("BulletBse", 2) << true;
    // The caret is in the word class, well before the misspelt base, and the fix must still be
    // found.
    QTest::newRow("on its line, before it") << at("class Odd", 1) << true;
    QTest::newRow("a listed base not declared") << at("RocketBase", 1) << true;
    QTest::newRow("where there is none") << at("speed", 1) << false;
}

// The mend Quick Fix applies in the window, and the server's first code action.
void SameAnswersTest::quickFixes() {
    QFETCH(qsizetype, offset);
    QFETCH(bool, mended);
    // An empty title stands for no fix. The row's flag is checked against the window, and the last
    // comparison carries it over to the server.
    const QString window = checks()->fixAt(long(offset)).title;
    QCOMPARE(!window.isEmpty(), mended);
    const TextDocument text(kDocument);
    const TextPosition position = text.positionOf(offset, PositionEncoding::Utf16);
    // Start and end are the same, which is a caret with nothing selected.
    const QJsonObject range = LspJson::range(int(position.line), int(position.character),
                                             int(position.line), int(position.character));
    // LspJson::document() wraps the identifier in a textDocument member, which is taken out here
    // to stand beside range and context. The diagnostics sent are empty, so the server has to find
    // the fix from the range.
    const QJsonArray actions =
        m_server
            ->result(m_server->request(
                QStringLiteral("textDocument/codeAction"),
                QJsonObject{{QStringLiteral("textDocument"),
                             LspJson::document(m_uri).value(QLatin1String("textDocument"))},
                            {QStringLiteral("range"), range},
                            {QStringLiteral("context"),
                             QJsonObject{{QStringLiteral("diagnostics"), QJsonArray()}}}}))
            .toArray();
    const QString server =
        actions.isEmpty() ? QString()
                          : actions.first().toObject().value(QLatin1String("title")).toString();
    QCOMPARE(window, server);
}

// The generated main() creates just the application object; the program's own start-up is done in
// initTestCase().
QTEST_MAIN(SameAnswersTest)
#include "tst_sameanswers.moc"
