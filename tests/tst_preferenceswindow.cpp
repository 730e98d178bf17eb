// The Preferences window: its controls, the folder and file lists with the preview, the
// file-type choice, and SAVE! writing the preferences file.

#include "modalanswerer.h"
#include "platform/richtext/richtextpane.h"
#include "platform/widgets/filebrowsing.h"
#include "platform/widgets/picturebox.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windows/preferenceswindow.h"
#include "workspace/workspacewindow.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The text of the file name box before anything is chosen or typed. The save() row "hint sentence
// untouched" spells the same sentence out as bytes, so the two must change together.
const QString kHint =
    QStringLiteral("Type TEMPLATE as the filename in this box to load the default template!");

// A working folder with a few files of every kind the lists meet.
void writeFolder(const TestEnvironment& env) {
    // The CR LF in these files matters to keyboardSelectionPreviews(), which expects the preview
    // to show "classes" with a plain line feed.
    for (const char* name :
         {"ammos.kyv", "weps.kyv", "highs.kyv", "lands.kyv", "airs.kyv", "ships.kyv", "miscs.kyv"})
        env.writeFile(QString::fromLatin1(name), "classes\r\n");
    env.writeFile(QStringLiteral("template.kyv"), "class A {};\r\n");
    env.writeFile(QStringLiteral("helpfiledoc.rtf"), "help");
    // The two extensions differ in case, so that the "*.cpp" choice is seen to match without
    // regard to it.
    env.writeFile(QStringLiteral("Mine.cpp"), "class Mine {};\r\n");
    env.writeFile(QStringLiteral("OTHER.CPP"), "class Other {};\r\n");
    env.writeFile(QStringLiteral("noextension"), "plain words");
    // Hidden entries, this file and the folder below, must stay out of the lists.
    env.writeFile(QStringLiteral(".hidden.cpp"), "hidden");
    env.writeFile(QStringLiteral("notes.rtf"), "{\\rtf1\\ansi Plain and {\\b bold} words.\\par}");
    // "sub" is the folder the tests open, and "deeper" is there to appear as its subfolder once it
    // is open.
    QVERIFY(QDir(env.workDir()).mkpath(QStringLiteral("sub/deeper")));
    QVERIFY(QDir(env.workDir()).mkpath(QStringLiteral(".hiddenfolder")));
    env.writeFile(QStringLiteral("sub/inside.cpp"), "class Inside {};");
}

// The order is alphabetical with case ignored, which puts "Mine.cpp" between "lands.kyv" and
// "miscs.kyv". Folders and hidden files are left out. A new visible file in writeFolder() needs an
// entry here too.
const QStringList kListedAtStart{"airs.kyv",  "ammos.kyv", "helpfiledoc.rtf", "highs.kyv",
                                 "lands.kyv", "Mine.cpp",  "miscs.kyv",       "noextension",
                                 "notes.rtf", "OTHER.CPP", "ships.kyv",       "template.kyv",
                                 "weps.kyv"};

