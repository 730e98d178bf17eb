#pragma once

#include "ui_workspacewindow.h"
#include "workspace/panetable.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>

class ByteFingerprint;
class QAction;
class CodeChecks;
class EditorClassIndex;
struct DocumentText;
class FindBar;
class FindDialog;
class GoToLineDialog;
class QFileDialog;
class QMenu;
class RecentFiles;
class RecoveryStore;
class ReferenceListReader;
class TextPane;

// The workspace window: editing pane, seven reference panes, tab strip and menus. Its name,
// and the names of its controls, menu items and handlers, are fixed: tests and the window's
// layout find them by these names.
class TKYVProgram : public QMainWindow {
    Q_OBJECT
public:
    explicit TKYVProgram(QWidget* parent = nullptr);
    ~TKYVProgram() override;

    // Creation handler: the start-up loading.
    void FormCreate();

    // File menu
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit2Click();
    // Reads a document into the editing pane as Open does, and makes `path` the current
    // document path. Throws when the file cannot be read; the pane is unchanged then.
    void openDocument(const QString& path);

    // File, Open Recent: opens one of the documents opened or saved last, or empties the
    // list (workspace/recentdocuments.cpp).
    void openRecent(const QString& path);
    void ClearRecent1Click();

    // Edit menu (workspace/editmenu.cpp). Undo, Redo, Cut, Paste and Toggle Comment act on
    // the editing pane, and only while it is the pane with the focus; Copy and Select All on
    // the pane with the focus, a reference pane too; the rest on the editing pane wherever
    // the focus is.
    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void Replace1Click();
    void GoToLine1Click();
    void ToggleComment1Click();
    // Enables the Edit menu's items that can act now, and greys the others. `askClipboard`:
    // Paste also asks whether the clipboard holds text, which may take a moment.
    void updateEditMenu(bool askClipboard = false);
    // The pane the Edit menu acts on: the one of the eight that last had the focus.
    TextPane* editTarget() const;
    // Puts the Edit menu's commands on the text into the editing pane's pop-up menu, below
    // its own items: they act on the editing pane, greyed as in the Edit menu.
    void addEditItemsTo(QMenu* popup);

    // Tools menu
    void Checkinclasses1Click();
    void Preferences1Click();

    // Windows menu and tab strip
    void PageControl1Change();
    void Ammoclasses1Click();
    void WeaponClasses1Click();
    void Highvehicleclasses1Click();
    void Landvehicleclasses1Click();
    void AirClasses1Click();
    void Seaclasses1Click();
    void MiscobjectsClasses1Click();
    void EditingWindow1Click();
    void ResetAllWindows1Click();

    // Pop-up menus of the panes
    void Movethiswindow2Click();
    void Movethiswindow3Click();
    void Movethiswindow4Click();
    void Movethiswindow5Click();
    void Movethiswindow6Click();
    void Movethiswindow7Click();
    void Movethiswindow1Click();
    void Movethewindow1Click();
    void Stopmovingthiswindow2Click();
    void Stopmovingthiswindow3Click();
    void Stopmovingthiswindow4Click();
    void Stopmovingthiswindow5Click();
    void Stopmovingthiswindow6Click();
    void Stopmovingthiswindow7Click();
    void Stopmovingthiswindow1Click();
    void Stopmovingthewindow1Click();

    // Search menu and find dialog
    void Ammo1Click();
    void Findweaponclick();
    void findhighClick();
    void FindLandClick();
    void FindAirClick();
    void FindSeaClick();
    void FindMiscClick();
    void FindDialog1Find();

    // Help menu
    void Help2Click();
    void About1Click();

    // Pane lookup from the pane table.
    TextPane* paneOf(const PaneRow& row) const;
    TextPane* paneByTabIndex(int tab) const;
    TextPane* paneByName(const QString& control) const;

    // Sets the outer size of the window (frame included where the window system reports
    // one).
    void setOuterSize(const QSize& size);

