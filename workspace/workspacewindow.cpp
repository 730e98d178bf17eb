#include "workspace/workspacewindow.h"

#include "platform/editor/configlexer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/textpane.h"
#include "platform/widgets/dialogcompletions.h"
#include "platform/widgets/finddialog.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/tabstrip.h"
#include "platform/widgets/windowframe.h"
#include "shell/application.h"
#include "ui_workspacewindow.h"
#include "windows/aboutwindow.h"
#include "windows/helpwindow.h"
#include "windows/preferenceswindow.h"
#include "workspace/classknowledge.h"
#include "workspace/documentrecovery.h"
#include "workspace/everydayediting.h"
#include "workspace/filedrop.h"
#include "workspace/helpkey.h"
#include "workspace/languagecommands.h"
#include "workspace/recentdocuments.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <Qsci/qsciscintilla.h>

namespace {

// The file dialogs' filter as caption and pattern pairs.
const QString kFileFilter =
    QStringLiteral("Config Cpp Files (*.cpp)|*.cpp|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// Name filters that show each caption as it stands while matching its pattern. "*.*"
// stands for every file, as its caption says, also for names without a dot.
QStringList nameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern =
            parts[i + 1] == QLatin1String("*.*") ? QStringLiteral("*") : parts[i + 1];
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], pattern));
    }
    return filters;
}

QFileDialog* makeFileDialog(QWidget* parent, const char* name, const QString& title,
                            QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // The captions are shown without the dialog's own pattern suffix.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(nameFiltersOf(kFileFilter));
    dialog->setDefaultSuffix(QStringLiteral("cpp"));
    closeCompletionsWithDialog(dialog);
    return dialog;
}

} // namespace

TKYVProgram::TKYVProgram(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TKYVProgram>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("KYVProgram"));

    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    // Client area of 778 x 536 below the menu bar. The desktop may make the window larger,
    // never smaller than the size the program gives it: nothing then lies over anything.
    resize(778, 536 + menuBar()->sizeHint().height());
    setMinimumSize(size());
    move(191, 146);

    PlainTextPane* editing = ui->editingtext;
    // The config language coloured, for documents small enough to colour at once.
    editing->setSyntaxLexer(new ConfigLexer);
    editing->setText(QStringLiteral("editingtext"));
    // Before the class knowledge: a change of the pane's font sets the lexer again, and with
    // it the editor's settings that completion makes its own.
    m_editing = new EverydayEditing(editing, this);
    setUpEditMenu();
    m_recovery = new DocumentRecovery(editing, ui->saveloadbox, this);
    QStringList listNames;
    QList<TextPane*> referencePanes;
    for (const PaneRow& row : kPaneTable) {
        if (!row.dataFile)
            continue;
        listNames.append(QString::fromLatin1(row.tabCaption));
        referencePanes.append(paneOf(row));
    }
    auto* knowledge = new ClassKnowledge(editing, referencePanes, listNames, ui->saveloadbox, this);
    connect(knowledge, &ClassKnowledge::listEntryAsked, this,
            [this](int list, int position, int length) {
                runGuarded([&] { showListEntry(list, position, length); });
            });
    for (const PaneRow& row : kPaneTable) {
        if (row.dataFile)
            paneOf(row)->setReadOnly(true);
        ui->PageControl1->addTab(QString::fromLatin1(row.tabCaption));
    }
    ui->PageControl1->setCurrentIndex(5); // "Sea", while the misc pane lies on top
    ui->centralwidget->setTabStrip(ui->PageControl1);
    ui->centralwidget->setFloatingPane(editing);
    QList<QWidget*> referenceWidgets;
    for (TextPane* pane : std::as_const(referencePanes))
        referenceWidgets.append(pane);
    ui->centralwidget->setReferencePanes(referenceWidgets);
    ui->Memo1->hide();
    ui->saveloadbox->hide();

    OpenDialog1 =
        makeFileDialog(this, "OpenDialog1", QStringLiteral("Open File"), QFileDialog::AcceptOpen);
    OpenDialog1->selectFile(QStringLiteral("Config"));
    SaveDialog1 =
        makeFileDialog(this, "SaveDialog1", QStringLiteral("Save File"), QFileDialog::AcceptSave);
    // Save As asks its own overwrite question.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    FindDialog1 = new FindDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));

    const auto open = [this](const QString& path) { openDocument(path); };
    m_recentDocuments = new RecentDocuments(ui->OpenRecent1, ui->ClearRecent1, open, this);
    new FileDrop(this, editing->codeEditor()->viewport(), open);
    buildPopupMenus();
    wireMenus();
    auto* commands = new LanguageCommands(editing, knowledge->checks(), this);
    commands->addTo(ui->Edit1, ui->GoToLine1, editing->popupMenu());
    // F1 in an open menu, the menu bar's or a pane's, shows the application help file.
    auto* helpKey = new HelpKey(this);
    for (QMenu* menu : ui->MainMenu1->findChildren<QMenu*>())
        helpKey->watch(menu);
    for (QMenu* menu : m_popups)
        helpKey->watch(menu);
    editing->setFocus();
}