// Starts the program as main() does, with preferences that load the template.
void start(const TestEnvironment& env) {
    // Must come before the windows are created, so that start-up finds a readable file and shows
    // no box; several tests check that none appeared.
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    // A failed QVERIFY in a helper ends the helper alone: the test is marked as failed but carries
    // on with its next statement.
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

// Tools, "Preferences".
void showPreferences() {
    // Triggers the action by its object name, so the window opens by the same path as from the
    // menu.
    KYVProgram->findChild<QAction*>(QStringLiteral("Preferences1"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
}

// Keeps the row order, so a comparison with the result checks the sorting as well as the names.
QStringList listed(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Returns null when the name is not listed; clickItem() turns that into a test failure.
QListWidgetItem* fileItem(const QString& name) {
    const QList<QListWidgetItem*> found = Form5->ui.FileListBox1->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Compares the full path kept with the entry and not its caption. Null means that the folder is
// not in the list, which some tests expect.
QListWidgetItem* folderItem(const QString& folder) {
    const FolderTree* tree = Form5->ui.DirectoryListBox1;
    for (int i = 0; i < tree->count(); ++i)
        if (FolderTree::entryFolder(tree->item(i)) == folder)
            return tree->item(i);
    return nullptr;
}

void clickItem(QListWidget* list, QListWidgetItem* item, bool twice = false) {
    QVERIFY(item);
    // visualItemRect() is in viewport coordinates, so a single click goes to the viewport as it
    // stands, while a double click has to map the point to the window first.
    const QPoint at = list->visualItemRect(item).center();
    if (twice) // through the window, so that the press, release, press and release make
               // a double click as they would from the mouse
        QTest::mouseDClick(list->window()->windowHandle(), Qt::LeftButton, {},
                           list->viewport()->mapTo(list->window(), at));
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void clickFile(const QString& name) {
    clickItem(Form5->ui.FileListBox1, fileItem(name));
}

// Resolves symbolic links, so two spellings of one folder compare equal, for example when the
// temporary folder is reached through a link. A path that does not exist gives an empty string.
QString canonical(const QString& path) {
    return QDir(path).canonicalPath();
}

} // namespace

// The tests drive the real windows through the globals KYVProgram and Form5. A test makes its
// environment, fills the folder, sets up the ModalAnswerer before start-up so that boxes shown
// then are recorded too, and then starts the program and opens the window. The order matters, as
// the lists read the folder and start-up reads the preferences file.
class PreferencesWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failure, so the
    // next start() can build a new set of windows.
    void cleanup() { destroyWindowSet(); }

    void controls_data();
    void controls();
    void initialState();
    void listingAndFileTypeChoice();
    void clickPreviewsAndCopiesPath_data();
    void clickPreviewsAndCopiesPath();
    void keyboardSelectionPreviews();
    void openingFolderKeepsPreviewAndBox_data();
    void openingFolderKeepsPreviewAndBox();
    void singleClickOnlyHighlights();
    void vanishedOrHugeChangesNothing();
    void driveChoiceFollowsFolder();
    void save_data();
    void save();
    void failingSaveLeavesWindowOpen();
    void closeBoxHidesWithoutSavingAndKeepsChoices();
};

// An empty text means different things by control: a line edit would have to be empty, while a
// combo box row with no text skips the text check.
void PreferencesWindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("Image1") << "Image1" << QRect(0, 0, 629, 417) << QString();
    QTest::newRow("Label1") << "Label1" << QRect(0, 0, 100, 20) << "Screen size:";
    QTest::newRow("Label2") << "Label2" << QRect(0, 24, 199, 20) << "Default file to start with: ";
    QTest::newRow("Label3") << "Label3" << QRect(308, 24, 67, 20) << "Preview:";
    QTest::newRow("Label4") << "Label4" << QRect(0, 396, 79, 20) << "Filename:";
    // QRect keeps a height of -1 as given, so controls() can recognise it and leave the height
    // unchecked.
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(100, 0, 145, -1) << QString();
    QTest::newRow("DirectoryListBox1")
        << "DirectoryListBox1" << QRect(0, 44, 145, 321) << QString();
    QTest::newRow("FileListBox1") << "FileListBox1" << QRect(156, 44, 145, 321) << QString();
    QTest::newRow("DriveComboBox1") << "DriveComboBox1" << QRect(0, 372, 145, -1) << QString();
    QTest::newRow("FilterComboBox1")
        << "FilterComboBox1" << QRect(156, 372, 145, -1) << "Config.cpp files (*.cpp)";
    QTest::newRow("RichEdit1") << "RichEdit1" << QRect(308, 44, 317, 349) << QString();
    QTest::newRow("Edit1") << "Edit1" << QRect(80, 396, 445, 21) << kHint;
    QTest::newRow("Button1") << "Button1" << QRect(528, 396, 99, 21) << "SAVE!";
}

// Every control by name, at its place, with its text; a height of -1 is the control's own.
void PreferencesWindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();

    QCOMPARE(Form5->windowTitle(), QStringLiteral("Your Wendrake Preferences."));
    // frameGeometry() includes the window frame, so 637 by 445 is the outer size, while the
    // control positions count from the inner area.
    QCOMPARE(Form5->frameGeometry(), QRect(226, 181, 637, 445));
    auto* control = Form5->findChild<QWidget*>(name);
    QVERIFY(control);
    // findChild() also searches nested widgets, so the parent is checked to make sure that pos()
    // is relative to the window itself.
    QCOMPARE(control->parentWidget(), Form5);
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->width(), geometry.width());
    if (geometry.height() >= 0)
        QCOMPARE(control->height(), geometry.height());

    // The text check depends on the kind of control. A control that matches none of these branches
    // has just its name, parent and geometry checked.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 16);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(!label->autoFillBackground()); // the picture shows through
        // The caption fits its place.
        QVERIFY2(label->fontMetrics().horizontalAdvance(text.trimmed()) <= label->width(),
                 qPrintable(label->font().family()));
        // Drawn above the background picture.
        QVERIFY(Form5->children().indexOf(label) > Form5->children().indexOf(Form5->ui.Image1));
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(edit->text(), text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && !text.isEmpty()) {
        // Of the combo box rows, FilterComboBox1 is the one that carries a text.
        QCOMPARE(combo->currentText(), text);
    }
    QVERIFY(answerer.seen.isEmpty());
}

void PreferencesWindowTest::initialState() {
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();
    const Ui::TForm5& ui = Form5->ui;

    // The background: the 800 x 590 picture, drawn unscaled and clipped.
    QCOMPARE(ui.Image1->image().size(), QSize(800, 590));
    // Both sides are converted to one pixel format, since images that differ in format do not
    // compare equal even when they look alike. The copy takes the top left 629 x 417 part, the
    // size of the control.
    QCOMPARE(ui.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32),
             ui.Image1->image().copy(0, 0, 629, 417).convertToFormat(QImage::Format_RGB32));

    // Size choice: three items, nothing chosen, empty field.
    QVERIFY(ui.ComboBox1->isEditable());
    QCOMPARE(ui.ComboBox1->count(), 3);
    QCOMPARE(ui.ComboBox1->itemText(0), QStringLiteral("640x480"));
    QCOMPARE(ui.ComboBox1->itemText(1), QStringLiteral("800x600"));
    QCOMPARE(ui.ComboBox1->itemText(2), QStringLiteral("1024x768"));
    // An editable combo box can have no current item, and -1 is also what the saved file holds in
    // that case.
    QCOMPARE(ui.ComboBox1->currentIndex(), -1);
    QVERIFY(ui.ComboBox1->currentText().isEmpty());

    // File-type choice: the two entries, the first one shown.
    QCOMPARE(ui.FilterComboBox1->count(), 2);
    QCOMPARE(ui.FilterComboBox1->itemText(1), QStringLiteral("All files (*.*)"));

    // The folder list at the working directory, with its visible subfolders.
    QCOMPARE(canonical(ui.DirectoryListBox1->folder()), canonical(env.workDir()));
    QVERIFY(folderItem(ui.DirectoryListBox1->folder() + QStringLiteral("/sub")));
    QVERIFY(!folderItem(ui.DirectoryListBox1->folder() + QStringLiteral("/.hiddenfolder")));
    // The list also holds the root, so the user can go up as well as down.
    QVERIFY(folderItem(QStringLiteral("/")));

    QVERIFY(ui.RichEdit1->isReadOnly());
    QVERIFY(ui.RichEdit1->text().isEmpty());
    QCOMPARE(ui.Edit1->text(), kHint);
    QVERIFY(ui.FileListBox1->selectedItems().isEmpty());
}