    // Recovery copies of the editing pane's unsaved text (workspace/recovery.cpp).
    void setUpRecovery();
    // The editing pane's text as a save writes it: its encoding, CR LF line ends.
    QByteArray documentBytes() const;
    // The editing pane knows the game's classes: the class index, completion and look-up
    // (workspace/classknowledge.cpp).
    void setUpClassKnowledge();
    // Brings a reference pane forward as the Search menu does, with the name at `position`
    // of its text selected.
    void showListEntry(int list, int position, int length);
    // The commands of the config language: the mend of the fault at the caret (Ctrl+., and
    // in the editing pane's pop-up menu) and Go to class (Ctrl+Shift+O).
    void setUpLanguageCommands();
    void QuickFix1Click();
    // As `menu` opens, Quick Fix names the mend at the caret, or is greyed when there is none.
    void nameQuickFixIn(QMenu* menu);
    void GoToClass1Click();

    // The editing pane as an everyday editor: a fixed-width font, line numbers, the find
    // bar, indentation and the Edit menu (workspace/editmenu.cpp).
    void setUpEditing();
    // The documents opened or saved last, File, Open Recent (workspace/recentdocuments.cpp).
    void setUpRecentFiles();
    // A document was opened from or saved to `path`: it goes first in the recent files.
    void noteRecentFile(const QString& path);
    // A file dropped on the window opens as File, Open opens it (workspace/filedrop.cpp).
    void setUpFileDrop();

    // The editing pane's text is about to be replaced: a copy is kept if it is unsaved.
    void discardingText();
    // The editing pane holds what was just loaded or saved.
    void textIsClean();
    // The same, after a save that wrote bytes of this fingerprint.
    void textIsSaved(const ByteFingerprint& written);

    Ui::TKYVProgram ui;
    QFileDialog* OpenDialog1 = nullptr;            // open dialog of the File menu
    QFileDialog* SaveDialog1 = nullptr;            // save dialog of the File menu
    FindDialog* FindDialog1 = nullptr;             // find dialog of the Search menu
    RecoveryStore* recovery = nullptr;             // recovery copies of unsaved text
    EditorClassIndex* classIndex = nullptr;        // the classes the editing pane knows
    ReferenceListReader* referenceLists = nullptr; // reads the reference panes into it
    CodeChecks* codeChecks = nullptr;              // marks the document's faults
    QAction* QuickFix1 = nullptr;                  // mends the fault at the caret
    QAction* GoToClass1 = nullptr;                 // goes to a class of the document
    FindBar* findBar = nullptr;                    // find and replace in the document
    GoToLineDialog* goToLineDialog = nullptr;      // asks for a line to go to
    RecentFiles* recentFiles = nullptr;            // the documents opened or saved last

    // Control name of the reference pane that Find Next searches; empty at start.
    QString searchTarget;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyOuterSize();
    void wireMenus();
    void buildPopupMenus();

    // Puts a document read from `path` into the editing pane; `path` becomes the current
    // document path.
    void showDocument(const QString& path, const DocumentText& document);

    // Shared steps of the table-driven commands.
    void showPaneFromWindowsMenu(int tab);
    void setMoveMode(int tab, bool movable);
    void startSearch(int tab);
    // Selects a reference pane's tab and brings the pane to the front, its visibility
    // left as it is.
    void bringPaneForward(int tab);
    QString documentName() const;
    // Where Open and Save As start: the document's folder, else the folder of the document
    // opened or saved last (the recent files, kept between runs); empty when there is none,
    // and the dialog stays where it was.
    QString fileDialogFolder();
    // Makes the editing pane visible where it is, should its floating window be closed.
    void showEditingPane();
    void fillOpenRecentMenu();

    std::array<QMenu*, kPaneCount> m_popups{};
    // The outer size asked for; the frame is known only once the window is shown.
    std::optional<QSize> m_outerSize;
    // The pane of the eight that last had the focus.
    QPointer<TextPane> m_editTarget;
};
