#include "server/messageinput.h"

#include "server/messagereader.h"

#include <QMetaObject>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

MessageInput::MessageInput(int fd, RequestCancellations* cancellations, QObject* receiver,
                           Deliver deliver, std::function<void()> ended)
    : m_fd(fd)
    , m_cancellations(cancellations)
    , m_receiver(receiver)
    , m_deliver(std::move(deliver))
    , m_ended(std::move(ended)) {
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
}

MessageInput::~MessageInput() {
    stop();
    for (const int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

void MessageInput::stop() {
    if (!isRunning())
        return;
    if (m_wake[1] >= 0) {
        const char byte = 0;
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    wait();
}

void MessageInput::handOver(const JsonRpc::Incoming& incoming) {
    RequestCancellations::Flag flag;
    if (incoming.kind == JsonRpc::Incoming::Kind::Request)
        flag = m_cancellations->add(incoming.id);
    else if (incoming.kind == JsonRpc::Incoming::Kind::Notification &&
             incoming.method == QLatin1String("$/cancelRequest"))
        m_cancellations->cancel(incoming.params.toObject().value(QLatin1String("id")));
    QMetaObject::invokeMethod(
        m_receiver, [deliver = m_deliver, incoming, flag] { deliver(incoming, flag); },
        Qt::QueuedConnection);
}

void MessageInput::run() {
    MessageReader reader;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (true) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, m_wake[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (m_wake[0] >= 0 && (fds[1].revents & POLLIN))
            return; // stopped: the server is ending, and hears no more
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            continue;
        const ssize_t got = ::read(m_fd, buffer.data(), size_t(buffer.size()));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        reader.feed(QByteArrayView(buffer.constData(), got));
        while (std::optional<MessageReader::Event> event = reader.next()) {
            if (event->kind == MessageReader::Event::Kind::Fault) {
                JsonRpc::Incoming incoming;
                incoming.error = {JsonRpc::ParseError, event->fault};
                handOver(incoming);
            } else {
                handOver(JsonRpc::read(event->content));
            }
        }
    }
    QMetaObject::invokeMethod(m_receiver, m_ended, Qt::QueuedConnection);
}
