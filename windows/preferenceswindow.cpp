#include "windows/preferenceswindow.h"

#include "platform/errors/errors.h"
#include "platform/richtext/richtextpane.h"
#include "platform/widgets/filebrowsing.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/windowframe.h"
#include "shell/preferences.h"

#include <QCompleter>
#include <QFileInfo>

namespace {

const QRect kOuterGeometry(226, 181, 637, 445);
// Files larger than this are not previewed (the preview would stall the window).
constexpr qint64 kPreviewLimit = 32 * 1024 * 1024;

} // namespace

TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    Q_INIT_RESOURCE(resources); // the background picture
    ui.setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    setOuterGeometry(this, kOuterGeometry);

    // Bold red letters straight on the picture, in a face narrow enough for the captions to
    // fit their places.
    for (QLabel* label : {ui.Label1, ui.Label2, ui.Label3, ui.Label4}) {
        QFont font = label->font();
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        font.setBold(true);
        font.setPixelSize(16);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
        label->setAutoFillBackground(false);
    }

    // Nothing chosen, an empty field; typing completes the field to an item.
    ui.ComboBox1->setCurrentIndex(-1);
    ui.ComboBox1->setEditText(QString());
    ui.ComboBox1->completer()->setCompletionMode(QCompleter::InlineCompletion);

    ui.RichEdit1->setReadOnly(true);

    connect(ui.DirectoryListBox1, &FolderTree::folderOpened, this, [this](const QString& folder) {
        ui.DriveComboBox1->followFolder(folder);
        ui.FileListBox1->setFolder(folder);
    });
    connect(ui.DriveComboBox1, &DriveChoice::driveChosen, this,
            [this](const QString& folder) { openFolder(folder); });
    connect(ui.FilterComboBox1, &FileTypeChoice::patternChosen, ui.FileListBox1,
            &FileList::setPattern);
    connect(ui.FileListBox1, &FileList::changed, this, [this] { FileListBox1Change(); });
    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TForm5::FormCreate() {
    preferencesPath = preferencesFilePath();
}

void TForm5::openFolder(const QString& folder) {
    // A drive's last folder may have gone: fall back to the drive itself.
    if (!ui.DirectoryListBox1->openFolder(folder) &&
        !ui.DirectoryListBox1->openFolder(ui.DriveComboBox1->driveOf(folder)))
        ui.DriveComboBox1->followFolder(ui.DirectoryListBox1->folder());
}

void TForm5::FileListBox1Change() {
    try {
        QString path;
        const QString name = ui.FileListBox1->selectedFileName();
        if (!name.isEmpty()) {
            path = ui.FileListBox1->folder();
            if (!path.endsWith(QLatin1Char('/')))
                path += QLatin1Char('/');
            path += name;
        }
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > kPreviewLimit)
            throw FileOpenFailure(path);
        ui.RichEdit1->loadFromFile(path);
        ui.Edit1->setText(path);
    } catch (...) {
        // Nothing is reported; the preview and the file name box stay as they were.
    }
}

std::optional<int> TForm5::sizeChoice() const {
    const int index = ui.ComboBox1->findText(ui.ComboBox1->currentText(), Qt::MatchFixedString);
    if (index < 0)
        return std::nullopt;
    return index;
}

void TForm5::Button1Click() {
    try {
        writePreferencesFile(preferencesPath, sizeChoice(), ui.Edit1->text());
        hide();
    } catch (...) {
        // Nothing is reported; the window stays open.
    }
}

void TForm5::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        setOuterGeometry(this, kOuterGeometry); // the frame is known now
        // The lists show the disk as it is when the window first appears.
        ui.DirectoryListBox1->refresh();
        ui.FileListBox1->rebuild();
    }
}
