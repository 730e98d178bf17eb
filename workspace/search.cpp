#include "workspace/search.h"

qsizetype findForward(QStringView text, QStringView what, qsizetype from) {
    if (what.isEmpty() || from < 0 || from > text.size())
        return -1;
    return text.indexOf(what, from, Qt::CaseSensitive);
}