// At first the list holds every ordinary file although the choice shows "*.cpp"; only a
// change of the choice sets the pattern.
void PreferencesWindowTest::listingAndFileTypeChoice() {
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    // Written after the windows were created but before this one is shown. The expected list
    // contains it, so the files have to be read again after start-up.
    env.writeFile(QStringLiteral("later.txt"), "written after start-up");
    showPreferences();
    FileList* files = Form5->ui.FileListBox1;
    FileTypeChoice* choice = Form5->ui.FilterComboBox1;

    QStringList expected = kListedAtStart;
    // "later" sorts straight after "lands", because t follows n in the third letter.
    expected.insert(expected.indexOf(QStringLiteral("lands.kyv")) + 1, QStringLiteral("later.txt"));
    QCOMPARE(listed(files), expected);

    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Down); // "All files (*.*)"
    QCOMPARE(choice->currentIndex(), 1);
    // The list is unchanged, "noextension" included: "*.*" matches names without a dot too.
    QCOMPARE(listed(files), expected);
    QTest::keyClick(choice, Qt::Key_Up); // "Config.cpp files (*.cpp)" again
    // The choice is back at its first entry, but this time by a change, so the pattern is applied
    // and 13 of the 14 files no longer decide the list; the two .cpp names remain.
    QCOMPARE(listed(files), (QStringList{"Mine.cpp", "OTHER.CPP"}));

    // The pattern stays with the list when another folder opens.
    QVERIFY(Form5->ui.DirectoryListBox1->openFolder(env.path(QStringLiteral("sub"))));
    QCOMPARE(listed(files), QStringList{"inside.cpp"});
}

