#pragma once

#include "ui_preferenceswindow.h"

#include <QWidget>
#include <optional>

// Preferences window: screen size, the default file with a preview of each file, and
// SAVE! to write the preferences file that the next start-up reads. Its name and its
// controls' names are fixed.
class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Creation handler: takes note of the preferences file path; opens no file.
    void FormCreate();
    // The file list's selection changed, or the list was rebuilt: preview the selected
    // file and put its full path into the file name box. Any failure is swallowed and
    // leaves both as they were.
    void FileListBox1Change();
    // "SAVE!": writes the preferences file and hides the window. Any failure is swallowed
    // and leaves the window open.
    void Button1Click();

    // The size chosen in ComboBox1: the position of the item the text field shows (picked
    // from the list or completed while typing); none for any other text.
    std::optional<int> sizeChoice() const;

    Ui::TForm5 ui;
    QString preferencesPath;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openFolder(const QString& folder);

    bool m_shownOnce = false;
};