TKYVProgram::~TKYVProgram() {
    // The application's notices of focus changes, which a floating pane closing with the
    // window still sends, find no half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
}

TextPane* TKYVProgram::paneOf(const PaneRow& row) const {
    return findChild<TextPane*>(QString::fromLatin1(row.control));
}

TextPane* TKYVProgram::paneByTabIndex(int tab) const {
    const PaneRow* row = paneByTab(tab);
    return row ? paneOf(*row) : nullptr;
}

TextPane* TKYVProgram::paneByName(const QString& control) const {
    const PaneRow* row = paneByControl(control.toLatin1().constData());
    return row ? paneOf(*row) : nullptr;
}

void TKYVProgram::setOuterSize(const QSize& size) {
    m_outerSize = size;
    applyOuterSize();
    // Give the client area its final size now, so that the editing pane's placement is
    // measured against it.
    const int menuHeight = menuBar()->sizeHint().height();
    ui->centralwidget->resize(width(), height() - menuHeight);
}

void TKYVProgram::applyOuterSize() {
    if (!m_outerSize)
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (size() == *m_outerSize - frame)
        return;
    ui->centralwidget->keepPaneOnNextResize();
    setMinimumSize(*m_outerSize - frame);
    ::setOuterSize(this, *m_outerSize);
}

void TKYVProgram::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Now that the window system has given the window its frame, make the outer size the
    // one asked for.
    applyOuterSize();
    m_outerSize.reset();
}

void TKYVProgram::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    m_recovery->windowClosing();
}

void TKYVProgram::buildPopupMenus() {
    for (const PaneRow& row : kPaneTable) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(row.popupMenu));
        menu->addAction(findChild<QAction*>(QString::fromLatin1(row.moveItem)));
        menu->addAction(findChild<QAction*>(QString::fromLatin1(row.stopItem)));
        if (paneOf(row) == ui->editingtext)
            addEditItemsTo(menu);
        m_popups[row.tab] = menu;
        paneOf(row)->setPopupMenu(menu);
    }
}