// The previews are given with plain line feeds although "Mine.cpp" holds CR LF, and the RTF row
// expects the words without their control codes.
void PreferencesWindowTest::clickPreviewsAndCopiesPath_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("preview");
    QTest::newRow("plain") << "Mine.cpp"
                           << "class Mine {};\n";
    QTest::newRow("no extension") << "noextension"
                                  << "plain words";
    QTest::newRow("rtf formatted") << "notes.rtf"
                                   << "Plain and bold words.\n";
}

void PreferencesWindowTest::clickPreviewsAndCopiesPath() {
    QFETCH(QString, file);
    QFETCH(QString, preview);
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();

    // Another file in between: each load replaces what the preview showed.
    clickFile(file);
    // Selecting another file makes the last click a real change of selection, so the file is
    // loaded a second time over other content.
    clickFile(QStringLiteral("template.kyv"));
    clickFile(file);
    RichTextPane* pane = Form5->ui.RichEdit1;
    // Trimmed on both sides, so a closing line break in the pane does not decide the result.
    QCOMPARE(pane->text().trimmed(), preview.trimmed());
    const QString path = Form5->ui.Edit1->text();
    // The box joins the list's own folder text and the name; the next check ties that folder to
    // the working folder.
    QCOMPARE(path, Form5->ui.FileListBox1->folder() + QLatin1Char('/') + file);
    QCOMPARE(canonical(QFileInfo(path).path()), canonical(env.workDir()));
    if (file.endsWith(QLatin1String(".rtf"))) {
        QTextCursor cursor(pane->document());
        // charFormat() describes the character before the cursor, hence the + 1. In "Plain and
        // bold words." the word starts at 10, so position 11 gives the format of its "b".
        cursor.setPosition(pane->text().indexOf(QStringLiteral("bold")) + 1);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    }
    QVERIFY(answerer.seen.isEmpty());
}

// Moving the selection by key must have the same effect as a click: "miscs.kyv" is the row below
// "Mine.cpp".
void PreferencesWindowTest::keyboardSelectionPreviews() {
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();
    FileList* files = Form5->ui.FileListBox1;
    clickFile(QStringLiteral("Mine.cpp"));
    QTest::keyClick(files, Qt::Key_Down); // miscs.kyv
    QCOMPARE(Form5->ui.Edit1->text(), files->folder() + QStringLiteral("/miscs.kyv"));
    QCOMPARE(Form5->ui.RichEdit1->text(), QStringLiteral("classes\n"));
}

void PreferencesWindowTest::openingFolderKeepsPreviewAndBox_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("double click") << false;
    QTest::newRow("Enter") << true;
}

