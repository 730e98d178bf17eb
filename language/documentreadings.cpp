#include "language/documentreadings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>
#include <new>

DocumentReadings::DocumentReadings(Host host, ClassIndex* index, QThreadPool* pool, QObject* parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_index(index)
    , m_pool(pool ? pool : QThreadPool::globalInstance())
    , m_alive(std::make_shared<char>(0)) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPause);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &DocumentReadings::start);
    // A replaced text is read once the program is idle again: whatever replaced it has
    // given back its memory by then.
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &DocumentReadings::start);
}

DocumentReadings::~DocumentReadings() {
    if (m_stop)
        m_stop->store(true);
    m_alive.reset();
}

void DocumentReadings::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    ++m_dependencies;
    readNow();
}

void DocumentReadings::setLists(std::shared_ptr<const ListedClasses> lists) {
    m_lists = std::move(lists);
    m_listsGiven = true;
    ++m_dependencies;
    readNow();
}

void DocumentReadings::textChanged() {
    ++m_generation;
    if (m_stop)
        m_stop->store(true); // the reading under way, or the making of its facts
    m_soon.stop();
    m_pause.start();
    if (!m_waiting.empty())
        start();
}

void DocumentReadings::textReplaced() {
    ++m_generation;
    if (m_stop)
        m_stop->store(true);
    m_pause.stop();
    m_soon.start();
}

void DocumentReadings::readNow() {
    m_pause.stop();
    m_soon.stop();
    start();
}

void DocumentReadings::includesChanged() {
    ++m_dependencies;
    m_soon.stop();
    m_pause.start();
}

bool DocumentReadings::dependsOn(const Reading& reading, const QString& path) const {
    return reading.includedFiles.contains(path) || reading.awaitedFolders.contains(path) ||
           reading.awaitedFolders.contains(QFileInfo(path).absolutePath());
}

void DocumentReadings::fileChanged(const QString& path) {
    if (path.isEmpty() || path == m_path)
        return;
    if (m_busy)
        m_changedWhileReading.append(path);
    if (m_reading && dependsOn(*m_reading, path)) {
        ++m_dependencies;
        m_pause.start();
    }
}

const ReadingFacts& DocumentReadings::facts() const {
    static const ReadingFacts none;
    return m_facts ? *m_facts : none;
}

bool DocumentReadings::readingCurrent() const {
    return m_reading && m_reading->generation == m_generation &&
           m_reading->dependencies == m_dependencies;
}

bool DocumentReadings::isCurrent() const {
    return readingCurrent() && m_factsCurrent;
}

bool DocumentReadings::isIdle() const {
    return !m_pause.isActive() && !m_soon.isActive() && !m_busy && !m_again && isCurrent();
}

QStringList DocumentReadings::dependencies() const {
    return m_reading ? m_reading->includedFiles + m_reading->awaitedFolders : QStringList();
}

void DocumentReadings::whenCurrent(std::function<void(const Reading*)> then) {
    if (isCurrent()) {
        then(m_reading.get());
        return;
    }
    m_waiting.push_back(std::move(then));
    if (!readingCurrent())
        readNow();
}

void DocumentReadings::answerWaiting(const Reading* reading) {
    std::vector<std::function<void(const Reading*)>> waiting;
    waiting.swap(m_waiting);
    for (const auto& then : waiting)
        then(reading);
}

