#pragma once

#include "language/outline.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFrame>
#include <QStringList>
#include <vector>

class QFontMetrics;
class QLineEdit;
class QListView;
class QsciScintilla;

// A class's path cut to `width` pixels of `metrics`: whole where it fits; else the classes
// around the class cut in the middle ("Outer › Mid… › Inner › Name : Base"), so that the
// class's own name and base stay whole; where even they do not fit, they are cut at the end.
QString elidedClassPath(const QString& path, const QFontMetrics& metrics, int width);

// The classes of a document as their paths ("AmmoClasses › MyBullet : BulletBase"), in the
// order of the text, those whose paths hold every word typed (letter case not counted). A
// path's tip is the path itself, for a list that shows it cut.
class ClassPathModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `text`: the document's text as the outline was made from it, held while the model
    // lives.
    ClassPathModel(std::vector<OutlineClass> outline, QByteArray text, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setFilter(const QString& words);
    // Where the name of the class of `row` stands in the text.
    long positionOf(int row) const;
    // The `count` longest paths of all the classes, whatever the filter, by their length in
    // bytes: a list as wide as they need shows the others whole too, or nearly.
    QStringList longestPaths(size_t count) const;

private:
    bool matches(size_t entry, const std::vector<QByteArray>& words) const;

    std::vector<OutlineClass> m_outline;
    QByteArray m_text;
    std::vector<std::uint32_t> m_shown; // outline entries
};

// Go to class: a box over a code editor with a line to type in and the document's classes
// below it, filtered as the author types. The box is as wide as the longest paths need,
// within the screen; a path still too long is cut before the class's own name, which stays
// in view (elidedClassPath), and shown whole in its tip. Enter (or a double click) puts the
// caret on the chosen class's name and closes the box; Escape, or a click elsewhere, closes
// it.
class GoToClass : public QFrame {
    Q_OBJECT
public:
    // The classes of `outline`, their names read from the editor's text, which the outline
    // was made from.
    GoToClass(QsciScintilla* editor, std::vector<OutlineClass> outline);

    QLineEdit* filterLine() const { return m_filter; }
    QListView* classList() const { return m_list; }
    // The path of `row` as the list shows it, cut to its row's width.
    QString shownPath(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void goToCurrent();
    // Places the box across the top of the editor, as wide as its paths need, in the screen.
    void placeOver(const QWidget* view);

    QsciScintilla* m_editor;
    ClassPathModel* m_model;
    QLineEdit* m_filter;
    QListView* m_list;
};
