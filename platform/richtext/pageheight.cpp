#include "platform/richtext/pageheight.h"

#include <QTextDocument>

void PageHeight::keep(QTextDocument* document) {
    const QSizeF size = document->pageSize();
    if (size.height() == Pixels)
        return;
    document->setPageSize(QSizeF(size.width(), Pixels));
}
