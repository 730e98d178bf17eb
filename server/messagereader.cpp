#include "server/messagereader.h"

#include "platform/files/freememory.h"
#include "platform/files/textcodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr QByteArrayView kLengthName = "content-length";
constexpr QByteArrayView kTypeName = "content-type";
// What the search for the next message looks for, letter case not counted.
constexpr QByteArrayView kNextMessage = "content-length:";
// Content up to this size is taken without asking how much memory is free.
constexpr qint64 kAlwaysTaken = 16 * 1024 * 1024;
// Memory a message may take while it is read, per byte of content: the content, the JSON
// read from it, and the texts made of that.
constexpr qint64 kMemoryPerContentByte = 4;

bool sameName(QByteArrayView a, QByteArrayView lowerCase) {
    return a.compare(lowerCase, Qt::CaseInsensitive) == 0;
}

// The length a Content-Length value gives: decimal digits only; -1 for anything else.
qint64 lengthOf(QByteArrayView value) {
    if (value.isEmpty() || value.size() > 18)
        return -1;
    qint64 length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return -1;
        length = length * 10 + (c - '0');
    }
    return length;
}

// The charset named by a Content-Type value, lower case, quotes taken off; empty when
// it names none.
QByteArray charsetOf(QByteArrayView value) {
    QByteArray charset;
    qsizetype at = value.indexOf(';');
    while (at >= 0) {
        qsizetype end = value.indexOf(';', at + 1);
        const QByteArrayView parameter =
            value.sliced(at + 1, (end < 0 ? value.size() : end) - at - 1).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && sameName(parameter.first(equals).trimmed(), "charset")) {
            QByteArrayView name = parameter.sliced(equals + 1).trimmed();
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.sliced(1, name.size() - 2);
            charset = name.toByteArray().toLower();
        }
        at = end;
    }
    return charset;
}

} // namespace

void MessageReader::feed(QByteArrayView bytes) {
    m_pending.append(bytes);
    read();
}

