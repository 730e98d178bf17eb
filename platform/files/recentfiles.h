#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The documents opened or saved last, newest first: kept in a file of the program's state
// folder (recent-files.json beside the recovery copies), a JSON array of full paths,
// replaced atomically whenever the list changes. The file is read again before each
// change, so that two running programs add to one list. When the file cannot be written,
// the list goes on in memory for the run; an unreadable or damaged file is an empty list.
class RecentFiles : public QObject {
    Q_OBJECT
public:
    // Paths kept, and how many the menu lists at most.
    static constexpr int kKept = 20;
    static constexpr int kListed = 10;

    // The list kept in `file`; the default file when it is empty.
    explicit RecentFiles(QObject* parent = nullptr, const QString& file = QString());

    static QString defaultFile();
    const QString& file() const { return m_file; }

    // The paths, newest first, read afresh from the file when it can be read.
    QStringList paths();
    // The newest kListed of them that are files still there.
    QStringList existing();

    // Puts `path` first (made absolute), once. False when the list could not be written.
    bool add(const QString& path);
    // Takes `path` off the list.
    bool remove(const QString& path);
    // Empties the list.
    bool clear();

private:
    void read();
    bool write();

    QString m_file;
    QStringList m_paths;
    bool m_unwritten = false; // the last change could not be written
};
