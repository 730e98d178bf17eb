// The editing pane knows the game's classes: the class index built from the reference
// panes and the document, completion of class names, look-up, and the checks that mark
// faults where they stand.

#include "platform/editor/classcompletion.h"
#include "platform/editor/classlookup.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/dwelltips.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/guard.h"
#include "platform/textpane.h"
#include "workspace/sorrelby.h"

#include <QLineEdit>

void TKYVProgram::setUpClassKnowledge() {
    QStringList listNames;
    QList<TextPane*> panes;
    for (const PaneRow& row : kPaneTable) {
        if (!row.dataFile)
            continue;
        listNames.append(QString::fromLatin1(row.tabCaption));
        panes.append(paneOf(row));
    }
    classIndex = new EditorClassIndex(ui.editingtext, listNames);
    classIndex->setObjectName(QStringLiteral("classIndex"));
    referenceLists = new ReferenceListReader(classIndex->index(), panes, this);
    referenceLists->setObjectName(QStringLiteral("referenceLists"));
    // Read after the window is first painted: start-up never waits on it.
    referenceLists->startAfterFirstPaint(ui.editingtext->editor()->viewport());
    new ClassCompletion(ui.editingtext, classIndex);
    auto* lookup = new ClassLookup(ui.editingtext, classIndex);
    codeChecks = new CodeChecks(ui.editingtext, classIndex, referenceLists);
    codeChecks->setObjectName(QStringLiteral("codeChecks"));
    // The document's includes are read from its folder, the one it was last opened from or
    // saved to.
    codeChecks->setDocumentPath(ui.saveloadbox->text());
    connect(ui.saveloadbox, &QLineEdit::textChanged, codeChecks, &CodeChecks::setDocumentPath);
    // Resting the mouse on the text: the fault marked there, then the class named there.
    auto* tips = new DwellTips(ui.editingtext->codeEditor());
    tips->addSource([checks = codeChecks](long position) { return checks->messageAt(position); });
    tips->addSource([lookup](long position) { return lookup->tipAt(position); });
    connect(lookup, &ClassLookup::showListEntry, this, [this](int list, int position, int length) {
        runGuarded([&] { showListEntry(list, position, length); });
    });
}

void TKYVProgram::showListEntry(int list, int position, int length) {
    const PaneRow* row = paneByTab(list);
    if (!row || !row->dataFile)
        return;
    bringPaneForward(list);
    TextPane* pane = paneOf(*row);
    pane->setSelStart(position);
    pane->setSelLength(length);
}
