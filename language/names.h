#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstring>

// Names as the game compares them: letters without regard to case (BulletBase and
// bulletbase are one class), everything else byte for byte.
namespace Names {

inline unsigned char folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

inline bool same(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && folded(x) != folded(y))
            return false;
    }
    return true;
}

// A hash that the same names share, eight bytes at a time: every byte is read with the bit
// that tells a capital from a small letter set, so that letter case changes nothing. The
// bytes after the last whole eight are read as one word that ends with the name (overlapping
// the word before it), or for a short name as two overlapping halves: no byte by byte loop.
inline std::uint32_t hash(QByteArrayView name) {
    constexpr std::uint64_t kCase = 0x2020202020202020ull;
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    const qsizetype size = name.size();
    std::uint64_t h = std::uint64_t(size) * kMultiplier;
    auto mix = [&h](std::uint64_t word) {
        h = (h ^ (word | kCase)) * kMultiplier;
        h ^= h >> 29;
    };
    qsizetype n = size;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t word;
        if (size >= 8) {
            std::memcpy(&word, name.data() + size - 8, 8);
        } else if (n >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + n - 4, 4);
            word = low | (std::uint64_t(high) << 32);
        } else {
            word = std::uint64_t(static_cast<unsigned char>(p[0])) |
                   std::uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
                   std::uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        mix(word);
    }
    h *= kMultiplier;
    return std::uint32_t(h >> 32);
}

// Whether `a` becomes `b` by leaving out, putting in or changing one character, letter case
// not counted.
bool oneCharacterApart(QByteArrayView a, QByteArrayView b);

// Whether `name` can name a class as the game reads it: a run of ASCII letters, digits and
// underscores, which may begin with a digit (30Rnd_9x19_MP5).
bool isName(QByteArrayView name);

} // namespace Names
