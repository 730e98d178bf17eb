/*
 * Sets up the About window at a fixed size and place; Qt leaves it out when deciding whether to
 * quit.
 */
#include "windows/unit1.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("About KYV Wendrake"));
    setFixedSize(770, 639);
    move(220, 32);
}