// Opening another folder rebuilds the file list with nothing selected; the preview and
// the file name box keep what they showed.
void PreferencesWindowTest::openingFolderKeepsPreviewAndBox() {
    QFETCH(bool, byEnter);
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();
    clickFile(QStringLiteral("Mine.cpp"));
    const QString path = Form5->ui.Edit1->text();

    FolderTree* tree = Form5->ui.DirectoryListBox1;
    QListWidgetItem* sub = folderItem(tree->folder() + QStringLiteral("/sub"));
    // Enter acts on the current entry, so a single click has to highlight the folder first; a
    // double click does both at once.
    if (byEnter) {
        clickItem(tree, sub);
        QTest::keyClick(tree, Qt::Key_Return);
    } else {
        clickItem(tree, sub, true);
    }
    // Opening a folder also changes the current directory of the whole process, not just the
    // lists.
    QCOMPARE(canonical(QDir::currentPath()), canonical(env.path(QStringLiteral("sub"))));
    QCOMPARE(canonical(tree->folder()), canonical(env.path(QStringLiteral("sub"))));
    QCOMPARE(listed(Form5->ui.FileListBox1), QStringList{"inside.cpp"});
    QVERIFY(Form5->ui.FileListBox1->selectedItems().isEmpty());
    // The entries are looked up afresh after the opening, as the list now shows the subfolders of
    // "sub".
    QVERIFY(folderItem(tree->folder() + QStringLiteral("/deeper")));
    QCOMPARE(Form5->ui.Edit1->text(), path);
    QCOMPARE(Form5->ui.RichEdit1->text(), QStringLiteral("class Mine {};\n"));

    // The working directory stays after the window is hidden; a file chosen now has the
    // new folder's path.
    Form5->hide();
    QCOMPARE(canonical(QDir::currentPath()), canonical(env.path(QStringLiteral("sub"))));
    showPreferences();
    clickFile(QStringLiteral("inside.cpp"));
    // The box takes a new path once a file is chosen in the new folder, even after the window was
    // hidden and shown again.
    QCOMPARE(Form5->ui.Edit1->text(), tree->folder() + QStringLiteral("/inside.cpp"));
    QVERIFY(answerer.seen.isEmpty());
}

void PreferencesWindowTest::singleClickOnlyHighlights() {
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();
    FolderTree* tree = Form5->ui.DirectoryListBox1;
    const QString before = tree->folder();
    QListWidgetItem* sub = folderItem(before + QStringLiteral("/sub"));
    clickItem(tree, sub);
    // The highlight moves to "sub", while the open folder, the current directory and the file list
    // stay as they were.
    QCOMPARE(tree->currentItem(), sub);
    QCOMPARE(tree->folder(), before);
    QCOMPARE(canonical(QDir::currentPath()), canonical(env.workDir()));
    QCOMPARE(listed(Form5->ui.FileListBox1), kListedAtStart);
}

// A file or folder that went away after the lists were built, or a file too large to
// preview: nothing is reported and nothing breaks.
void PreferencesWindowTest::vanishedOrHugeChangesNothing() {
    TestEnvironment env;
    writeFolder(env);
    QFile huge(env.path(QStringLiteral("huge.bin")));
    // resize() gives the file its length of 33 MiB, 34603008 bytes, without writing any data. It
    // is made before start-up so that the list contains it.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(33 * 1024 * 1024));
    huge.close();
    ModalAnswerer answerer;
    start(env);
    showPreferences();
    // Gives the box and the preview a known content, against which the failed steps below are
    // compared.
    clickFile(QStringLiteral("Mine.cpp"));
    const QString path = Form5->ui.Edit1->text();

    clickFile(QStringLiteral("huge.bin"));
    // The box keeps the old path as well, so preview and path stay a matching pair when a load
    // does not happen.
    QCOMPARE(Form5->ui.Edit1->text(), path);
    QCOMPARE(Form5->ui.RichEdit1->text(), QStringLiteral("class Mine {};\n"));

    // Removed behind the list's back: the row must still be there, or clickFile() would fail for
    // want of an item.
    QVERIFY(QFile::remove(env.path(QStringLiteral("noextension"))));
    clickFile(QStringLiteral("noextension"));
    QCOMPARE(Form5->ui.Edit1->text(), path);
    QCOMPARE(Form5->ui.RichEdit1->text(), QStringLiteral("class Mine {};\n"));

    FolderTree* tree = Form5->ui.DirectoryListBox1;
    const QString folder = tree->folder();
    // Fetched while the folder still exists, so that the double click lands on an entry whose
    // folder is gone.
    QListWidgetItem* sub = folderItem(folder + QStringLiteral("/sub"));
    QVERIFY(QDir(env.path(QStringLiteral("sub"))).removeRecursively());
    clickItem(tree, sub, true);
    // A failed opening leaves both the open folder and the current directory where they were.
    QCOMPARE(tree->folder(), folder);
    QCOMPARE(canonical(QDir::currentPath()), canonical(env.workDir()));
    QVERIFY(!folderItem(folder + QStringLiteral("/sub"))); // the list shows the disk again
    QCOMPARE(Form5->ui.Edit1->text(), path);
    QVERIFY(answerer.seen.isEmpty());
}

