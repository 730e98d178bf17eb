#pragma once

#include <QWidget>

class DocumentFind;
class PlainTextPane;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The find bar of a code editor: a strip below the text, in the editor's pane, so that it
// goes wherever the pane goes. A find text, typed or taken from the selection, is looked for
// with match case, whole word and regular expression as chosen: the matches are marked and
// counted ("3 of 120"), and as the text is typed the first match from the selection is
// selected. Enter and the arrows select the next and the last match, round from one end of
// the text to the other, saying so; a regular expression that is not one is said to be bad.
// The replace row puts a replacement in place of the selected match, or of every match,
// and then says how many it replaced, until the text changes again. Escape closes the bar
// and leaves the last match selected.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(PlainTextPane* pane);

    DocumentFind* documentFind() const { return m_find; }

    // Shows the bar without the replace row, or with it, the find text taken from a
    // selection within a line and selected, the focus in it.
    void showFind();
    void showReplace();
    // Select the next or the last match; with no find text yet, the bar is shown for one.
    void findNext();
    void findPrevious();
    // Puts the replacement in place of the selected match, or of every match.
    void replace();
    void replaceAll();
    // Hides the bar and its marks; the selection stays and the text takes the focus.
    void closeBar();

    // What the bar says: the count, a match found past the end, a bad pattern.
    QString statusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(bool replacing);
    void queryEdited();
    // Says whether the search went round an end of the text.
    void showResult(int result, bool backward);
    // Find Next or Previous with nothing to look for yet (the bar hidden, or its text
    // empty): the bar is shown for a text instead, and true returned.
    bool askForText();
    void updateStatus();
    // Selects the first match from the selection's start once the matches are counted.
    void selectFirstWhenCounted();

    PlainTextPane* m_pane;
    DocumentFind* m_find;
    QLineEdit* m_findText;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_close;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QCheckBox* m_pattern;
    QWidget* m_replaceRow;
    QLineEdit* m_replaceText;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
    QLabel* m_status;
    QString m_note;           // said after the count: a match found round the end, ...
    QString m_done;           // said instead of the count: what Replace All did
    bool m_replacing = false; // the bar itself is changing the text
    long m_firstFrom = -1;    // where the first match is looked for once counted; -1: none
};
