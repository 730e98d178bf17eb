#include "server/requestcancellations.h"

#include <QMutexLocker>

QString requestKey(const QJsonValue& id) {
    if (id.isString())
        return QLatin1Char('s') + id.toString();
    return QLatin1Char('n') + QString::number(id.toDouble(), 'g', 17);
}

RequestCancellations::Flag RequestCancellations::add(const QJsonValue& id) {
    const QMutexLocker lock(&m_mutex);
    Flag& flag = m_flags[requestKey(id)];
    // A client may use an id again once it has had its answer: a new request, a new flag.
    flag = std::make_shared<std::atomic<bool>>(false);
    return flag;
}

bool RequestCancellations::cancel(const QJsonValue& id) {
    if (!id.isString() && !id.isDouble())
        return false;
    const QMutexLocker lock(&m_mutex);
    const auto it = m_flags.constFind(requestKey(id));
    if (it == m_flags.constEnd())
        return false;
    it.value()->store(true, std::memory_order_relaxed);
    return true;
}

void RequestCancellations::remove(const QJsonValue& id) {
    const QMutexLocker lock(&m_mutex);
    m_flags.remove(requestKey(id));
}
