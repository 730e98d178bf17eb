#include "filesizelimit.h"

#include "platform/errors/errors.h"

#include <QByteArray>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

QString failureUnderFileSizeLimit(long limitBytes, const std::function<void()>& write) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("(child process failed)");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray message;
        try {
            write();
        } catch (const Failure& failure) {
            message = failure.message().toUtf8();
        }
        const ssize_t written = ::write(pipeEnds[1], message.constData(), message.size());
        _exit(written == message.size() ? 0 : 1);
    }
    close(pipeEnds[1]);
    QByteArray message;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return QStringLiteral("(child process failed)");
    return QString::fromUtf8(message);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(long limitBytes) {
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldLimit = limit.rlim_cur;
    limit.rlim_cur = rlim_t(limitBytes); // the hard limit stays, so that it can be raised again
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_oldHandler);
}
