#include "platform/files/recoverystore.h"

#include "platform/files/atomicfile.h"
#include "platform/files/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <tuple>

namespace {

// Age after which a temporary file in the folder is taken for one left by a killed program.
constexpr int kStaleSeconds = 3600;

// The name of a copy of a document that was never saved.
const QString kUntitled = QStringLiteral("Untitled.cpp");

struct Fingerprint {
    ByteFingerprint of;

    bool matches(const QByteArray& bytes) const {
        // The size first: most changed texts differ in it, and it costs nothing.
        return of.size() == bytes.size() && of == ByteFingerprint::of(bytes);
    }
};

// A file name made safe: no folder separators, no leading dot that would hide it, short
// enough for the date and time before it.
QString safeName(const QString& documentName) {
    constexpr qsizetype kMaxBytes = 200;
    QString name = documentName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        return kUntitled;
    // Shortened before its extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString base = name.left(name.size() - extension.size());
    while (!base.isEmpty() && QFile::encodeName(base + extension).size() > kMaxBytes)
        base.chop(1);
    return base + extension;
}

// Age order of copies: by the date and time their names begin with, then by the number that
// tells apart copies of one second ("2026-12-15T10-42-07-2 Config.cpp"). Names of another
// form count as older than any copy.
struct AgeKey {
    QString stamp;
    int number = 1;
    QString name;

    static AgeKey of(const QString& name) {
        static const QRegularExpression form(
            QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)(?:-(\\d{1,9}))? "));
        const QRegularExpressionMatch match = form.match(name);
        if (!match.hasMatch())
            return {QString(), 0, name};
        const QString number = match.captured(2);
        return {match.captured(1), number.isEmpty() ? 1 : number.toInt(), name};
    }
    bool operator<(const AgeKey& other) const {
        return std::tie(stamp, number, name) < std::tie(other.stamp, other.number, other.name);
    }
};

} // namespace

// What the worker alone touches, one step at a time.
struct RecoveryStore::State {
    QString folder;
    int maxFiles = kDefaultMaxFiles;
    qint64 maxBytes = kDefaultMaxBytes;
    std::optional<Fingerprint> clean;
    QString rollingPath; // the rolling copy on disk; empty when there is none

    // A name in the folder for a copy taken at `when`, newer than every copy of the same
    // second and the same name as no other file; `keep` (the rolling copy) may be replaced.
    QString freshPath(const QDateTime& when, const QString& documentName,
                      const QString& keep = QString()) const {
        const QString stamp = when.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
        const QString name = safeName(documentName);
        const QDir dir(folder);
        const QString plain = dir.filePath(stamp + QLatin1Char(' ') + name);
        if (plain == keep)
            return plain;
        int last = 0;
        for (const QString& other : dir.entryList({stamp + QLatin1Char('*')}, QDir::Files)) {
            const AgeKey key = AgeKey::of(other);
            if (key.stamp == stamp && dir.filePath(other) != keep)
                last = std::max(last, key.number);
        }
        if (last == 0)
            return plain;
        return dir.filePath(QStringLiteral("%1-%2 %3").arg(stamp).arg(last + 1).arg(name));
    }

    // Writes a copy; the path written, or empty when it could not be.
    QString write(const QByteArray& bytes, const QDateTime& when, const QString& documentName,
                  const QString& keep = QString()) {
        if (!QDir().mkpath(folder))
            return QString();
        const QString path = freshPath(when, documentName, keep);
        if (!writeFileAtomically(path, bytes))
            return QString();
        return path;
    }

    void removeRolling() {
        if (!rollingPath.isEmpty())
            QFile::remove(rollingPath);
        rollingPath.clear();
    }

    // Keeps the newest files within the count and the total size; `newest` in any case.
    void prune(const QString& newest) {
        QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return AgeKey::of(b.fileName()) < AgeKey::of(a.fileName()); // newest first
        });
        const QString newestPath = QFileInfo(newest).absoluteFilePath();
        int kept = 1;
        qint64 bytes = QFileInfo(newest).size();
        bool full = false;
        for (const QFileInfo& file : files) {
            const QString path = file.absoluteFilePath();
            if (path == newestPath)
                continue;
            full = full || kept >= maxFiles || bytes + file.size() > maxBytes;
            if (!full) {
                ++kept;
                bytes += file.size();
            } else if (QFile::remove(path) && path == rollingPath) {
                rollingPath.clear();
            }
        }
        // Temporary files left by a program that was killed while writing one.
        const QDateTime stale = QDateTime::currentDateTime().addSecs(-kStaleSeconds);
        for (const QFileInfo& file :
             QDir(folder).entryInfoList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden)) {
            if (file.lastModified() < stale)
                QFile::remove(file.absoluteFilePath());
        }
    }
};

