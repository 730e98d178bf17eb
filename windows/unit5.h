#pragma once

#include <QWidget>

// Preferences window
class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Creation handler: takes note of the preferences file path; opens no file.
    void FormCreate();

    QString preferencesPath;
};
