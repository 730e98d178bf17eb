#include "platform/widgets/filebrowsing.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>

namespace {

constexpr int kFolderRole = Qt::UserRole;

QString cleanFolder(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when `folder` is `root` or lies beneath it.
bool liesUnder(const QString& folder, const QString& root) {
    if (root == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

} // namespace

// ---- FolderTree

FolderTree::FolderTree(QWidget* parent)
    : QListWidget(parent)
    , m_folder(cleanFolder(QDir::currentPath())) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderTree::openEntry);
    refresh();
}

QString FolderTree::entryFolder(const QListWidgetItem* item) {
    return item ? item->data(kFolderRole).toString() : QString();
}

bool FolderTree::openFolder(const QString& path) {
    const QString folder = cleanFolder(path);
    if (path.isEmpty() || !QFileInfo(folder).isDir() || !QDir::setCurrent(folder)) {
        refresh(); // the entry may have gone: show the disk as it is
        return false;
    }
    m_folder = folder;
    refresh();
    emit folderOpened(m_folder);
    return true;
}

void FolderTree::refresh() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The path from the root down to the open folder.
    const QStringList parts = m_folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = QStringLiteral("/");
    auto* root = new QListWidgetItem(open, path, this);
    root->setData(kFolderRole, path);
    QListWidgetItem* current = root;
    for (int depth = 0; depth < parts.size(); ++depth) {
        path = QDir(path).filePath(parts[depth]);
        auto* item = new QListWidgetItem(
            open, QString(2 * (depth + 1), QLatin1Char(' ')) + parts[depth], this);
        item->setData(kFolderRole, path);
        current = item;
    }

    // The open folder's subfolders.
    const QString indent(2 * (parts.size() + 1), QLatin1Char(' '));
    const QFileInfoList subfolders = QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : subfolders) {
        auto* item = new QListWidgetItem(closed, indent + info.fileName(), this);
        item->setData(kFolderRole, cleanFolder(info.absoluteFilePath()));
    }
    setCurrentItem(current);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderTree::openEntry(QListWidgetItem* item) {
    if (item)
        openFolder(entryFolder(item));
}

// ---- FileList

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
    , m_folder(cleanFolder(QDir::currentPath())) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false); // the order is the listing's: by name
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_rebuilding)
            emit changed();
    });
    rebuild();
}

void FileList::setFolder(const QString& folder) {
    m_folder = cleanFolder(folder);
    rebuild();
}

void FileList::setPattern(const QString& pattern) {
    m_pattern = pattern;
    rebuild();
}

void FileList::rebuild() {
    m_rebuilding = true;
    clear();
    QStringList filters;
    for (const QString& part : m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        filters << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    // Without QDir::Hidden and QDir::System: no hidden files, devices, pipes or sockets.
    const QStringList names =
        QDir(m_folder).entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    addItems(names);
    m_rebuilding = false;
    emit changed();
}

QString FileList::selectedFileName() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// ---- DriveChoice

DriveChoice::DriveChoice(QWidget* parent)
    : QComboBox(parent) {
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() &&
            !roots.contains(root))
            roots << root;
    }
    roots.sort();
    addItems(roots);
    followFolder(QDir::currentPath());
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString root = itemText(index);
        emit driveChosen(m_lastFolder.value(root, root));
    });
}

QString DriveChoice::driveOf(const QString& folder) const {
    const QString clean = cleanFolder(folder);
    QString best = QStringLiteral("/");
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        if (liesUnder(clean, root) && root.size() > best.size())
            best = root;
    }
    return best;
}

void DriveChoice::followFolder(const QString& folder) {
    const QString root = driveOf(folder);
    m_lastFolder.insert(root, cleanFolder(folder));
    setCurrentIndex(findText(root, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// ---- FileTypeChoice

FileTypeChoice::FileTypeChoice(QWidget* parent)
    : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit patternChosen(itemData(index).toString());
    });
}

void FileTypeChoice::setFilter(const QString& filter) {
    m_filter = filter;
    const QSignalBlocker quiet(this);
    clear();
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2)
        addItem(parts[i], parts[i + 1]);
    setCurrentIndex(count() > 0 ? 0 : -1);
}
