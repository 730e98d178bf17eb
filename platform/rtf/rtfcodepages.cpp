/*
 * Turns runs of RTF text bytes into Unicode characters, given a code page number. fromCharset()
 * maps a font's charset to such a number, and decode() then takes one of three ways: a glyph
 * lookup for the two symbol pages, a Qt decoder for a page that codecName() can name, or the
 * Windows-1252 table for that page and for whatever has no usable decoder. Decoders are made on
 * first use and kept, so decode() changes the object and one instance must not serve two threads
 * at once.
 */
#include "platform/rtf/rtfcodepages.h"

#include <QStringDecoder>

namespace {

// Windows-1252 0x80..0x9F; the five undefined bytes stay the C1 controls of their value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80..0x9F a byte is its own code point: 0xE9 gives U+00E9, while 0x80 reads entry 0 and
// gives U+20AC.
char16_t windows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte);
}

// The Symbol font's glyphs from 0x20 on, as Unicode characters: Greek, arrows, maths and
// the pieces of large brackets; 0 where the font has no glyph.
// clang-format off
constexpr char16_t kSymbol[224] = {
    /* 20 */ 0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    /* 50 */ 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    /* 60 */ 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    /* 70 */ 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C,      0,
    /* 80 */      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    /* 90 */      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    /* A0 */ 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    /* B0 */ 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    /* C0 */ 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    /* D0 */ 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    /* E0 */ 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    /* F0 */      0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD,      0,
};
// clang-format on

char16_t symbolGlyph(unsigned char byte) {
    // The table starts at 0x20, so a lower byte must not index it; 0x61 reads entry 0x41, U+03B1.
    const char16_t glyph = byte >= 0x20 ? kSymbol[byte - 0x20] : 0;
    // A zero entry falls back to the text character: 0x80 has no glyph and gives U+20AC.
    return glyph ? glyph : windows1252(byte);
}

// Wingdings: the bullets, boxes and marks that lists use; anything else shows as a bullet.
char16_t wingdingsGlyph(unsigned char byte) {
    switch (byte) {
    case 0x6C:
        return 0x25CF; // black circle
    case 0x6D:
        return 0x274D; // shadowed white circle
    case 0x6E:
        return 0x25A0; // black square
    case 0x6F:
        return 0x25A1; // white square
    case 0x71:
        return 0x2751;
    case 0x72:
        return 0x2752;
    case 0x73:
        return 0x2B27;
    case 0x74:
        return 0x29EB;
    case 0x75:
        return 0x25C6; // black diamond
    case 0x76:
        return 0x2756;
    case 0x77:
        return 0x2B25;
    case 0x9E:
        return 0x00B7;
    case 0x9F:
        return 0x2022;
    case 0xA0:
    case 0xA7:
        return 0x25AA; // small black square
    case 0xA1:
        return 0x25CB; // white circle
    case 0xA4:
        return 0x25C9;
    case 0xA5:
        return 0x25CE;
    case 0xA8:
        return 0x25FB;
    case 0xD8:
        return 0x27A2; // arrowhead
    case 0xE8:
        return 0x2794;
    case 0xF0:
        return 0x21E8;
    case 0xFB:
        return 0x2717;
    case 0xFC:
        return 0x2713; // check mark
    case 0xFD:
        return 0x2612;
    case 0xFE:
        return 0x2611;
    default:
        return 0x2022;
    }
}

// Names for QStringDecoder's constructor. Null sends decode() to its Windows-1252 table; 1252
// itself is not listed because decode() handles it before asking here.
const char* codecName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    case 20866:
        return "KOI8-R";
    case 28591:
        return "ISO-8859-1";
    case 28592:
        return "ISO-8859-2";
    case 28595:
        return "ISO-8859-5";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

} // namespace

// Charsets without a case, 0 and 1 among them, give Default, which decode() would read as
// Windows-1252; a caller that wants the document's own page must put it in place first. Wingdings
// is not returned here: charset 2 gives Symbol, so the choice between the two has to be made
// elsewhere.
int RtfCodePage::fromCharset(int charset) {
    switch (charset) {
    case 2:
        return Symbol;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return Default;
    }
}

// True also for GB18030 and UTF-8, whose characters take up to four bytes: it means that a
// character may span several bytes, not that it has exactly two.
bool RtfCodePage::isDoubleByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 54936 || codePage == 65001;
}

// A null decoder in the map is a result too: that code page was tried and has none.
struct RtfTextDecoder::Impl {
    std::unordered_map<int, std::unique_ptr<QStringDecoder>> decoders;
};

RtfTextDecoder::RtfTextDecoder()
    : d(std::make_unique<Impl>()) {}

// Defaulted here and not in the header, since unique_ptr can delete Impl only where its type is
// complete.
RtfTextDecoder::~RtfTextDecoder() = default;

// Appends, leaving what `out` holds. Nothing carries over between calls, so the bytes of one
// multi-byte character must come in the same run.
void RtfTextDecoder::decode(const QByteArray& bytes, int codePage, QString& out) {
    if (codePage == RtfCodePage::Symbol || codePage == RtfCodePage::Wingdings) {
        const auto glyph = codePage == RtfCodePage::Symbol ? symbolGlyph : wingdingsGlyph;
        // The cast matters where char is signed: 0xB7 must reach the lookup as 183, not as a
        // negative number.
        for (char c : bytes)
            out.append(QChar(glyph(static_cast<unsigned char>(c))));
        return;
    }
    if (codePage != RtfCodePage::Windows1252) {
        auto it = d->decoders.find(codePage);
        if (it == d->decoders.end()) {
            std::unique_ptr<QStringDecoder> decoder;
            if (const char* name = codecName(codePage)) {
                decoder = std::make_unique<QStringDecoder>(name);
                // Which names Qt knows depends on how it was built; an unknown one yields an
                // invalid decoder, dropped so that the fallback below serves the page.
                if (!decoder->isValid())
                    decoder.reset();
            }
            // Stored even when null, so a page without a decoder is looked up by name only once.
            it = d->decoders.emplace(codePage, std::move(decoder)).first;
        }
        if (QStringDecoder* decoder = it->second.get()) {
            // A run may have ended in the middle of a character; without the reset its lead byte
            // would join the first byte of this run.
            decoder->resetState();
            out.append(decoder->decode(bytes));
            return;
        }
    }
    // One character for each byte, so the room is made in one step; the write pointer is taken
    // after the resize, which may move the buffer.
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* dst = out.data() + start;
    for (char c : bytes)
        *dst++ = QChar(windows1252(static_cast<unsigned char>(c)));
}
