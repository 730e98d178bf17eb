#include "language/names.h"

#include "language/configsyntax.h"

#include <utility>

namespace Names {

bool oneCharacterApart(QByteArrayView a, QByteArrayView b) {
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > 1 || same(a, b))
        return false;
    qsizetype i = 0;
    auto eq = [](char x, char y) {
        return folded(static_cast<unsigned char>(x)) == folded(static_cast<unsigned char>(y));
    };
    while (i < a.size() && eq(a[i], b[i]))
        ++i;
    if (a.size() == b.size())
        return i < a.size() && same(a.sliced(i + 1), b.sliced(i + 1));
    return same(a.sliced(i), b.sliced(i + 1));
}

bool isName(QByteArrayView name) {
    if (name.isEmpty() || ConfigSyntax::isDigit(static_cast<unsigned char>(name[0])))
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !ConfigSyntax::isWordByte(u))
            return false;
    }
    return true;
}

} // namespace Names
