#pragma once

#include <QHash>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

// A request's id as a key: numbers and strings kept apart.
QString requestKey(const QJsonValue& id);

// The requests being answered, each with the flag that $/cancelRequest raises: the thread
// that reads the messages raises it the moment the cancellation comes, while the request is
// answered elsewhere. It may be used from any thread.
class RequestCancellations {
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    // The flag of a request read, not raised yet.
    Flag add(const QJsonValue& id);
    // Raises the flag of the request `id`; false when no such request is being answered.
    bool cancel(const QJsonValue& id);
    // The request `id` is answered.
    void remove(const QJsonValue& id);

private:
    QMutex m_mutex;
    QHash<QString, Flag> m_flags;
};
