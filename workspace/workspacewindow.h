#pragma once

#include "workspace/panetable.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

struct DocumentText;
class DocumentRecovery;
class EverydayEditing;
class FindDialog;
class QFileDialog;
class QMenu;
class RecentDocuments;
class TextPane;

namespace Ui {
class TKYVProgram;
}

// The workspace window: editing pane, seven reference panes, tab strip and menus. Its name,
// and the names of its controls, menu items and handlers, are fixed: tests and the window's
// layout find them by these names.
//
// The handlers of the menus stay here; what the editing pane has gained besides (everyday
// editing, the class knowledge, the language commands, recovery copies, recent documents,
// file drops) are objects of their own, made and wired in the constructor. Every control and
// service has an object name, by which tests find it.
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
    // File, Open Recent, Clear: empties the list of the documents opened or saved last.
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
    // Control name of the reference pane that Find Next searches; empty at start.
    const QString& searchTarget() const { return m_searchTarget; }

    // Help menu
    void Help2Click();
    void About1Click();

    // Pane lookup from the pane table.
    TextPane* paneOf(const PaneRow& row) const;
    TextPane* paneByTabIndex(int tab) const;
    TextPane* paneByName(const QString& control) const;

    // Brings a reference pane forward as the Search menu does, with the name at `position`
    // of its text selected (look-up of a class that a list names).
    void showListEntry(int list, int position, int length);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Sets the outer size of the window (frame included where the window system reports
    // one).
    void setOuterSize(const QSize& size);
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
    // Where Open and Save As start: the document's folder, else the folder of the document
    // opened or saved last (the recent files, kept between runs); empty when there is none,
    // and the dialog stays where it was.
    QString fileDialogFolder() const;

    // The Edit menu's items greyed and enabled as the focus, the selection and the text
    // change (workspace/editmenu.cpp).
    void setUpEditMenu();
    // Enables the Edit menu's items that can act now, and greys the others. `askClipboard`:
    // Paste also asks whether the clipboard holds text, which may take a moment.
    void updateEditMenu(bool askClipboard = false);
    // The pane the Edit menu acts on: the one of the eight that last had the focus.
    TextPane* editTarget() const;
    // Puts the Edit menu's commands on the text into the editing pane's pop-up menu, below
    // its own items: they act on the editing pane, greyed as in the Edit menu.
    void addEditItemsTo(QMenu* popup);

    std::unique_ptr<Ui::TKYVProgram> ui;
    QFileDialog* OpenDialog1 = nullptr; // open dialog of the File menu
    QFileDialog* SaveDialog1 = nullptr; // save dialog of the File menu
    FindDialog* FindDialog1 = nullptr;  // find dialog of the Search menu
    EverydayEditing* m_editing = nullptr;
    DocumentRecovery* m_recovery = nullptr;
    RecentDocuments* m_recentDocuments = nullptr;

    // Control name of the reference pane that Find Next searches; empty at start.
    QString m_searchTarget;
    std::array<QMenu*, kPaneCount> m_popups{};
    // The outer size asked for; the frame is known only once the window is shown.
    std::optional<QSize> m_outerSize;
    // The pane of the eight that last had the focus.
    QPointer<TextPane> m_editTarget;
};
