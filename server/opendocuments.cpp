#include "server/opendocuments.h"

#include "platform/files/includecache.h"
#include "server/clientincludes.h"
#include "server/protocoljson.h"

#include <QFileInfo>
#include <QMetaObject>
#include <new>

OpenDocuments::OpenDocuments(const QStringList& listNames, QObject* parent)
    : QObject(parent)
    , m_listNames(listNames)
    , m_listEntries(size_t(listNames.size()))
    , m_disk(std::make_shared<IncludeCache>()) {
    m_indexing.setSingleShot(true);
    m_indexing.setInterval(0);
    connect(&m_indexing, &QTimer::timeout, this, &OpenDocuments::indexStep);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            &OpenDocuments::includedFileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &OpenDocuments::includedFileChanged);
}

OpenDocuments::~OpenDocuments() {
    for (const auto& [uri, document] : m_documents)
        if (document->stopReading)
            document->stopReading->store(true);
    m_workers.waitForDone();
}

void OpenDocuments::setLists(const ClassIndex::Lists& entries,
                             std::shared_ptr<const ListedClasses> lists) {
    m_listEntries = entries;
    m_listEntries.resize(size_t(m_listNames.size()));
    m_lists = std::move(lists);
    m_listsRead = true;
    for (const auto& [uri, document] : m_documents) {
        for (int list = 0; list < m_listNames.size(); ++list)
            document->index.setList(list, m_listEntries[size_t(list)]);
        ++document->includesChanged;
        startReading(document.get());
    }
}

OpenDocument* OpenDocuments::find(const QString& uri) const {
    const auto it = m_documents.find(uri);
    return it == m_documents.end() ? nullptr : it->second.get();
}

OpenDocument* OpenDocuments::open(const QString& uri, QByteArray text, qint64 version) {
    close(uri);
    auto document = std::make_unique<OpenDocument>(++m_serials, uri, Lsp::pathOfUri(uri),
                                                   std::move(text), m_listNames);
    OpenDocument* opened = document.get();
    opened->clientVersion = version;
    for (int list = 0; list < m_listNames.size(); ++list)
        opened->index.setList(list, m_listEntries[size_t(list)]);
    opened->pause.setSingleShot(true);
    opened->pause.setInterval(kPause);
    opened->pause.setTimerType(Qt::PreciseTimer);
    connect(&opened->pause, &QTimer::timeout, this, [this, opened] { startReading(opened); });
    m_documents[uri] = std::move(document);
    startReading(opened);
    // Documents that include it read it from the client from now on.
    includedFileChanged(opened->path);
    m_indexing.start();
    return opened;
}

void OpenDocuments::replace(OpenDocument* document, qsizetype from, qsizetype to,
                            QByteArrayView text) {
    // The index is told while the old text is still there.
    document->index.document().beforeDelete(from, to - from);
    document->text.replace(from, to, text);
}

void OpenDocuments::replaceAll(OpenDocument* document, QByteArray text) {
    document->text = TextDocument(std::move(text));
    document->index.document().reset();
}

void OpenDocuments::changed(OpenDocument* document) {
    ++document->generation;
    if (document->stopReading) // the reading under way, or the making of its class facts
        document->stopReading->store(true);
    document->pause.start();
    if (!document->waiting.empty())
        startReading(document);
    includedFileChanged(document->path);
    m_indexing.start();
}

void OpenDocuments::saved(OpenDocument* document) {
    document->pause.start();
}

void OpenDocuments::close(const QString& uri) {
    const auto it = m_documents.find(uri);
    if (it == m_documents.end())
        return;
    std::unique_ptr<OpenDocument> document = std::move(it->second);
    m_documents.erase(it);
    if (document->stopReading)
        document->stopReading->store(true);
    document->pause.stop();
    for (const auto& then : document->waiting)
        then(nullptr);
    document->waiting.clear();
    // Documents that include it read it from the disk again.
    includedFileChanged(document->path);
    watchIncludes();
}

void OpenDocuments::whenCurrent(OpenDocument* document, std::function<void(const Analysis*)> then) {
    if (document->isAnalysisCurrent() && !document->factsPending) {
        then(document->analysis.get());
        return;
    }
    const bool read = document->isAnalysisCurrent(); // its class facts are on their way
    document->waiting.push_back(std::move(then));
    if (!read)
        startReading(document);
}

