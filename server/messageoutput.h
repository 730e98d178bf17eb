#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <initializer_list>

// The server's messages written to a file descriptor (its standard output), each framed
// with its Content-Length, whole, in the order sent. Only the server's own thread writes.
class MessageOutput {
public:
    explicit MessageOutput(int fd)
        : m_fd(fd) {}

    // Writes a message; false when it could not be written whole (the client is gone),
    // and every later send is false too.
    bool send(const QJsonObject& message);
    // Writes a message whose content is `parts` one after another: a reply or a notification
    // around a result written as JSON text (JsonRpc::replyOpening), copied no further.
    bool send(std::initializer_list<QByteArrayView> parts);
    bool failed() const { return m_failed; }

private:
    bool write(QByteArrayView bytes);

    int m_fd;
    bool m_failed = false;
};
