// The error box: its text rule, and failures in event handlers shown without ending the
// program.

#include "modalanswerer.h"
#include "platform/errors/errors.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/messageboxes.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windows/aboutwindow.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

// Checks how error messages are worded and how the program goes on or ends. The full-stop rule is
// a table of messages and expected texts that needs no window. The guard test throws inside
// runGuarded() and reads the boxes back from a ModalAnswerer. The last test builds the window set,
// runs a real event loop and closes KYVProgram from inside it. initTestCase() sets up the
// application before the other tests run.
class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initialiseApplication(); }
    void fullStop_data();
    void fullStop();
    void handlerFailureShownAndProgramCarriesOn();
    void closeBoxEndsProgram();
};

// Together the rows pin one rule: a stop is added when the last character's code is above that of
// the full stop, 0x2E. So "a/" (0x2F) gains one, "a-" (0x2D) does not, and an empty text stays
// empty.
void ErrorBoxTest::fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("space") << "Cannot open file "
                           << "Cannot open file ";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("closing parenthesis") << "(x)"
                                         << "(x)";
    QTest::newRow("control character") << "line\n"
                                       << "line\n";
    QTest::newRow("hyphen is below the full stop") << "a-"
                                                   << "a-";
    QTest::newRow("slash is above the full stop") << "a/"
                                                  << "a/.";
    QTest::newRow("digit") << "I/O error 5"
                           << "I/O error 5.";
    QTest::newRow("quote") << "'x' is not a valid integer value"
                           << "'x' is not a valid integer value.";
    // The full stop also ends the escape \xa9; a hex digit there would be read as part of it.
    QTest::newRow("non-ASCII letter")
        << QString::fromUtf8("caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9.");
}

void ErrorBoxTest::fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

void ErrorBoxTest::handlerFailureShownAndProgramCarriesOn() {
    ModalAnswerer answerer;
    bool after = false;
    runGuarded([] { throw FileCreateFailure(QStringLiteral("/nowhere/x.cpp")); });
    runGuarded([] { throw std::runtime_error("plain exception"); });
    // Throws nothing: it must run in spite of the two failures before it, and add no third text to
    // the list below.
    runGuarded([&] { after = true; });
    QVERIFY(after);
    QCOMPARE(answerer.seenTexts(),
             (QStringList{QStringLiteral("Cannot create file /nowhere/x.cpp."),
                          QStringLiteral("plain exception.")}));
    for (const SeenBox& box : answerer.seen) {
        QCOMPARE(box.title, QStringLiteral("KYV Wendrake"));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
}

void ErrorBoxTest::closeBoxEndsProgram() {
    TestEnvironment env;
    env.copyBundledData();
    env.writePreferences("1\r\nTEMPLATE");
    ModalAnswerer answerer;
    createWindowSet();
    Form1->show(); // a secondary window left open does not keep the program running
    // A zero timer fires once exec() is running, so the close acts on a loop that has already
    // started.
    QTimer::singleShot(0, KYVProgram, [] { KYVProgram->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the loop outlives the close, this ends it with 1 after ten seconds, and the comparison
    // with 0 fails instead of the test hanging.
    connect(&watchdog, &QTimer::timeout, qApp, [] { QApplication::exit(1); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(answerer.seen.isEmpty()); // no question asked
    destroyWindowSet();
}

QTEST_MAIN(ErrorBoxTest)
#include "tst_errorbox.moc"
