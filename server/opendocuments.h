#pragma once

#include "language/classindex.h"
#include "language/configchecks.h"
#include "server/opendocument.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <map>
#include <memory>

class IncludeCache;

// The documents the client has open, and their checks. A document is read by the language
// library in a worker thread, once the lists have been read for the first time (a reading
// before them would mark less than one after them): at once when it is opened, a pause
// after its text last changed, when the lists are read anew, a pause after a file it includes
// changed (an open document as the client changes it, or a file on disk), and at once when a
// request waits for a reading of the text as it is now. A change stops the reading under way; a
// reading counts only if the text is still the one it read; its diagnostics go out as soon as it
// is done, and what the class index takes from it (the classes its includes declare, the
// property names) is made after them. Each document's class index reads its own classes while
// nothing else is to be done, a part at a time.
class OpenDocuments : public QObject {
    Q_OBJECT
public:
    // The pause after a change before the document is checked, in milliseconds.
    static constexpr int kPause = 300;
    // Bytes of a document's text that its class index reads in one step.
    static constexpr qsizetype kIndexStep = 256 * 1024;

    explicit OpenDocuments(const QStringList& listNames, QObject* parent = nullptr);
    ~OpenDocuments() override;

    // The lists have been read (again): every index takes them, and every document is
    // checked against them (`lists` null: names are not checked).
    void setLists(const ClassIndex::Lists& entries, std::shared_ptr<const ListedClasses> lists);

    // The document open under `uri`, or null.
    OpenDocument* find(const QString& uri) const;
    // Opens a document (in place of one open under the same uri) and checks it.
    OpenDocument* open(const QString& uri, QByteArray text, qint64 version);
    // Replaces the bytes [from, to) of the document's text; changed() follows the changes
    // of one notification.
    void replace(OpenDocument* document, qsizetype from, qsizetype to, QByteArrayView text);
    // Replaces the document's whole text.
    void replaceAll(OpenDocument* document, QByteArray text);
    void changed(OpenDocument* document);
    // The client saved the document: it is checked again after the pause, with what it
    // includes read again.
    void saved(OpenDocument* document);
    void close(const QString& uri);

    // Calls `then` with the reading of the document's text as it is now: at once when the
    // last reading is of it and the class index has its part, else once that is so (a reading
    // begun at once if need be). With null when the document is closed first, or cannot be
    // read.
    void whenCurrent(OpenDocument* document, std::function<void(const Analysis*)> then);

signals:
    // A reading of the document's text as it is now is done.
    void checked(OpenDocument* document);
    // A document could not be read: there is not memory enough.
    void readingFailed(OpenDocument* document, const QString& message);

private:
    void startReading(OpenDocument* document);
    void readingDone(const QString& uri, quint64 serial, std::shared_ptr<Analysis> analysis,
                     bool failed);
    void factsDone(const QString& uri, quint64 serial,
                   const std::shared_ptr<const Analysis>& reading,
                   const std::shared_ptr<const ClassFacts>& facts);
    // The documents that include the file at `path` are checked again after the pause, and
    // their last reading is no longer current.
    void includedFileChanged(const QString& path);
    void watchIncludes();
    // Whether a file that the reading includes, or a folder where it looked for one, changed
    // after the reading began: it read them as they were.
    bool includesChangedDuring(const Analysis& reading, quint64 since) const;
    void indexStep();

    QStringList m_listNames;
    ClassIndex::Lists m_listEntries;
    std::shared_ptr<const ListedClasses> m_lists;
    bool m_listsRead = false; // the lists have been read at least once
    std::map<QString, std::unique_ptr<OpenDocument>> m_documents;
    quint64 m_serials = 0;
    std::shared_ptr<IncludeCache> m_disk;
    // When each file that documents may include last changed (an open document, or a file or
    // folder on disk), and the folder it is in, by the count of such changes.
    QHash<QString, quint64> m_changedAt;
    quint64 m_changes = 0;
    QFileSystemWatcher m_watcher;
    QTimer m_indexing;
    QThreadPool m_workers; // last: its threads are waited for before the rest goes
};
