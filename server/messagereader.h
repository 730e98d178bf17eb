#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

// The messages of a Language Server Protocol stream read from its bytes, in whatever pieces
// they come. A message is a header, lines of "Name: value" ended by CR LF (a bare LF is
// taken too) and closed by an empty line, then as many bytes of content as its
// Content-Length says. Content-Type may name the content's character set: UTF-8 (utf-8 or
// utf8) as the protocol has it, or another that Qt decodes, which is turned into UTF-8.
//
// What cannot be read is told as a fault, one for each message it spoils, and the reading
// goes on:
// - a header without Content-Length, with a length that is no number, with a line that is
//   no "Name: value", or that does not end within kLongestHeader bytes: its content cannot
//   be told from what follows, so the bytes after it are skipped up to the next
//   "Content-Length:", where the next message is read;
// - a character set that cannot be decoded, or content larger than the memory free can
//   hold: the content is skipped (never kept) as far as its length says.
class MessageReader {
public:
    static constexpr qsizetype kLongestHeader = 64 * 1024;

    struct Event {
        enum class Kind { Message, Fault };
        Kind kind = Kind::Message;
        QByteArray content; // a message's content, in UTF-8
        QString fault;      // what was wrong, as an error reply says it
    };

    // How many bytes of content the memory can take now; the default asks the system.
    using MemoryCheck = std::function<bool(qint64 bytes)>;
    void setMemoryCheck(MemoryCheck check) { m_memoryCheck = std::move(check); }

    // Reads the next bytes of the stream.
    void feed(QByteArrayView bytes);
    // The next message or fault read, oldest first; nothing until more bytes come.
    std::optional<Event> next();

private:
    enum class State { Header, Content, Skipping, Searching };

    // Reads on from m_pending as far as it goes.
    void read();
    // Reads the header m_pending[m_at, end); `after` is where its content begins.
    void readHeader(qsizetype end, qsizetype after);
    void fault(const QString& message);
    // Turns the finished content into UTF-8 and hands it on.
    void finishContent();
    // Drops what has been read from the front of m_pending.
    void compact();
    bool memoryFor(qint64 bytes) const;

    State m_state = State::Header;
    QByteArray m_pending;    // bytes fed and not yet read, from m_at
    qsizetype m_at = 0;      // the first byte not yet read
    qsizetype m_scanned = 0; // of a header: bytes looked through for its end
    qint64 m_left = 0;       // content bytes still to come (Content, Skipping)
    QByteArray m_content;    // the content read so far
    QByteArray m_charset;    // the content's character set, lower case; empty for UTF-8
    std::deque<Event> m_events;
    MemoryCheck m_memoryCheck;
};
