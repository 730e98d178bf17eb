// The editing pane knows the game's classes and the config language: the class index built
// from the reference panes, the document and its includes, completion of class and property
// names, look-up, the checks that mark faults where they stand and mend them, and Go to
// class.

#include "platform/editor/classcompletion.h"
#include "platform/editor/classlookup.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/dwelltips.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/gotoclass.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/textpane.h"
#include "platform/widgets/guard.h"
#include "workspace/workspacewindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <Qsci/qsciscintilla.h>
#include <memory>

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
    // Resting the mouse on the text: the fault marked there, then the class named there; on
    // the margins beside a line, the faults marked on it.
    auto* tips = new DwellTips(ui.editingtext->codeEditor());
    tips->addSource([checks = codeChecks](long position) { return checks->messageAt(position); });
    tips->addSource([lookup](long position) { return lookup->tipAt(position); });
    tips->setLineSource([checks = codeChecks](long line) { return checks->lineMessages(line); });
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

void TKYVProgram::setUpLanguageCommands() {
    // Both keys work where the editing pane has the focus, docked or floating.
    QuickFix1 = new QAction(tr("Quick Fix"), this);
    QuickFix1->setObjectName(QStringLiteral("QuickFix1"));
    QuickFix1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    QuickFix1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ui.editingtext->addAction(QuickFix1);
    connect(QuickFix1, &QAction::triggered, this,
            [this] { runGuarded([this] { QuickFix1Click(); }); });
    GoToClass1 = new QAction(tr("Go to Class..."), this);
    GoToClass1->setObjectName(QStringLiteral("GoToClass1"));
    GoToClass1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    GoToClass1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ui.editingtext->addAction(GoToClass1);
    connect(GoToClass1, &QAction::triggered, this,
            [this] { runGuarded([this] { GoToClass1Click(); }); });

    // The Edit menu holds both, and the editing pane's pop-up menu the mend, below the Edit
    // menu's commands on the text; both name the mend at the caret, when there is one.
    const QList<QAction*> editItems = ui.Edit1->actions();
    const qsizetype afterGoToLine = editItems.indexOf(ui.GoToLine1) + 1;
    ui.Edit1->insertAction(afterGoToLine < editItems.size() ? editItems[afterGoToLine] : nullptr,
                           GoToClass1);
    ui.Edit1->addAction(QuickFix1);
    nameQuickFixIn(ui.Edit1);
    if (QMenu* popup = ui.editingtext->popupMenu()) {
        popup->addAction(QuickFix1);
        nameQuickFixIn(popup);
    }
}

void TKYVProgram::nameQuickFixIn(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const long caret =
            ui.editingtext->codeEditor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const QuickFix fix = ui.editingtext->isReadOnly() ? QuickFix() : codeChecks->fixAt(caret);
        QuickFix1->setText(fix.isValid() ? tr("Quick Fix: %1").arg(fix.title) : tr("Quick Fix"));
        QuickFix1->setEnabled(fix.isValid());
    });
    // The key works whenever the menus are closed: with no mend at the caret it does nothing.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        QuickFix1->setText(tr("Quick Fix"));
        QuickFix1->setEnabled(true);
    });
}

void TKYVProgram::QuickFix1Click() {
    codeChecks->applyFixAtCaret();
}

void TKYVProgram::GoToClass1Click() {
    // The classes as the text stands now: read again first when it has changed.
    auto show = [this] {
        auto* box = new GoToClass(ui.editingtext->codeEditor(), codeChecks->facts().outline);
        box->show();
    };
    if (codeChecks->isCurrent()) {
        show();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(codeChecks, &CodeChecks::documentRead, this, [this, connection, show] {
        disconnect(*connection);
        if (codeChecks->isCurrent())
            show();
    });
    if (!codeChecks->marksCurrent())
        codeChecks->checkNow();
}