void DocumentReadings::start() {
    if (!m_listsGiven)
        return; // setLists reads it
    if (m_busy) {
        // One job at a time: the tree of the last reading may still be read for its facts,
        // and a second beside it would double what a big document's reading takes.
        if (m_jobGeneration != m_generation || m_jobDependencies != m_dependencies ||
            !m_waiting.empty())
            m_again = true;
        return;
    }
    m_pause.stop();
    m_soon.stop();
    m_busy = true;
    m_again = false;
    m_jobGeneration = m_generation;
    m_jobDependencies = m_dependencies;
    m_changedWhileReading.clear();
    m_stop = std::make_shared<std::atomic<bool>>(false);
    const quint64 job = ++m_job;
    const std::weak_ptr<char> alive = m_alive;
    auto post = [alive](auto function) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, function = std::move(function)]() mutable {
                if (alive.lock())
                    function();
            },
            Qt::QueuedConnection);
    };
    m_pool->start([this, post, job, lease = m_host.text(), includes = m_host.includes(),
                   lists = m_lists, path = m_path, stop = m_stop, generation = m_generation,
                   dependencies = m_dependencies]() mutable {
        const Cancellation cancellation(stop.get(), lease->stopAsked());
        auto reading = std::make_shared<Reading>();
        // The tree, for the facts: kept with the reading where the text lasts.
        auto parsed = std::make_shared<ParsedConfig>();
        bool failed = false;
        try {
            *parsed = parseConfig(lease->text(), path, includes.get(), cancellation);
            reading->faults = checkConfig(*parsed, lists.get(), cancellation);
            IncludedPaths paths = includedPathsOf(parsed->tree);
            reading->includedFiles = std::move(paths.files);
            reading->awaitedFolders = std::move(paths.awaitedFolders);
            reading->generation = generation;
            reading->dependencies = dependencies;
        } catch (const Cancelled&) {
            reading.reset();
        } catch (const std::bad_alloc&) {
            reading.reset();
            failed = true;
        }
        if (!reading) {
            parsed.reset();
            lease.reset();
            post([this, job, failed] { readingDone(job, nullptr, failed); });
            return;
        }
        const bool keepTree = lease->lasts();
        if (keepTree)
            reading->parsed = std::move(*parsed);
        const ParsedConfig& tree = keepTree ? reading->parsed : *parsed;
        const std::shared_ptr<const Reading> read = reading;
        post([this, job, reading = std::move(reading)]() mutable {
            readingDone(job, std::move(reading), false);
        });
        // Its faults are on their way: now what is kept of it.
        auto facts = std::make_shared<ReadingFacts>();
        try {
            facts->includedClasses = includedClasses(tree.tree, cancellation);
            facts->propertyNames = propertyNames(tree.tree, cancellation);
            facts->outline = outlineOf(tree.tree, cancellation);
        } catch (const Cancelled&) {
            facts.reset();
        } catch (const std::bad_alloc&) {
            facts.reset();
        }
        // The tree goes while the text it names is still lent.
        parsed.reset();
        lease.reset();
        post([this, job, read, facts = std::shared_ptr<const ReadingFacts>(std::move(facts))] {
            factsDone(job, read, facts);
        });
    });
}

void DocumentReadings::readingDone(quint64 job, std::shared_ptr<Reading> reading, bool failed) {
    if (job != m_job)
        return;
    if (!reading) {
        // Given up, or there was not memory enough: the job is over.
        m_busy = false;
        if (failed) {
            emit readingFailed(QStringLiteral("There is not memory enough to check the document."));
            answerWaiting(nullptr);
        }
        if (m_again || (!m_waiting.empty() && !readingCurrent()))
            start();
        return;
    }
    bool current = reading->generation == m_generation && reading->dependencies == m_dependencies;
    if (current) {
        // A file it includes changed while it was read: it read the file as it was.
        for (const QString& path : std::as_const(m_changedWhileReading)) {
            if (dependsOn(*reading, path)) {
                ++m_dependencies;
                m_pause.start();
                current = false;
                break;
            }
        }
    }
    if (!current)
        return; // read again: its facts are not waited for
    const QStringList before = dependencies();
    m_reading = std::move(reading);
    m_factsCurrent = false;
    if (dependencies() != before)
        emit dependenciesChanged();
    emit read();
}

void DocumentReadings::factsDone(quint64 job, const std::shared_ptr<const Reading>& reading,
                                 const std::shared_ptr<const ReadingFacts>& facts) {
    if (job != m_job)
        return;
    m_busy = false;
    if (facts && reading == m_reading && readingCurrent()) {
        m_facts = facts;
        m_factsCurrent = true;
        if (m_index)
            m_index->setIncluded(m_facts->includedClasses, m_facts->propertyNames);
        emit factsMade();
        answerWaiting(m_reading.get());
    }
    if (m_again || (!m_waiting.empty() && !isCurrent()))
        start();
}
