#pragma once

#include <QJsonObject>

// The server's messages written to a file descriptor (its standard output), each framed
// with its Content-Length, whole, in the order sent. Only the server's own thread writes.
class MessageOutput {
public:
    explicit MessageOutput(int fd)
        : m_fd(fd) {}

    // Writes a message; false when it could not be written whole (the client is gone),
    // and every later send is false too.
    bool send(const QJsonObject& message);
    bool failed() const { return m_failed; }

private:
    int m_fd;
    bool m_failed = false;
};