RecoveryStore::RecoveryStore(QObject* parent, const QString& folder)
    : QObject(parent)
    , m_folder(QFileInfo(folder.isEmpty() ? defaultFolder() : folder).absoluteFilePath())
    , m_state(std::make_shared<State>()) {
    m_state->folder = m_folder;
    m_worker.setMaxThreadCount(1); // one step after the other, in order
    m_reader.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryStore::writeRollingCopy);
}

RecoveryStore::~RecoveryStore() {
    m_timer.stop();
    m_reader.waitForDone();
    waitForWrites();
}

QString RecoveryStore::defaultFolder() {
    return programStateFolder() + QStringLiteral("/recovery");
}

void RecoveryStore::setRollingInterval(std::chrono::milliseconds interval) {
    m_timer.setInterval(interval);
}

void RecoveryStore::setLimits(int maxFiles, qint64 maxBytes) {
    post([maxFiles, maxBytes](State& state) {
        state.maxFiles = maxFiles;
        state.maxBytes = maxBytes;
    });
}

void RecoveryStore::post(std::function<void(State&)> step) {
    std::shared_ptr<State> state = m_state;
    m_worker.start([state, step = std::move(step)] {
        try {
            step(*state);
        } catch (...) {
            // A copy that cannot be made is dropped: nothing may stop the program for it.
        }
    });
}

void RecoveryStore::noteChange() {
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryStore::writeRollingCopy() {
    std::optional<RecoveryReading> reading;
    try {
        if (m_source)
            reading = m_source();
    } catch (...) {
        return;
    }
    if (!reading) {
        removeRollingCopy();
        return;
    }
    // The bytes are made at once on the reading thread; the step that writes them keeps its
    // place among the others, and waits for them there.
    QFuture<std::optional<QByteArray>> bytes =
        QtConcurrent::run(&m_reader, [read = std::move(reading->bytes)] {
            try {
                return read();
            } catch (...) {
                return std::optional<QByteArray>();
            }
        });
    const QDateTime when = QDateTime::currentDateTime();
    post([bytes, name = reading->documentName, when](State& state) {
        const std::optional<QByteArray> text = bytes.result();
        if (!text)
            return; // the text changed meanwhile: its own copy follows
        if (state.clean && state.clean->matches(*text)) {
            state.removeRolling();
            return;
        }
        const QString previous = state.rollingPath;
        const QString written = state.write(*text, when, name, previous);
        if (written.isEmpty())
            return; // the previous copy, if any, stays
        if (!previous.isEmpty() && previous != written)
            QFile::remove(previous);
        state.rollingPath = written;
        state.prune(written);
    });
}

void RecoveryStore::noteClean(const QByteArray& bytes) {
    post([bytes](State& state) {
        state.clean = Fingerprint{ByteFingerprint::of(bytes)};
        state.removeRolling();
    });
}

void RecoveryStore::noteClean(const ByteFingerprint& fingerprint) {
    post([fingerprint](State& state) {
        state.clean = Fingerprint{fingerprint};
        state.removeRolling();
    });
}

void RecoveryStore::keepDiscarded(const RecoveryText& text) {
    const QDateTime when = QDateTime::currentDateTime();
    post([text, when](State& state) {
        if (!state.clean || !state.clean->matches(text.bytes)) {
            // The rolling copy is left alone should this copy fail.
            const QString written = state.write(text.bytes, when, text.documentName);
            if (written.isEmpty())
                return;
            state.removeRolling();
            state.prune(written);
            return;
        }
        state.removeRolling();
    });
}

void RecoveryStore::removeRollingCopy() {
    post([](State& state) { state.removeRolling(); });
}

void RecoveryStore::waitForWrites() {
    m_worker.waitForDone();
}
