#include "server/messageoutput.h"

#include "server/jsonrpc.h"

#include <cerrno>
#include <unistd.h>

bool MessageOutput::send(const QJsonObject& message) {
    const QByteArray json = JsonRpc::content(message);
    return send({json});
}

bool MessageOutput::send(std::initializer_list<QByteArrayView> parts) {
    qsizetype length = 0;
    for (const QByteArrayView part : parts)
        length += part.size();
    if (!write(JsonRpc::header(length)))
        return false;
    for (const QByteArrayView part : parts)
        if (!write(part))
            return false;
    return true;
}

bool MessageOutput::write(QByteArrayView bytes) {
    if (m_failed)
        return false;
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_failed = true;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}
