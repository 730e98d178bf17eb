#include "platform/textsearch.h"

#include <algorithm>

qsizetype findInRange(QStringView text, QStringView what, qsizetype from, qsizetype to,
                      Qt::CaseSensitivity sensitivity) {
    if (what.isEmpty() || from < 0 || from > text.size() || to < from)
        return -1;
    return text.first(std::min(to, text.size())).indexOf(what, from, sensitivity);
}
