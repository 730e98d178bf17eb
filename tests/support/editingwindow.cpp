#include "editingwindow.h"

#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "workspace/workspacewindow.h"

#include <QTest>

void startEditing(const TestEnvironment& env, const QByteArray& document) {
    env.writeSmallData(document);
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
    KYVProgram->ui.editingtext->setFocus();
}

PlainTextPane* editingPane() {
    return KYVProgram->ui.editingtext;
}

QsciScintilla* editingCode() {
    return editingPane()->codeEditor();
}
