#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The Go to Line box: asks for a line number from 1 to the last line of a text. A number
// past the last line stands for the last line, 0 for the first.
class GoToLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToLineDialog(QWidget* parent = nullptr);

    // Asks for a line of a text of `lineCount` lines, `current` proposed. Returns the line
    // chosen, from 1, or 0 when the box was cancelled.
    qint64 ask(qint64 lineCount, qint64 current);

private:
    QLabel* m_label;
    QLineEdit* m_number;
    QDialogButtonBox* m_buttons;
    qint64 m_lineCount = 1;
};
