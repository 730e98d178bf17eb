// Feeds arbitrary bytes to the language server's message reader, cut in pieces as a pipe
// may cut them (the first byte picks the piece size), and every message it reads to the
// JSON-RPC reading the server does next. Checks that the same bytes in one piece give the
// same messages and faults, and that every message is UTF-8.
#include "platform/files/textcodec.h"
#include "server/jsonrpc.h"
#include "server/messagereader.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<MessageReader::Event> readInPieces(QByteArrayView bytes, qsizetype piece) {
    MessageReader reader;
    std::vector<MessageReader::Event> events;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        while (std::optional<MessageReader::Event> event = reader.next())
            events.push_back(std::move(*event));
    }
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 64;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    const std::vector<MessageReader::Event> cut = readInPieces(bytes, piece);
    const std::vector<MessageReader::Event> whole = readInPieces(bytes, bytes.size() + 1);
    if (cut.size() != whole.size())
        __builtin_trap(); // the cutting changed what was read
    for (size_t i = 0; i < cut.size(); ++i) {
        if (cut[i].kind != whole[i].kind || cut[i].content != whole[i].content ||
            cut[i].fault != whole[i].fault)
            __builtin_trap();
        if (cut[i].kind != MessageReader::Event::Kind::Message)
            continue;
        if (!isValidUtf8(cut[i].content))
            __builtin_trap(); // a message is handed on as UTF-8
        const JsonRpc::Incoming incoming = JsonRpc::read(cut[i].content);
        if (incoming.kind == JsonRpc::Incoming::Kind::Invalid && incoming.error.message.isEmpty())
            __builtin_trap(); // an error reply says what is wrong
    }
    return 0;
}
