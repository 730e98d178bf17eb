#include "platform/widgets/textholder.h"

TextHolder::TextHolder(QWidget* parent)
    : QWidget(parent) {
    setVisible(false);
}

void TextHolder::setText(const QString& text) {
    m_document.utf8 = normaliseLineEnds(text).toUtf8();
}
