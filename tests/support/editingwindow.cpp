#include "editingwindow.h"

#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "workspace/workspacewindow.h"

#include <QTest>

void startEditing(const TestEnvironment& env, const QByteArray& document) {
    env.writeSmallData(document);
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
    control<PlainTextPane>("editingtext")->setFocus();
}

PlainTextPane* editingPane() {
    return control<PlainTextPane>("editingtext");
}

QsciScintilla* editingCode() {
    return editingPane()->codeEditor();
}