void TKYVProgram::wireMenus() {
    using Handler = void (TKYVProgram::*)();
    struct Wiring {
        QAction* action;
        Handler handler;
    };
    const Wiring wiring[] = {
        {ui->New1, &TKYVProgram::New1Click},
        {ui->Open1, &TKYVProgram::Open1Click},
        {ui->Save1, &TKYVProgram::Save1Click},
        {ui->SaveAs1, &TKYVProgram::SaveAs1Click},
        {ui->Exit2, &TKYVProgram::Exit2Click},
        {ui->ClearRecent1, &TKYVProgram::ClearRecent1Click},
        {ui->Undo1, &TKYVProgram::Undo1Click},
        {ui->Redo1, &TKYVProgram::Redo1Click},
        {ui->Cut1, &TKYVProgram::Cut1Click},
        {ui->Copy1, &TKYVProgram::Copy1Click},
        {ui->Paste1, &TKYVProgram::Paste1Click},
        {ui->SelectAll1, &TKYVProgram::SelectAll1Click},
        {ui->Find1, &TKYVProgram::Find1Click},
        {ui->FindNext1, &TKYVProgram::FindNext1Click},
        {ui->FindPrevious1, &TKYVProgram::FindPrevious1Click},
        {ui->Replace1, &TKYVProgram::Replace1Click},
        {ui->GoToLine1, &TKYVProgram::GoToLine1Click},
        {ui->ToggleComment1, &TKYVProgram::ToggleComment1Click},
        {ui->Checkinclasses1, &TKYVProgram::Checkinclasses1Click},
        {ui->Preferences1, &TKYVProgram::Preferences1Click},
        {ui->Ammoclasses1, &TKYVProgram::Ammoclasses1Click},
        {ui->WeaponClasses1, &TKYVProgram::WeaponClasses1Click},
        {ui->Highvehicleclasses1, &TKYVProgram::Highvehicleclasses1Click},
        {ui->Landvehicleclasses1, &TKYVProgram::Landvehicleclasses1Click},
        {ui->AirClasses1, &TKYVProgram::AirClasses1Click},
        {ui->Seaclasses1, &TKYVProgram::Seaclasses1Click},
        {ui->MiscobjectsClasses1, &TKYVProgram::MiscobjectsClasses1Click},
        {ui->EditingWindow1, &TKYVProgram::EditingWindow1Click},
        {ui->ResetAllWindows1, &TKYVProgram::ResetAllWindows1Click},
        {ui->Movethiswindow2, &TKYVProgram::Movethiswindow2Click},
        {ui->Movethiswindow3, &TKYVProgram::Movethiswindow3Click},
        {ui->Movethiswindow4, &TKYVProgram::Movethiswindow4Click},
        {ui->Movethiswindow5, &TKYVProgram::Movethiswindow5Click},
        {ui->Movethiswindow6, &TKYVProgram::Movethiswindow6Click},
        {ui->Movethiswindow7, &TKYVProgram::Movethiswindow7Click},
        {ui->Movethiswindow1, &TKYVProgram::Movethiswindow1Click},
        {ui->Movethewindow1, &TKYVProgram::Movethewindow1Click},
        {ui->Stopmovingthiswindow2, &TKYVProgram::Stopmovingthiswindow2Click},
        {ui->Stopmovingthiswindow3, &TKYVProgram::Stopmovingthiswindow3Click},
        {ui->Stopmovingthiswindow4, &TKYVProgram::Stopmovingthiswindow4Click},
        {ui->Stopmovingthiswindow5, &TKYVProgram::Stopmovingthiswindow5Click},
        {ui->Stopmovingthiswindow6, &TKYVProgram::Stopmovingthiswindow6Click},
        {ui->Stopmovingthiswindow7, &TKYVProgram::Stopmovingthiswindow7Click},
        {ui->Stopmovingthiswindow1, &TKYVProgram::Stopmovingthiswindow1Click},
        {ui->Stopmovingthewindow1, &TKYVProgram::Stopmovingthewindow1Click},
        {ui->Ammo1, &TKYVProgram::Ammo1Click},
        {ui->Weapons1, &TKYVProgram::Findweaponclick},
        {ui->findhigh, &TKYVProgram::findhighClick},
        {ui->findland, &TKYVProgram::FindLandClick},
        {ui->findair, &TKYVProgram::FindAirClick},
        {ui->findsea, &TKYVProgram::FindSeaClick},
        {ui->findmisc, &TKYVProgram::FindMiscClick},
        {ui->Help2, &TKYVProgram::Help2Click},
        {ui->About1, &TKYVProgram::About1Click},
    };
    // Undo, Redo and the clipboard's keys stay with the panes, which do the same themselves.
    const QList<QAction*> panesOwnKeys{ui->Undo1, ui->Redo1, ui->Cut1, ui->Copy1, ui->Paste1};
    QList<QKeySequence> shortcuts;
    for (const Wiring& w : wiring) {
        const Handler handler = w.handler;
        connect(w.action, &QAction::triggered, this,
                guarded([this, handler] { (this->*handler)(); }));
        if (!panesOwnKeys.contains(w.action))
            shortcuts.append(w.action->shortcuts());
    }
    for (const PaneRow& row : kPaneTable)
        paneOf(row)->setReservedShortcuts(shortcuts);

    connect(ui->PageControl1, &TabStrip::currentChanged, this,
            guarded([this] { PageControl1Change(); }));
    connect(FindDialog1, &FindDialog::find, this, guarded([this] { FindDialog1Find(); }));
}

