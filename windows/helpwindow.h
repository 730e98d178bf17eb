#pragma once

#include "ui_helpwindow.h"

#include <QWidget>

// Help window: the help document, hidden again by "Back". Its name and its controls' names
// are fixed.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Creation handler: loads the help document.
    void FormCreate();
    // "Back"
    void Button1Click();

    Ui::TForm2 ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shownOnce = false;
};
