#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless find dialog: a find text of at most 255 characters, searched downward.
// The match-case and whole-word boxes and the direction choice are shown as the usual
// find dialog shows them, but searching is always case-sensitive, downward and not
// limited to whole words. The dialog only reports Find Next; it keeps its text while
// hidden, so the next use starts with the last text.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxFindLength = 255;

    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);

signals:
    // Find Next was pressed (or Enter in the find text box).
    void find();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_findEdit;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
    QPushButton* m_cancel;
};