void OpenDocuments::startReading(OpenDocument* document) {
    if (!m_listsRead)
        return; // setLists reads every document
    if (document->reading) {
        // A reading of an older text, or with older includes, is under way: this one is
        // read once it is done.
        if (document->readingGeneration != document->generation ||
            document->readingIncludes != document->includesChanged)
            document->readAgain = true;
        return;
    }
    document->pause.stop();
    document->reading = true;
    document->readAgain = false;
    document->readingGeneration = document->generation;
    document->readingIncludes = document->includesChanged;
    document->readingSince = m_changes;
    document->stopReading = std::make_shared<std::atomic<bool>>(false);
    // The open documents' texts as they are now, for the includes.
    QHash<QString, QByteArray> openTexts;
    for (const auto& [uri, open] : m_documents)
        if (!open->path.isEmpty())
            openTexts.insert(open->path, open->text.text());
    auto includes = std::make_shared<ClientIncludes>(std::move(openTexts), m_disk);
    m_workers.start([this, uri = document->uri, serial = document->serial,
                     generation = document->generation, includesChanged = document->includesChanged,
                     text = document->text.text(), path = document->path, includes, lists = m_lists,
                     stop = document->stopReading] {
        const Cancellation cancellation(stop.get());
        std::shared_ptr<Analysis> analysis;
        bool failed = false;
        try {
            analysis = analyse(text, path, includes.get(), lists.get(), cancellation);
            analysis->generation = generation;
            analysis->includesChanged = includesChanged;
        } catch (const Cancelled&) {
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        const std::shared_ptr<const Analysis> read = analysis;
        QMetaObject::invokeMethod(
            this,
            [this, uri, serial, analysis = std::move(analysis), failed]() mutable {
                readingDone(uri, serial, std::move(analysis), failed);
            },
            Qt::QueuedConnection);
        if (!read)
            return;
        // Its diagnostics are on their way: now the class index's part.
        std::shared_ptr<const ClassFacts> facts;
        try {
            facts = std::make_shared<const ClassFacts>(classFactsOf(*read, cancellation));
        } catch (const Cancelled&) {
            return; // the text changed, or the document was closed
        } catch (const std::bad_alloc&) {
        }
        QMetaObject::invokeMethod(
            this, [this, uri, serial, read, facts] { factsDone(uri, serial, read, facts); },
            Qt::QueuedConnection);
    });
}

void OpenDocuments::readingDone(const QString& uri, quint64 serial,
                                std::shared_ptr<Analysis> analysis, bool failed) {
    OpenDocument* document = find(uri);
    if (!document || document->serial != serial)
        return; // closed meanwhile
    document->reading = false;
    if (document->readAgain) {
        startReading(document);
        return;
    }
    if (analysis && document->isCurrent(*analysis) &&
        includesChangedDuring(*analysis, document->readingSince)) {
        // An included file changed while it was read: read again after the pause.
        ++document->includesChanged;
        document->pause.start();
    }
    if (analysis && document->isCurrent(*analysis)) {
        // The reading before is let go once the diagnostics are out.
        const std::shared_ptr<const Analysis> before = std::move(document->analysis);
        document->analysis = std::move(analysis);
        document->factsPending = true;
        watchIncludes();
        emit checked(document);
        return; // what waits for the reading is answered with its class facts
    }
    if (failed) {
        emit readingFailed(
            document, QStringLiteral("There is not memory enough to check %1.").arg(document->uri));
        std::vector<std::function<void(const Analysis*)>> waiting;
        waiting.swap(document->waiting);
        for (const auto& then : waiting)
            then(nullptr);
        return;
    }
    // The text, or an included file, changed since it was read: the pause after the change
    // reads it again, or at once where a request waits.
    if (!document->waiting.empty())
        startReading(document);
}

void OpenDocuments::factsDone(const QString& uri, quint64 serial,
                              const std::shared_ptr<const Analysis>& reading,
                              const std::shared_ptr<const ClassFacts>& facts) {
    OpenDocument* document = find(uri);
    if (!document || document->serial != serial || document->analysis != reading)
        return; // closed, or read again meanwhile
    if (facts)  // else there was not memory enough: the index keeps what it had
        document->index.setIncluded(facts->includedClasses, facts->propertyNames);
    document->factsPending = false;
    if (!document->isAnalysisCurrent())
        return; // the next reading answers what waits
    std::vector<std::function<void(const Analysis*)>> waiting;
    waiting.swap(document->waiting);
    for (const auto& then : waiting)
        then(document->analysis.get());
}

void OpenDocuments::includedFileChanged(const QString& path) {
    if (path.isEmpty())
        return;
    ++m_changes;
    m_changedAt.insert(path, m_changes);
    m_changedAt.insert(QFileInfo(path).absolutePath(), m_changes);
    for (const auto& [uri, document] : m_documents) {
        const Analysis* analysis = document->analysis.get();
        if (!analysis || document->path == path)
            continue;
        if (analysis->includedFiles.contains(path) || analysis->awaitedFolders.contains(path) ||
            analysis->awaitedFolders.contains(QFileInfo(path).absolutePath())) {
            ++document->includesChanged;
            document->pause.start();
        }
    }
}

bool OpenDocuments::includesChangedDuring(const Analysis& reading, quint64 since) const {
    if (m_changes == since)
        return false;
    for (const QStringList* paths : {&reading.includedFiles, &reading.awaitedFolders})
        for (const QString& path : *paths)
            if (m_changedAt.value(path) > since)
                return true;
    return false;
}

void OpenDocuments::watchIncludes() {
    QStringList wanted;
    for (const auto& [uri, document] : m_documents) {
        if (!document->analysis)
            continue;
        for (const QStringList* paths :
             {&document->analysis->includedFiles, &document->analysis->awaitedFolders})
            for (const QString& path : *paths)
                if (QFileInfo::exists(path))
                    wanted.append(path);
    }
    wanted.removeDuplicates();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (watched == wanted)
        return;
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!wanted.isEmpty())
        m_watcher.addPaths(wanted);
}

void OpenDocuments::indexStep() {
    bool more = false;
    for (const auto& [uri, document] : m_documents)
        if (!document->index.document().update(kIndexStep))
            more = true;
    if (more)
        m_indexing.start();
}
