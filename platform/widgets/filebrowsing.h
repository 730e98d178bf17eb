#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

// Small controls for browsing the disk: a folder list, a file list, a drive choice and a
// file-type choice. They read the disk synchronously through QDir; a folder that cannot be
// read simply lists nothing.

// Folder list: the open folder's path from the root down, then the open folder's
// subfolders (hidden ones left out). A double click or Enter on an entry opens that
// folder and makes it the process's working directory; a single click only highlights.
class FolderTree : public QListWidget {
    Q_OBJECT
public:
    // Starts at the process's working directory.
    explicit FolderTree(QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    // Opens a folder: it becomes the working directory and the list is rebuilt. A folder
    // that cannot be entered changes nothing and gives false.
    bool openFolder(const QString& path);
    // Lists the open folder again.
    void refresh();
    // The folder an entry stands for.
    static QString entryFolder(const QListWidgetItem* item);

signals:
    void folderOpened(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(QListWidgetItem* item);

    QString m_folder;
};

// File list: the ordinary files of a folder that match the pattern (hidden files,
// folders, devices, pipes and sockets left out), sorted by name. Emits changed() when
// the selection changes and after every rebuild, with nothing selected then.
class FileList : public QListWidget {
    Q_OBJECT
    // Patterns separated by ';'. "*.*" stands for every file, with or without a dot.
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern)
public:
    explicit FileList(QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    // Lists the folder again.
    void rebuild();
    // Name of the selected file; empty with nothing selected.
    QString selectedFileName() const;

signals:
    void changed();

private:
    QString m_folder;
    QString m_pattern = QStringLiteral("*.*");
    bool m_rebuilding = false;
};

// Drive choice: the mounted file systems, by mount point. It follows the folder open in
// the folder list; choosing a drive asks for the folder last open on it (its mount point
// at first).
class DriveChoice : public QComboBox {
    Q_OBJECT
public:
    explicit DriveChoice(QWidget* parent = nullptr);

    // Selects the drive holding `folder` and remembers the folder as that drive's own.
    void followFolder(const QString& folder);
    // The mount point of the drive holding `folder`.
    QString driveOf(const QString& folder) const;

signals:
    void driveChosen(const QString& folder);

private:
    QHash<QString, QString> m_lastFolder; // mount point -> folder last open there
};

// File-type choice built from "caption|pattern|caption|pattern...". It shows the first
// entry from the start, and says patternChosen() only when the user changes the selection.
class FileTypeChoice : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
public:
    explicit FileTypeChoice(QWidget* parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);

signals:
    void patternChosen(const QString& pattern);

private:
    QString m_filter;
};
