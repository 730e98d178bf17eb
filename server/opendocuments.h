#pragma once

#include "language/classindex.h"
#include "language/configchecks.h"
#include "platform/files/pathwatcher.h"
#include "server/opendocument.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

class IncludeCache;

// The documents the client has open. Each is read by the language library's readings of a
// document (DocumentReadings) once the lists have been read for the first time (a reading
// before them would mark less than one after them), with its includes read from the client's
// open documents as they are when the reading begins, else from the disk. A document that
// others include changing (in the client, or on disk) has them read again. Each document's
// class index reads its own classes while nothing else is to be done, a part at a time.
class OpenDocuments : public QObject {
    Q_OBJECT
public:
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

    // Calls `then` with the reading of the document's text as it is now, its class facts in
    // place: at once when there is one, else once there is. With null when the document is
    // closed first, or cannot be read.
    void whenCurrent(OpenDocument* document, std::function<void(const Reading*)> then);

signals:
    // A reading of the document's text as it is now is done.
    void checked(OpenDocument* document);
    // A document could not be read: there is not memory enough.
    void readingFailed(OpenDocument* document, const QString& message);

private:
    // Every document but the one at `path` that read or awaited it there reads it again.
    void fileChanged(const QString& path);
    void watchIncludes();
    void indexStep();

    QStringList m_listNames;
    ClassIndex::Lists m_listEntries;
    std::shared_ptr<const ListedClasses> m_lists;
    bool m_listsRead = false; // the lists have been read at least once
    std::map<QString, std::unique_ptr<OpenDocument>> m_documents;
    quint64 m_serials = 0;
    std::shared_ptr<IncludeCache> m_disk;
    PathWatcher m_watcher;
    QTimer m_indexing;
    QThreadPool m_workers; // last: its threads are waited for before the rest goes
};