// The drive choice follows the folder list; choosing a drive opens the folder last open
// on it.
void PreferencesWindowTest::driveChoiceFollowsFolder() {
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    showPreferences();
    DriveChoice* drives = Form5->ui.DriveComboBox1;
    FolderTree* tree = Form5->ui.DirectoryListBox1;
    QVERIFY(drives->findText(QStringLiteral("/")) >= 0);
    // driveOf() gives the text under which the choice lists the drive holding a folder.
    QCOMPARE(drives->currentText(), drives->driveOf(tree->folder()));

    const QString sub = tree->folder() + QStringLiteral("/sub");
    QVERIFY(tree->openFolder(QStringLiteral("/")));
    QCOMPARE(drives->currentText(), QStringLiteral("/"));
    // Going to "sub" and back to the root makes "sub" the last folder open on its drive, provided
    // that this drive is not the root itself.
    QVERIFY(tree->openFolder(sub));
    QVERIFY(tree->openFolder(QStringLiteral("/")));
    // The expected names come straight from the disk with the list's own rules: plain files, none
    // hidden, sorted with case ignored.
    QCOMPARE(listed(Form5->ui.FileListBox1),
             QDir(QStringLiteral("/")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));

    // Choosing the drive holding the test folder goes back to that folder.
    const QString drive = drives->driveOf(sub);
    drives->setFocus();
    // The signal is emitted by hand because setting the index from code does not emit activated(),
    // which stands for a choice by the user.
    emit drives->activated(drives->findText(drive));
    // If the test folder lies on the root file system, both folders share one drive, and the root
    // was opened last.
    if (drive == QLatin1String("/"))
        QCOMPARE(tree->folder(), QStringLiteral("/")); // the last folder there is the root
    else
        QCOMPARE(tree->folder(), sub);
    QCOMPARE(canonical(QDir::currentPath()), canonical(tree->folder()));
}

void PreferencesWindowTest::save_data() {
    QTest::addColumn<QString>("typedSize");   // typed into the size field, completed inline
    QTest::addColumn<int>("pickedSize");      // picked from the list; -1: none
    QTest::addColumn<QString>("file");        // clicked in the file list; empty: none
    QTest::addColumn<QString>("typedEntry");  // typed over the file name box; empty: none
    QTest::addColumn<QByteArray>("expected"); // "<path>" stands for the clicked file's path

    QTest::newRow("800x600 picked and a file")
        << QString() << 1 << "Mine.cpp" << QString() << QByteArray("1\r\n<path>");
    QTest::newRow("800x600 completed from 8 and a file")
        << "8" << -1 << "Mine.cpp" << QString() << QByteArray("1\r\n<path>");
    QTest::newRow("hint sentence untouched")
        << QString() << 2 << QString() << QString()
        << QByteArray("2\r\nType TEMPLATE as the filename in this box to load the default "
                      "template!");
    QTest::newRow("keyword") << "6" << -1 << QString() << "TEMPLATE" << QByteArray("0\r\nTEMPLATE");
    QTest::newRow("lower-case keyword written as typed")
        << QString() << 0 << QString() << "template" << QByteArray("0\r\ntemplate");
    QTest::newRow("no size chosen")
        << QString() << -1 << QString() << "TEMPLATE" << QByteArray("-1\r\nTEMPLATE");
    // No item starts with "9", so nothing is completed and the size counts as not chosen.
    QTest::newRow("text that is no item")
        << "9" << -1 << QString() << "TEMPLATE" << QByteArray("-1\r\nTEMPLATE");
}

