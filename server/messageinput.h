#pragma once

#include "server/jsonrpc.h"
#include "server/requestcancellations.h"

#include <QObject>
#include <QThread>
#include <functional>

// The client's messages read from a file descriptor (the server's standard input) in a
// thread of their own, so that a message is read, and a cancellation takes effect, while
// the server is busy. Each message, or fault of the stream, is handed to `deliver` in the
// thread of `receiver`; the end of the input to `ended`. A request gets its cancellation
// flag as it is read, and $/cancelRequest raises it here, at once.
class MessageInput : public QThread {
public:
    using Deliver = std::function<void(const JsonRpc::Incoming&, RequestCancellations::Flag)>;

    MessageInput(int fd, RequestCancellations* cancellations, QObject* receiver, Deliver deliver,
                 std::function<void()> ended);
    ~MessageInput() override;

    // Stops reading and waits for the thread to end.
    void stop();

protected:
    void run() override;

private:
    void handOver(const JsonRpc::Incoming& incoming);

    int m_fd;
    int m_wake[2] = {-1, -1}; // written to stop the thread waiting for input
    RequestCancellations* m_cancellations;
    QObject* m_receiver;
    Deliver m_deliver;
    std::function<void()> m_ended;
};
