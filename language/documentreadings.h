#pragma once

#include "language/classindex.h"
#include "language/configchecks.h"
#include "language/documentfacts.h"
#include "language/includes.h"
#include "language/outline.h"
#include "language/parser.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

// One reading of a document by the language library: every fault of the checks, in the
// order of the text, and what it depends on. Its tree is kept only where the text it read
// outlives the reading (TextLease::lasts); positions are those of that text.
struct Reading {
    quint64 generation = 0;   // of the document's text that was read
    quint64 dependencies = 0; // of what it includes, and the lists, as it began
    ParsedConfig parsed;      // empty once its facts are made, unless the text lasts
    std::vector<ConfigFault> faults;
    QStringList includedFiles;  // the paths of the files read for its includes
    QStringList awaitedFolders; // where included files that could not be read would be

    const SyntaxTree& tree() const { return parsed.tree; }
};

// What is kept of a reading once its tree is gone: the classes the document's includes
// declare and the property names (for the class index), and the document's classes (for Go
// to class).
struct ReadingFacts {
    std::vector<IncludedClass> includedClasses;
    std::vector<QByteArray> propertyNames;
    std::vector<OutlineClass> outline;
};

// The document's text as a reading borrows it from its host, read in a worker thread until
// the lease is let go: the text of a code editor's own buffer, read in place until the editor
// asks the reading to stop (before it changes the text), or a copy of a text that lasts.
class TextLease {
public:
    virtual ~TextLease() = default;
    // The text: valid for the lease's life.
    virtual QByteArray text() const = 0;
    // Whether the text stays valid after the lease is let go, so that a tree read from it
    // can be kept.
    virtual bool lasts() const = 0;
    // The host's own request to stop reading, or null.
    virtual const std::atomic<bool>* stopAsked() const { return nullptr; }
};

// The readings of one document, scheduled as the editing pane and the language server both
// want them: at once when the document is opened (and its lists given), again a pause after
// each change of its text, at once when its path or the lists change, and a pause after a
// file it includes (or a folder where one it could not read would be) changed. A change of
// the text stops the reading under way, which is read again; a reading counts only if the
// text and what it includes are still as it read them. One job runs at a time for the
// document: the reading, then the making of its facts, which the class index takes. What
// waits for a reading of the text as it is now (whenCurrent) is answered once there is one,
// with its facts.
class DocumentReadings : public QObject {
    Q_OBJECT
public:
    // The pause after a change before the document is read again, in milliseconds.
    static constexpr int kPause = 300;

    struct Host {
        // Lends the text as it is now, for one reading.
        std::function<std::shared_ptr<TextLease>()> text;
        // The files a reading's includes are read from.
        std::function<std::shared_ptr<IncludeFiles>()> includes;
    };

    // `index` takes the facts of each reading (null: none); `pool` runs the readings (null:
    // the application's).
    DocumentReadings(Host host, ClassIndex* index, QThreadPool* pool = nullptr,
                     QObject* parent = nullptr);
    // Asks a reading under way to stop; it ends on its own, holding what it borrowed. What
    // still waits for a reading is dropped unanswered: see giveUpWaiting.
    ~DocumentReadings() override;

    // The document's path: its includes are read from its folder (empty: none is read).
    // Read again at once when it changes.
    void setPath(const QString& path);
    // The lists names are checked against (null: none, and nothing about names is sure).
    // Nothing is read before the lists are first given; read again at once.
    void setLists(std::shared_ptr<const ListedClasses> lists);

    // The text changed: the reading under way stops, and the text is read after the pause.
    void textChanged();
    // The whole text was replaced: read as soon as the program is idle.
    void textReplaced();
    // Read now (a reading under way that is stale is followed by another).
    void readNow();
    // What the document includes may have changed (it was saved, and its includes with it):
    // read again after the pause.
    void includesChanged();
    // A file or folder changed on disk, or a document that others include changed: when the
    // last reading read it or awaited it there, read again after the pause.
    void fileChanged(const QString& path);

    // The last reading (null before the first), which may be of an older text.
    const std::shared_ptr<const Reading>& reading() const { return m_reading; }
    const ReadingFacts& facts() const;
    quint64 generation() const { return m_generation; }
    // Whether the last reading is of the text as it is now, with what it includes now.
    bool readingCurrent() const;
    // Whether, besides, its facts are in place.
    bool isCurrent() const;
    // Whether no reading waits or runs.
    bool isIdle() const;
    // The files and folders the last reading depends on, to be watched.
    QStringList dependencies() const;

    // Calls `then` with the reading of the text as it is now, its facts in place: at once
    // when there is one, else once there is (a reading begun at once if need be). With null
    // when the readings are given up first (giveUpWaiting), or the text cannot be read.
    void whenCurrent(std::function<void(const Reading*)> then);
    // Answers what waits for a reading with null: the document goes.
    void giveUpWaiting() { answerWaiting(nullptr); }

signals:
    // A reading of the text as it is now is done: its faults are in place.
    void read();
    // Its facts are in place, in the class index too.
    void factsMade();
    // The files and folders it depends on are not those of the reading before.
    void dependenciesChanged();
    // The text could not be read: there is not memory enough.
    void readingFailed(const QString& message);

private:
    void start();
    void readingDone(quint64 job, std::shared_ptr<Reading> reading, bool failed);
    void factsDone(quint64 job, const std::shared_ptr<const Reading>& reading,
                   const std::shared_ptr<const ReadingFacts>& facts);
    void answerWaiting(const Reading* reading);
    bool dependsOn(const Reading& reading, const QString& path) const;

    Host m_host;
    ClassIndex* m_index;
    QThreadPool* m_pool;
    QString m_path;
    std::shared_ptr<const ListedClasses> m_lists;
    bool m_listsGiven = false;
    quint64 m_generation = 1;   // counts the changes of the text
    quint64 m_dependencies = 0; // counts the changes of what it includes, and of the lists
    QTimer m_pause;
    QTimer m_soon;
    // The job under way: a reading, then the making of its facts.
    bool m_busy = false;
    quint64 m_job = 0;             // counts the jobs begun
    quint64 m_jobGeneration = 0;   // of the text the job reads
    quint64 m_jobDependencies = 0; // and of what it includes
    bool m_again = false;          // read again once the job is done
    QStringList m_changedWhileReading;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<const Reading> m_reading;
    bool m_factsCurrent = false; // m_facts are of m_reading
    std::shared_ptr<const ReadingFacts> m_facts;
    std::vector<std::function<void(const Reading*)>> m_waiting;
    // Gone with the object: what a worker posts back finds it gone.
    std::shared_ptr<char> m_alive;
};
