#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How a text file's bytes were decoded, so that it is written back in the same form.
enum class TextEncoding {
    Utf8,        // valid UTF-8 without a byte-order mark
    Utf8WithBom, // valid UTF-8 that began with a byte-order mark
    Windows1252, // anything else: one character per byte
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Decodes a file's bytes: valid UTF-8 as UTF-8 (the byte-order mark is remembered, not
// kept in the text), anything else as Windows-1252, where the five bytes that code page
// leaves undefined become the C1 control characters of the same value, so every byte
// value survives a round trip.
DecodedText decodeText(const QByteArray& bytes);

// Encodes text in the given encoding. Returns false (and leaves `out` empty) when a
// character cannot be written in a single-byte encoding.
bool encodeText(const QString& text, TextEncoding encoding, QByteArray& out);

// True when every byte sequence of `bytes` is well-formed UTF-8.
bool isValidUtf8(const QByteArray& bytes);

// The UTF-8 byte-order mark.
inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);

// The encoding a file's bytes are read in: UTF-8 (with or without its mark) when they are
// valid UTF-8, Windows-1252 otherwise.
TextEncoding detectEncoding(const QByteArray& bytes);

// Line ends: CR LF, a lone CR and a lone LF each end one line; in the result each is "\n".
QString normaliseLineEnds(const QString& text);

// The same, over bytes in UTF-8 or a single-byte code page.
QByteArray normaliseLineEnds(QByteArray bytes);

// Windows-1252 bytes as UTF-8, decoded as decodeText does.
QByteArray windows1252ToUtf8(QByteArrayView bytes);
