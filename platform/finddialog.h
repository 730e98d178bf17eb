#pragma once

#include <QDialog>

// The modeless find dialog of the reference search.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

signals:
    // Find Next was pressed.
    void find();
};
