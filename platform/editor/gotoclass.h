#pragma once

#include "language/documentfacts.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFrame>
#include <vector>

class QLineEdit;
class QListView;
class QsciScintilla;

// The classes of a document as their paths ("AmmoClasses › MyBullet : BulletBase"), in the
// order of the text, those whose paths hold every word typed (letter case not counted).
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

private:
    bool matches(size_t entry, const std::vector<QByteArray>& words) const;

    std::vector<OutlineClass> m_outline;
    QByteArray m_text;
    std::vector<std::uint32_t> m_shown; // outline entries
};

// Go to class: a box over a code editor with a line to type in and the document's classes
// below it, filtered as the author types. Enter (or a double click) puts the caret on the
// chosen class's name and closes the box; Escape, or a click elsewhere, closes it.
class GoToClass : public QFrame {
    Q_OBJECT
public:
    // The classes of `outline`, their names read from the editor's text, which the outline
    // was made from.
    GoToClass(QsciScintilla* editor, std::vector<OutlineClass> outline);

    QLineEdit* filterLine() const { return m_filter; }
    QListView* classList() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void goToCurrent();

    QsciScintilla* m_editor;
    ClassPathModel* m_model;
    QLineEdit* m_filter;
    QListView* m_list;
};
