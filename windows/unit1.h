#pragma once

#include "ui_unit1.h"

#include <QWidget>

class QTextDocument;

// About window: the About text over two pictures, hidden again by "OK" or the close box.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // "OK"
    void OKClick();

    Ui::TForm1 ui;
};

// Fills a document with the About text.
void writeAboutText(QTextDocument* document);
