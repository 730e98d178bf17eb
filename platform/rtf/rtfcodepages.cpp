#include "platform/rtf/rtfcodepages.h"

#include <QStringDecoder>

namespace {

// Windows-1252 0x80..0x9F; the five undefined bytes stay the C1 controls of their value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte);
}

char16_t symbolGlyph(unsigned char byte) {
    switch (byte) {
    case 0xB7:
        return 0x2022; // bullet
    case 0xA7:
        return 0x2663;
    case 0xA8:
        return 0x2666;
    case 0xA9:
        return 0x2665;
    case 0xAA:
        return 0x2660;
    case 0xAE:
        return 0x2192;
    case 0xB0:
        return 0x00B0;
    case 0xB4:
        return 0x00D7;
    case 0xD7:
        return 0x22C5;
    default:
        return windows1252(byte);
    }
}

char16_t wingdingsGlyph(unsigned char byte) {
    switch (byte) {
    case 0x6C:
        return 0x25CF;
    case 0x6E:
        return 0x25A0;
    case 0x6F:
        return 0x25A1;
    case 0x71:
        return 0x2751;
    case 0x76:
        return 0x2756;
    case 0x77:
        return 0x25C6;
    case 0x9F:
        return 0x2022;
    case 0xA7:
        return 0x25AA;
    case 0xA8:
        return 0x25FB;
    case 0xD8:
        return 0x27A2;
    case 0xFB:
        return 0x2717;
    case 0xFC:
        return 0x2713;
    case 0xFE:
        return 0x2611;
    default:
        return 0x2022;
    }
}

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

bool RtfCodePage::isDoubleByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 54936 || codePage == 65001;
}

struct RtfTextDecoder::Impl {
    std::unordered_map<int, std::unique_ptr<QStringDecoder>> decoders;
};

RtfTextDecoder::RtfTextDecoder()
    : d(std::make_unique<Impl>()) {}

RtfTextDecoder::~RtfTextDecoder() = default;

void RtfTextDecoder::decode(const QByteArray& bytes, int codePage, QString& out) {
    if (codePage == RtfCodePage::Symbol || codePage == RtfCodePage::Wingdings) {
        const auto glyph = codePage == RtfCodePage::Symbol ? symbolGlyph : wingdingsGlyph;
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
                if (!decoder->isValid())
                    decoder.reset();
            }
            it = d->decoders.emplace(codePage, std::move(decoder)).first;
        }
        if (QStringDecoder* decoder = it->second.get()) {
            decoder->resetState();
            out.append(decoder->decode(bytes));
            return;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* dst = out.data() + start;
    for (char c : bytes)
        *dst++ = QChar(windows1252(static_cast<unsigned char>(c)));
}
