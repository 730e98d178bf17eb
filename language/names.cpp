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
    return ConfigSyntax::isNameRun(reinterpret_cast<const unsigned char*>(name.data()),
                                   size_t(name.size()));
}

} // namespace Names
