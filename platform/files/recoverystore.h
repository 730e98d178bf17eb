#pragma once

#include "platform/files/bytefingerprint.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Text about to be thrown away: the bytes a save would write, and the name of its document's
// file ("Config.cpp"; empty for a document never saved).
struct RecoveryText {
    QByteArray bytes;
    QString documentName;
};

// The text being edited, for the rolling copy: a function that makes the bytes a save would
// write, run on a thread of the store's own so that the caller never waits for them (it
// gives nothing when the text changed before it was done: the change brings a later copy),
// and the name of its document's file.
struct RecoveryReading {
    std::function<std::optional<QByteArray>()> bytes;
    QString documentName;
};

// Recovery copies of text that was never saved, in a folder of their own: one file for each
// time unsaved text is thrown away, and a rolling copy of the text being edited, rewritten
// some time after it changes, so that a crash loses little typing. Files are named by local
// date and time and the document's name ("2026-12-15T10-42-07 Config.cpp") and written
// atomically. The newest files are kept, within a count and a total size.
//
// All disk work happens on a worker thread, one step after the other, so that the caller
// never waits for the disk; the destructor waits for what is queued. A copy that cannot be
// written is dropped without a word. Text equal to what was last loaded or saved (same size
// and hash of its bytes) writes nothing.
class RecoveryStore : public QObject {
    Q_OBJECT
public:
    // The current text for the rolling copy, or nothing when it is as loaded or saved. Called
    // on the store's thread when the interval has passed after a change.
    using Source = std::function<std::optional<RecoveryReading>()>;

    static constexpr std::chrono::milliseconds kDefaultInterval{30000};
    static constexpr int kDefaultMaxFiles = 20;
    static constexpr qint64 kDefaultMaxBytes = qint64(200) * 1024 * 1024;

    // The store in `folder`; the default folder when it is empty.
    explicit RecoveryStore(QObject* parent = nullptr, const QString& folder = QString());
    ~RecoveryStore() override;

    // $XDG_STATE_HOME/kyvwendrake/recovery, $XDG_STATE_HOME defaulting to ~/.local/state.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    void setSource(Source source) { m_source = std::move(source); }
    // The longest time between a change and the rolling copy that holds it.
    void setRollingInterval(std::chrono::milliseconds interval);
    // How many files, and how many bytes in all, the folder keeps; the newest file is always
    // kept.
    void setLimits(int maxFiles, qint64 maxBytes);

    // The text changed: the rolling copy follows once the interval has passed.
    void noteChange();
    // The text is now as loaded from or saved to its file: later text equal to it is not
    // copied, and the rolling copy is removed.
    void noteClean(const QByteArray& bytes);
    // The same, given the clean bytes' fingerprint only.
    void noteClean(const ByteFingerprint& fingerprint);
    // The text is thrown away: a copy is kept unless it equals the clean text, and the
    // rolling copy is removed.
    void keepDiscarded(const RecoveryText& text);
    // Nothing is left unsaved (a clean exit): the rolling copy is removed.
    void removeRollingCopy();

    // Waits until every queued write is done.
    void waitForWrites();

private:
    struct State;

    void writeRollingCopy();
    void post(std::function<void(State&)> step);

    QString m_folder;
    Source m_source;
    QTimer m_timer;
    std::shared_ptr<State> m_state;
    QThreadPool m_worker;
    QThreadPool m_reader; // makes the rolling copy's bytes, apart from the disk work
};
