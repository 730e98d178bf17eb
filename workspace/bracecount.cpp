#include "workspace/bracecount.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

BraceCount countBraces(QStringView text) {
    BraceCount count;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
#if defined(__SSE2__)
    // Eight characters at a time: each lane of the compare is -1 where it holds a brace,
    // subtracted into per-lane counters that are added up before they can overflow.
    const __m128i open = _mm_set1_epi16(u'{');
    const __m128i close = _mm_set1_epi16(u'}');
    while (end - p >= 8) {
        const qsizetype blocks = qMin<qsizetype>((end - p) / 8, 0x7fff);
        __m128i opens = _mm_setzero_si128();
        __m128i closes = _mm_setzero_si128();
        for (qsizetype i = 0; i < blocks; ++i, p += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            opens = _mm_sub_epi16(opens, _mm_cmpeq_epi16(chars, open));
            closes = _mm_sub_epi16(closes, _mm_cmpeq_epi16(chars, close));
        }
        // Widen the eight 16-bit lanes to 32 bits and add them up.
        const __m128i ones = _mm_set1_epi16(1);
        alignas(16) qint32 lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_madd_epi16(opens, ones));
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), _mm_madd_epi16(closes, ones));
        count.opening += lanes[0] + lanes[1] + lanes[2] + lanes[3];
        count.closing += lanes[4] + lanes[5] + lanes[6] + lanes[7];
    }
#endif
    for (; p != end; ++p) {
        count.opening += *p == u'{';
        count.closing += *p == u'}';
    }
    return count;
}

BraceCount countBraces(QByteArrayView utf8) {
    BraceCount count;
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time into 8-bit lane counters, summed before they can overflow.
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const qsizetype blocks = qMin<qsizetype>((end - p) / 16, 255);
        __m128i opens = zero;
        __m128i closes = zero;
        for (qsizetype i = 0; i < blocks; ++i, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            opens = _mm_sub_epi8(opens, _mm_cmpeq_epi8(bytes, open));
            closes = _mm_sub_epi8(closes, _mm_cmpeq_epi8(bytes, close));
        }
        // Sums of absolute differences from zero add up the lanes in two halves.
        alignas(16) quint64 sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_sad_epu8(opens, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(sums + 2), _mm_sad_epu8(closes, zero));
        count.opening += qsizetype(sums[0] + sums[1]);
        count.closing += qsizetype(sums[2] + sums[3]);
    }
#endif
    for (; p != end; ++p) {
        count.opening += *p == '{';
        count.closing += *p == '}';
    }
    return count;
}

QString braceReport(const BraceCount& count) {
    return QStringLiteral("You have %1 opening brackets for %2 closing brackets.")
        .arg(count.opening)
        .arg(count.closing);
}
