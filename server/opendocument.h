#pragma once

#include "language/classindex.h"
#include "server/analysis.h"
#include "server/textdocument.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A document the client has open: its text as the client's changes make it, its class
// index (the lists, its own classes kept current change by change, what its includes
// declare), and its checks: the last reading of its text, and the reading under way.
struct OpenDocument {
    OpenDocument(quint64 serial, QString uri, QString path, QByteArray text,
                 const QStringList& listNames)
        : serial(serial)
        , uri(std::move(uri))
        , path(std::move(path))
        , text(std::move(text))
        , index(listNames, this->text) {}
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    const quint64 serial; // tells this opening from another of the same document
    const QString uri;
    const QString path;          // the file's path, empty for a document that has none
    qint64 clientVersion = 0;    // as the client numbers its versions
    quint64 generation = 1;      // counts the changes of the text
    quint64 includesChanged = 0; // counts the changes of the files it includes, and of the lists
    TextDocument text;
    ClassIndex index; // over `text`

    // The last reading finished (null before the first), which may be of an older text.
    std::shared_ptr<const Analysis> analysis;
    // Whether a reading is of the text as it is now, with what it includes as it is now.
    bool isCurrent(const Analysis& reading) const {
        return reading.generation == generation && reading.includesChanged == includesChanged;
    }
    bool isAnalysisCurrent() const { return analysis && isCurrent(*analysis); }

    // The checks.
    QTimer pause;                  // runs from a change to the check after it
    bool reading = false;          // a reading is under way
    quint64 readingGeneration = 0; // of the text it reads
    quint64 readingIncludes = 0;   // the count of changes to what it includes as it began
    quint64 readingSince = 0;      // OpenDocuments' count of changed files as it began
    bool readAgain = false;        // read again once it is done
    bool factsPending = false;     // the class index waits for its part of the last reading
    // Asks the reading under way, or the making of its class facts, to stop.
    std::shared_ptr<std::atomic<bool>> stopReading;
    // What waits for a reading of the text as it is now.
    std::vector<std::function<void(const Analysis*)>> waiting;
};