// Table-driven commands: each named handler runs the shared step for its pane.
void TKYVProgram::Ammoclasses1Click() {
    showPaneFromWindowsMenu(0);
}
void TKYVProgram::WeaponClasses1Click() {
    showPaneFromWindowsMenu(1);
}
void TKYVProgram::Highvehicleclasses1Click() {
    showPaneFromWindowsMenu(2);
}
void TKYVProgram::Landvehicleclasses1Click() {
    showPaneFromWindowsMenu(3);
}
void TKYVProgram::AirClasses1Click() {
    showPaneFromWindowsMenu(4);
}
void TKYVProgram::Seaclasses1Click() {
    showPaneFromWindowsMenu(5);
}
void TKYVProgram::MiscobjectsClasses1Click() {
    showPaneFromWindowsMenu(6);
}
void TKYVProgram::EditingWindow1Click() {
    showPaneFromWindowsMenu(7);
}

void TKYVProgram::Movethiswindow2Click() {
    setMoveMode(0, true);
}
void TKYVProgram::Movethiswindow3Click() {
    setMoveMode(1, true);
}
void TKYVProgram::Movethiswindow4Click() {
    setMoveMode(2, true);
}
void TKYVProgram::Movethiswindow5Click() {
    setMoveMode(3, true);
}
void TKYVProgram::Movethiswindow6Click() {
    setMoveMode(4, true);
}
void TKYVProgram::Movethiswindow7Click() {
    setMoveMode(5, true);
}
void TKYVProgram::Movethiswindow1Click() {
    setMoveMode(6, true);
}
void TKYVProgram::Movethewindow1Click() {
    setMoveMode(7, true);
}
void TKYVProgram::Stopmovingthiswindow2Click() {
    setMoveMode(0, false);
}
void TKYVProgram::Stopmovingthiswindow3Click() {
    setMoveMode(1, false);
}
void TKYVProgram::Stopmovingthiswindow4Click() {
    setMoveMode(2, false);
}
void TKYVProgram::Stopmovingthiswindow5Click() {
    setMoveMode(3, false);
}
void TKYVProgram::Stopmovingthiswindow6Click() {
    setMoveMode(4, false);
}
void TKYVProgram::Stopmovingthiswindow7Click() {
    setMoveMode(5, false);
}
void TKYVProgram::Stopmovingthiswindow1Click() {
    setMoveMode(6, false);
}
void TKYVProgram::Stopmovingthewindow1Click() {
    setMoveMode(7, false);
}

void TKYVProgram::Ammo1Click() {
    startSearch(0);
}
void TKYVProgram::Findweaponclick() {
    startSearch(1);
}
void TKYVProgram::findhighClick() {
    startSearch(2);
}
void TKYVProgram::FindLandClick() {
    startSearch(3);
}
void TKYVProgram::FindAirClick() {
    startSearch(4);
}
void TKYVProgram::FindSeaClick() {
    startSearch(5);
}
void TKYVProgram::FindMiscClick() {
    startSearch(6);
}

// Secondary windows: showing a visible window leaves it where it is in the stacking order.
void TKYVProgram::Preferences1Click() {
    Form5->setVisible(true);
}
void TKYVProgram::Help2Click() {
    Form2->setVisible(true);
}
void TKYVProgram::About1Click() {
    Form1->setVisible(true);
}
