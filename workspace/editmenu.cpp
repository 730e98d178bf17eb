// Edit menu: undo and the clipboard, find and replace in the document, Go to Line and
// Toggle Comment, each item greyed while it cannot act.

#include "platform/editor/linecomment.h"
#include "platform/editor/plaintextpane.h"
#include "platform/richtext/richtextpane.h"
#include "ui_workspacewindow.h"
#include "workspace/everydayediting.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

} // namespace

// Ties updateEditMenu to what can change the items' state: focus moves, the menu opening, editor
// updates and selections in the rich panes. The ui must be built first, since the panes are read
// at once.
void TKYVProgram::setUpEditMenu() {
    // The list replaces any shortcuts set before, so both keys are given together; the menu shows
    // the first.
    ui->Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    m_editTarget = ui->editingtext;
    // Climbs from the newly focused widget to the nearest pane. Focus on a menu, a button or
    // nothing finds no pane and keeps the last target, so a menu item still acts on the pane the
    // user left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* w = now; w; w = w->parentWidget()) {
            if (auto* pane = qobject_cast<TextPane*>(w)) {
                // A pane the window does not know under its own name ends the climb without
                // becoming the target.
                if (paneByName(pane->objectName()) == pane)
                    m_editTarget = pane;
                break;
            }
        }
        updateEditMenu();
    });
    connect(ui->Edit1, &QMenu::aboutToShow, this, [this] { updateEditMenu(true); });
    connect(ui->editingtext->codeEditor(), &QsciScintillaBase::SCN_UPDATEUI, this,
            [this] { updateEditMenu(); });
    for (const PaneRow& row : kPaneTable) {
        if (auto* rich = qobject_cast<RichTextPane*>(paneOf(row)))
            connect(rich->richEditor(), &QTextEdit::selectionChanged, this,
                    [this] { updateEditMenu(); });
    }
    updateEditMenu();
}

TextPane* TKYVProgram::editTarget() const {
    return m_editTarget ? m_editTarget.data() : ui->editingtext;
}

// Five characters selected in a reference pane, for example, enable Copy and Select All, while
// Undo, Redo, Cut, Paste and Toggle Comment are greyed; Replace depends only on the document being
// writable.
void TKYVProgram::updateEditMenu(bool askClipboard) {
    TextPane* target = editTarget();
    QsciScintilla* code = ui->editingtext->codeEditor();
    const bool document = !ui->editingtext->isReadOnly();
    const bool editing = target == ui->editingtext && document;
    ui->Undo1->setEnabled(editing && code->isUndoAvailable());
    ui->Redo1->setEnabled(editing && code->isRedoAvailable());
    ui->Cut1->setEnabled(editing && code->hasSelectedText());
    ui->Copy1->setEnabled(target == ui->editingtext ? code->hasSelectedText()
                                                    : target->selLength() > 0);
    // A greyed action ignores its shortcut as well, so without a clipboard check Paste must stay
    // enabled or its key would go dead.
    bool paste = editing;
    // Asked only as the menu opens: a key asks nothing of the clipboard, and pasting
    // nothing does nothing.
    if (paste && askClipboard) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        paste = data && data->hasText();
    }
    ui->Paste1->setEnabled(paste);
    const auto* rich = qobject_cast<RichTextPane*>(target);
    // A rich pane still to be built may report no text yet, so the pending build alone enables the
    // item; SelectAll1Click builds it first.
    ui->SelectAll1->setEnabled(target == ui->editingtext
                                   ? code->SendScintilla(Sci::SCI_GETLENGTH) > 0
                                   : (rich && rich->isBuildPending()) || target->textLength() > 0);
    ui->Replace1->setEnabled(document);
    ui->ToggleComment1->setEnabled(editing);
}

void TKYVProgram::addEditItemsTo(QMenu* popup) {
    popup->addSeparator();
    popup->addActions({ui->Undo1, ui->Redo1});
    popup->addSeparator();
    popup->addActions({ui->Cut1, ui->Copy1, ui->Paste1, ui->SelectAll1});
    popup->addSeparator();
    popup->addAction(ui->ToggleComment1);
    // The menu opens over the editing pane, which its items then act on.
    connect(popup, &QMenu::aboutToShow, this, [this] {
        // Set before the refresh, which reads the target. The popup shares its actions with the
        // Edit menu, so both grey together.
        m_editTarget = ui->editingtext;
        updateEditMenu(true);
    });
}

void TKYVProgram::Undo1Click() {
    ui->editingtext->codeEditor()->undo();
    updateEditMenu();
}

void TKYVProgram::Redo1Click() {
    ui->editingtext->codeEditor()->redo();
    updateEditMenu();
}

// Acts on the editing pane whatever the target; updateEditMenu greys the item when another pane is
// the target.
void TKYVProgram::Cut1Click() {
    ui->editingtext->codeEditor()->cut();
    updateEditMenu();
}

void TKYVProgram::Copy1Click() {
    TextPane* target = editTarget();
    if (target == ui->editingtext) {
        ui->editingtext->codeEditor()->copy();
        return;
    }
    // An empty selection leaves the clipboard as it was.
    const QString selected = target->selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void TKYVProgram::Paste1Click() {
    ui->editingtext->codeEditor()->paste();
    updateEditMenu();
}

void TKYVProgram::SelectAll1Click() {
    TextPane* target = editTarget();
    if (target == ui->editingtext) {
        ui->editingtext->codeEditor()->selectAll();
    } else if (auto* rich = qobject_cast<RichTextPane*>(target)) {
        // Built first, or selectAll would cover only the text present so far.
        rich->build();
        rich->richEditor()->selectAll();
    }
    updateEditMenu();
}

void TKYVProgram::Find1Click() {
    m_editing->showFind();
}

void TKYVProgram::FindNext1Click() {
    m_editing->findNext();
}

void TKYVProgram::FindPrevious1Click() {
    m_editing->findPrevious();
}

void TKYVProgram::Replace1Click() {
    m_editing->showReplace();
}

void TKYVProgram::GoToLine1Click() {
    m_editing->goToLine();
}

void TKYVProgram::ToggleComment1Click() {
    toggleLineComment(ui->editingtext->codeEditor());
    updateEditMenu();
}
