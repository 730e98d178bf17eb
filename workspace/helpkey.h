#pragma once

#include <QObject>

class QMenu;

// F1 while one of the workspace window's menus is open: the application help file is
// handed to the desktop (an error box when it cannot be shown). F1 anywhere else does
// nothing.
class HelpKey : public QObject {
    Q_OBJECT
public:
    explicit HelpKey(QObject* parent = nullptr);

    // Watches a menu for F1.
    void watch(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