std::optional<MessageReader::Event> MessageReader::next() {
    if (m_events.empty())
        return std::nullopt;
    Event event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

void MessageReader::fault(const QString& message) {
    Event event;
    event.kind = Event::Kind::Fault;
    event.fault = message;
    m_events.push_back(std::move(event));
}

bool MessageReader::memoryFor(qint64 bytes) const {
    if (m_memoryCheck)
        return m_memoryCheck(bytes);
    if (bytes <= kAlwaysTaken)
        return true;
    const qint64 free = freeMemory();
    return free < 0 || bytes <= free / kMemoryPerContentByte;
}

void MessageReader::read() {
    while (true) {
        const qsizetype available = m_pending.size() - m_at;
        const char* const data = m_pending.constData();
        if (m_state == State::Header) {
            // Empty lines between messages are passed over.
            while (m_at < m_pending.size() &&
                   (data[m_at] == '\n' ||
                    (data[m_at] == '\r' && m_at + 1 < m_pending.size() && data[m_at + 1] == '\n')))
                m_at += data[m_at] == '\n' ? 1 : 2;
            if (m_at == m_pending.size() || (data[m_at] == '\r' && m_at + 1 == m_pending.size()))
                break;
            // The header ends at an empty line: a line end followed by another.
            qsizetype from = std::max(m_at, m_scanned);
            qsizetype end = -1;
            qsizetype after = 0;
            while (from < m_pending.size()) {
                const void* found = std::memchr(data + from, '\n', size_t(m_pending.size() - from));
                if (!found)
                    break;
                const qsizetype lf = static_cast<const char*>(found) - data;
                if (lf + 1 < m_pending.size() && data[lf + 1] == '\n') {
                    end = lf;
                    after = lf + 2;
                    break;
                }
                if (lf + 2 < m_pending.size() && data[lf + 1] == '\r' && data[lf + 2] == '\n') {
                    end = lf;
                    after = lf + 3;
                    break;
                }
                if (lf + 2 >= m_pending.size()) // the next bytes tell
                    break;
                from = lf + 1;
            }
            if (end < 0) {
                m_scanned = std::max(m_at, m_pending.size() - 2);
                if (m_pending.size() - m_at > kLongestHeader) {
                    fault(QStringLiteral("The header of a message does not end within %1 bytes.")
                              .arg(kLongestHeader));
                    m_at += 1;
                    m_scanned = 0;
                    m_state = State::Searching;
                    continue;
                }
                break;
            }
            m_scanned = 0;
            readHeader(end, after);
            continue;
        }
        if (m_state == State::Content) {
            const qsizetype take = qsizetype(std::min<qint64>(m_left, available));
            if (take == 0)
                break;
            try {
                m_content.append(data + m_at, take);
            } catch (const std::bad_alloc&) {
                m_content = QByteArray();
                fault(QStringLiteral("A message of %1 bytes is larger than the memory free.")
                          .arg(m_left + take));
                m_state = State::Skipping;
                continue;
            }
            m_at += take;
            m_left -= take;
            if (m_left == 0) {
                finishContent();
                m_state = State::Header;
            }
            continue;
        }
        if (m_state == State::Skipping) {
            const qsizetype take = qsizetype(std::min<qint64>(m_left, available));
            m_at += take;
            m_left -= take;
            if (m_left == 0) {
                m_state = State::Header;
                continue;
            }
            break;
        }
        // Searching: the next "Content-Length:" begins the next message.
        qsizetype found = -1;
        for (qsizetype i = m_at; i + kNextMessage.size() <= m_pending.size(); ++i) {
            if ((data[i] | 0x20) == 'c' &&
                sameName(QByteArrayView(data + i, kNextMessage.size()), kNextMessage)) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            // Keep what may be the start of it.
            m_at = std::max(m_at, m_pending.size() - (kNextMessage.size() - 1));
            break;
        }
        m_at = found;
        m_state = State::Header;
    }
    compact();
}

void MessageReader::readHeader(qsizetype end, qsizetype after) {
    const QByteArrayView header(m_pending.constData() + m_at, end - m_at);
    m_at = after;
    qint64 length = -1;
    bool lengthWrong = false;
    QString wrongLine;
    QByteArray charset;
    qsizetype at = 0;
    while (at <= header.size()) {
        qsizetype lineEnd = header.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = header.size();
        QByteArrayView line = header.sliced(at, lineEnd - at);
        at = lineEnd + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            if (wrongLine.isEmpty())
                wrongLine = QString::fromLatin1(line.first(std::min<qsizetype>(line.size(), 80)));
            continue;
        }
        const QByteArrayView name = line.first(colon).trimmed();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (sameName(name, kLengthName)) {
            const qint64 given = lengthOf(value);
            if (given < 0 || (length >= 0 && given != length))
                lengthWrong = true;
            else
                length = given;
        } else if (sameName(name, kTypeName)) {
            charset = charsetOf(value);
        }
    }
    if (lengthWrong || length < 0) {
        fault(lengthWrong ? QStringLiteral("The Content-Length of a message is not one number.")
                          : QStringLiteral("A message has no Content-Length."));
        m_state = State::Searching;
        return;
    }
    if (!wrongLine.isEmpty()) {
        fault(QStringLiteral("The header line \"%1\" is not \"Name: value\".").arg(wrongLine));
        m_left = length;
        m_state = State::Skipping;
        return;
    }
    if (charset == "utf-8" || charset == "utf8")
        charset.clear();
    if (!charset.isEmpty() && !QStringDecoder(charset.constData()).isValid()) {
        fault(QStringLiteral("The character set %1 of a message is not known.")
                  .arg(QString::fromLatin1(charset)));
        m_left = length;
        m_state = State::Skipping;
        return;
    }
    if (!memoryFor(length)) {
        fault(QStringLiteral("A message of %1 bytes is larger than the memory free.").arg(length));
        m_left = length;
        m_state = State::Skipping;
        return;
    }
    m_charset = charset;
    m_content = QByteArray();
    m_left = length;
    m_state = State::Content;
    if (length == 0) {
        finishContent();
        m_state = State::Header;
    }
}

void MessageReader::finishContent() {
    Event event;
    if (!m_charset.isEmpty()) {
        QStringDecoder decoder(m_charset.constData());
        const QString text = decoder(m_content);
        if (decoder.hasError()) {
            fault(QStringLiteral("A message is not written in its character set %1.")
                      .arg(QString::fromLatin1(m_charset)));
            m_content = QByteArray();
            return;
        }
        event.content = text.toUtf8();
    } else if (isValidUtf8(m_content)) {
        event.content = std::move(m_content);
    } else {
        // Bytes that are no UTF-8 are read as documents are: as Windows-1252.
        event.content = windows1252ToUtf8(m_content);
    }
    m_content = QByteArray();
    m_events.push_back(std::move(event));
}

void MessageReader::compact() {
    if (m_at == m_pending.size()) {
        m_pending.clear();
        m_scanned = 0;
        m_at = 0;
        return;
    }
    if (m_at < 64 * 1024 || m_at < m_pending.size() / 2)
        return;
    m_pending.remove(0, m_at);
    m_scanned = std::max<qsizetype>(0, m_scanned - m_at);
    m_at = 0;
}
