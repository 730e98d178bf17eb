#pragma once

#include <QObject>

class CodeChecks;
class PlainTextPane;
class QAction;
class QMenu;

// The commands of the config language in the editing pane, docked or floating: Quick Fix
// (`QuickFix1`, Ctrl+.) mends the fault at the caret, and Go to Class (`GoToClass1`,
// Ctrl+Shift+O) lists the document's classes to go to.
class LanguageCommands : public QObject {
    Q_OBJECT
public:
    LanguageCommands(PlainTextPane* editing, CodeChecks* checks, QObject* parent);

    // Go to Class goes into `editMenu` after `after`, Quick Fix at its end and at the end of
    // `popup` (none: no pop-up menu); as either menu opens, Quick Fix names the mend at the
    // caret.
    void addTo(QMenu* editMenu, const QAction* after, QMenu* popup);

private:
    void QuickFix1Click();
    void GoToClass1Click();
    // As `menu` opens, Quick Fix names the mend at the caret, or is greyed when there is none.
    void nameQuickFixIn(QMenu* menu);

    PlainTextPane* m_editing;
    CodeChecks* m_checks;
    QAction* QuickFix1;  // mends the fault at the caret
    QAction* GoToClass1; // goes to a class of the document
};
