#pragma once

#include "ui_aboutwindow.h"

#include <QWidget>

class QTextDocument;

// About window: the About text over two pictures, hidden again by "OK" or the close box.
// Its name and its controls' names are fixed.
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
