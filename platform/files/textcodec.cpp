#include "platform/files/textcodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Windows-1252 bytes 0x80..0x9F; the undefined ones map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII eight bytes at a time.
        std::uint64_t word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080u) == 0))
            p += 8;
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

TextEncoding detectEncoding(const QByteArray& bytes) {
    if (!isValidUtf8(bytes))
        return TextEncoding::Windows1252;
    return bytes.startsWith(kUtf8Bom) ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
}

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText result;
    result.encoding = detectEncoding(bytes);
    if (result.encoding == TextEncoding::Utf8WithBom) {
        result.text = QString::fromUtf8(bytes.sliced(kUtf8Bom.size()));
        return result;
    }
    if (result.encoding == TextEncoding::Utf8) {
        result.text = QString::fromUtf8(bytes);
        return result;
    }
    result.text.resize(bytes.size());
    QChar* out = result.text.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return result;
}

bool encodeText(const QString& text, TextEncoding encoding, QByteArray& out) {
    out.clear();
    switch (encoding) {
    case TextEncoding::Utf8:
        out = text.toUtf8();
        return true;
    case TextEncoding::Utf8WithBom:
        out = kUtf8Bom.toByteArray() + text.toUtf8();
        return true;
    case TextEncoding::Windows1252:
        break;
    }
    out.resize(text.size());
    char* dst = out.data();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            *dst++ = static_cast<char>(u);
            continue;
        }
        int found = -1;
        for (int i = 0; i < int(kHighControls.size()); ++i) {
            if (kHighControls[i] == u) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            out.clear();
            return false;
        }
        *dst++ = static_cast<char>(0x80 + found);
    }
    return true;
}

QString normaliseLineEnds(const QString& text) {
    if (!text.contains(QLatin1Char('\r')))
        return text;
    // Written through a pointer: appending character by character is several times slower
    // on large documents.
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end) {
        if (*p == QLatin1Char('\r')) {
            *out++ = QLatin1Char('\n');
            if (p + 1 < end && p[1] == QLatin1Char('\n'))
                ++p;
        } else {
            *out++ = *p;
        }
        ++p;
    }
    result.truncate(out - result.constData());
    return result;
}

QByteArray normaliseLineEnds(QByteArray bytes) {
    const char* first =
        static_cast<const char*>(std::memchr(bytes.constData(), '\r', bytes.size()));
    if (!first)
        return bytes;
    // In place: the result is never longer. Lines are copied whole between line ends.
    char* const base = bytes.data();
    const char* p = base + (first - bytes.constData());
    const char* const end = base + bytes.size();
    char* out = base + (p - base);
    while (p < end) {
        // p is at a CR.
        *out++ = '\n';
        ++p;
        if (p < end && *p == '\n')
            ++p;
        const auto* next = static_cast<const char*>(std::memchr(p, '\r', end - p));
        const char* const stop = next ? next : end;
        std::memmove(out, p, stop - p);
        out += stop - p;
        p = stop;
    }
    bytes.truncate(out - base);
    return bytes;
}

QByteArray windows1252ToUtf8(QByteArrayView bytes) {
    // Each byte becomes at most three bytes of UTF-8 (the euro sign and its neighbours).
    QByteArray result(bytes.size() * 3, Qt::Uninitialized);
    char* out = result.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *out++ = ch;
            continue;
        }
        const char16_t u = b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b);
        if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
        } else {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    result.truncate(out - result.constData());
    result.squeeze();
    return result;
}
