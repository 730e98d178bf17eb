#include "server/messageoutput.h"

#include "server/jsonrpc.h"

#include <cerrno>
#include <unistd.h>

bool MessageOutput::send(const QJsonObject& message) {
    if (m_failed)
        return false;
    const QByteArray framed = JsonRpc::frame(message);
    const char* at = framed.constData();
    qsizetype left = framed.size();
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
