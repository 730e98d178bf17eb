#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file replaced whole or not at all: the bytes go into a temporary file in the target's
// folder, which is flushed and synced to the disk and only then renamed over the target,
// after which the folder is synced too. Every step is checked; on any failure, and when the
// object is destroyed without a successful commit(), the temporary file is removed and the
// old file stays byte for byte as it was.
//
// A symbolic link is written through: its final target is replaced and the link stays. The
// new file gets the old file's permissions, or a new file's default ones (the umask) when
// there was none.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False when the target cannot be written (an empty name, a
    // missing folder, a folder in its place, an existing file without write permission).
    bool open();
    // Appends bytes; may be called any number of times. False once anything has failed.
    bool write(QByteArrayView bytes);
    // Writes what is buffered, syncs the file, renames it over the target and syncs the
    // folder. True only when every step succeeded.
    bool commit();

    // The file that is replaced: the target with symbolic links followed.
    const QString& resolvedTarget() const { return m_resolved; }
    // What failed, for diagnosis (the system's message); empty while nothing has.
    const QString& errorString() const { return m_error; }

private:
    bool flushBuffer();
    bool writeAll(const char* data, qsizetype size);
    bool fail(const char* step, int error);
    void discard();

    QString m_target;
    QString m_resolved;
    QByteArray m_temporary; // native path of the temporary file
    QByteArray m_buffer;
    QString m_error;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};

// Replaces the file at `path` with `bytes` through an AtomicFile. False on any failure, the
// old file then being unchanged.
bool writeFileAtomically(const QString& path, QByteArrayView bytes);