// Follows the user's order: size, file, typed entry, then SAVE!. A typed entry comes after the
// click on a file because that click would overwrite the box.
void PreferencesWindowTest::save() {
    QFETCH(QString, typedSize);
    QFETCH(int, pickedSize);
    QFETCH(QString, file);
    QFETCH(QString, typedEntry);
    QFETCH(QByteArray, expected);
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    const QRect workspace = KYVProgram->frameGeometry();
    showPreferences();
    const Ui::TForm5& ui = Form5->ui;

    if (pickedSize >= 0) {
        ui.ComboBox1->showPopup();
        QAbstractItemView* view = ui.ComboBox1->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // The column value is used as the row in the popup, so 1 picks "800x600".
        const QModelIndex item = view->model()->index(pickedSize, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        QCOMPARE(ui.ComboBox1->currentIndex(), pickedSize);
    }
    if (!typedSize.isEmpty()) {
        ui.ComboBox1->setFocus();
        // The keys go to the inner line edit, where inline completion takes place.
        QTest::keyClicks(ui.ComboBox1->lineEdit(), typedSize);
    }
    if (!file.isEmpty())
        clickFile(file);
    if (!typedEntry.isEmpty()) {
        // Selects the old text so that the typed keys replace it and are not added to it.
        ui.Edit1->selectAll();
        QTest::keyClicks(ui.Edit1, typedEntry);
    }
    // Read after the last edit and before the save, so it is the exact text that SAVE! should
    // write.
    const QString path = ui.Edit1->text();

    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    // A successful save hides the window; failingSaveLeavesWindowOpen() checks the opposite case.
    QVERIFY(!Form5->isVisible());
    QFile written(env.preferencesPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The path is encoded as a file name, since the file holds bytes. Rows without "<path>" pass
    // through unchanged.
    QCOMPARE(written.readAll(), QByteArray(expected).replace("<path>", QFile::encodeName(path)));
    // The running workspace window keeps its size.
    QCOMPARE(KYVProgram->frameGeometry(), workspace);
    QVERIFY(answerer.seen.isEmpty());
}

// The preferences file cannot be created (its folder's parent is a file): nothing is
// reported and the window stays open.
void PreferencesWindowTest::failingSaveLeavesWindowOpen() {
    TestEnvironment env;
    writeFolder(env);
    env.writeFile(QStringLiteral("afile"), "not a folder");
    // Set after the environment is made and before start-up. No folder can be created below a
    // plain file, so the save has to fail. start() is not used here because it would write a
    // preferences file first.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.path(QStringLiteral("afile/config"))));
    ModalAnswerer answerer;
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
    // Start-up may show boxes of its own, so the save is judged by whether this count grows.
    const int startupBoxes = int(answerer.seen.size()); // the preferences file cannot be read
    showPreferences();
    QTest::mouseClick(Form5->ui.Button1, Qt::LeftButton);
    // Runs the event loop for a moment, so that a box or a late hiding of the window would show up
    // before the checks.
    QTest::qWait(50);
    QVERIFY(Form5->isVisible());
    QCOMPARE(answerer.seen.size(), startupBoxes);
    QCOMPARE(Form5->ui.Edit1->text(), kHint);
}

// The close box hides the window without saving; the choices stay for the next showing.
void PreferencesWindowTest::closeBoxHidesWithoutSavingAndKeepsChoices() {
    TestEnvironment env;
    writeFolder(env);
    ModalAnswerer answerer;
    start(env);
    // The same bytes as start() writes, so any save on closing would show as a difference.
    const QByteArray before = "1\r\nTEMPLATE";
    showPreferences();
    Form5->ui.ComboBox1->setFocus();
    // "10" is completed to "1024x768", the third item, which sizeChoice() reports as 2 further
    // down.
    QTest::keyClicks(Form5->ui.ComboBox1->lineEdit(), "10");
    clickFile(QStringLiteral("notes.rtf"));
    const QString path = Form5->ui.Edit1->text();

    // close() returns true when the window accepts the request. Form5 itself lives on and is shown
    // again below.
    QVERIFY(Form5->close());
    QVERIFY(!Form5->isVisible());
    QFile file(env.preferencesPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    showPreferences();
    QCOMPARE(Form5->ui.ComboBox1->currentText(), QStringLiteral("1024x768"));
    QCOMPARE(Form5->sizeChoice(), std::optional<int>(2));
    QCOMPARE(Form5->ui.Edit1->text(), path);
    // The selection survives along with the box and the preview, so the three still agree when the
    // window returns.
    QCOMPARE(Form5->ui.FileListBox1->selectedFileName(), QStringLiteral("notes.rtf"));
    QVERIFY(Form5->ui.RichEdit1->text().contains(QStringLiteral("bold")));
}

// Needs the full QApplication that QTEST_MAIN creates here, as the tests show widgets and send
// them mouse and key events.
QTEST_MAIN(PreferencesWindowTest)
#include "tst_preferenceswindow.moc"
