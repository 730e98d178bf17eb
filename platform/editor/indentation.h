#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

class PlainTextPane;

// The indentation one level takes in a text: a tab, or the number of spaces by which its
// lines most often step in, as read from its first lines; a tab when no line steps in.
QByteArray indentUnitOf(QByteArrayView text);

// A code editor's indentation as the author types: Enter keeps the line's indentation, one
// level more after a line that ends with '{' (and with the caret before a '}', that brace
// goes to a line of its own); a '}' typed first on an indented line goes back one level.
// With a selection over several lines, Tab and Shift+Tab indent and unindent every line of
// it, and Shift+Tab unindents the caret's line. A level is what the document uses, learnt
// whenever its whole text is replaced.
class Indentation : public QObject {
    Q_OBJECT
public:
    explicit Indentation(PlainTextPane* pane);

    const QByteArray& unit() const { return m_unit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void learnUnit();
    void characterAdded(int character);
    void lineBroken();
    void closingBrace();
    // Indents (or unindents) the lines of the selection by one level.
    void shiftLines(bool out);

    PlainTextPane* m_pane;
    QByteArray m_unit = "\t";
};
