#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class CodeChecks;
class PlainTextPane;
class QLineEdit;
class TextPane;

// The editing pane knows the game's classes and the config language: the class index
// (`classIndex`) built from the reference panes (`referenceLists`), the document and its
// includes, completion of class and property names, look-up, the checks that mark faults
// where they stand (`codeChecks`), and the tips that show both.
class ClassKnowledge : public QObject {
    Q_OBJECT
public:
    // `lists`: the reference panes, named `listNames`. `documentPath`: the box holding the
    // current document path, whose folder the document's includes are read from.
    ClassKnowledge(PlainTextPane* editing, const QList<TextPane*>& lists,
                   const QStringList& listNames, const QLineEdit* documentPath, QObject* parent);

    CodeChecks* checks() const { return m_checks; }

signals:
    // Look-up goes to a class that list `list` names: `position` and `length` of its name in
    // the list's text.
    void listEntryAsked(int list, int position, int length);

private:
    CodeChecks* m_checks = nullptr;
};
