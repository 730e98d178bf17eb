#pragma once

#include <QWidget>

class QPushButton;
class TextPane;

// Help window
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Creation handler: loads the help document.
    void FormCreate();
    // "Back"
    void Button1Click();

    TextPane* RichEdit1 = nullptr;  // the help document
    QPushButton* Button1 = nullptr; // "Back"
};
