#pragma once

#include "language/classlist.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

class ClassIndex;
class TextPane;

// Reads the entries of the reference panes into a class index, pane i into list i: once
// the window has first been painted, and again whenever a pane's text is replaced. It
// reads while the program is idle, in steps of a few milliseconds, so that neither the
// first paint nor a key ever waits on it.
class ReferenceListReader : public QObject {
    Q_OBJECT
public:
    // Characters of a pane's text read in one step.
    static constexpr qsizetype kStepCharacters = 128 * 1024;

    ReferenceListReader(ClassIndex& index, const QList<TextPane*>& panes, QObject* parent);

    // Starts reading once `widget` has been painted for the first time.
    void startAfterFirstPaint(QWidget* widget);
    // Reads every pane still unread at once.
    void readAll();
    bool isDone() const;

signals:
    // List `list` of the index holds what its pane lists now.
    void listRead(int list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Reading {
        QPointer<TextPane> pane;
        bool wanted = true;
        bool started = false;
        QString text;
        qsizetype next = 0;
        std::vector<ListEntry> entries;
        // Reads the pane again from the start.
        void restart() {
            wanted = true;
            started = false;
            text.clear();
            next = 0;
            entries.clear();
        }
    };

    void start();
    void step();
    // One step of reading `list`; true when the list is read.
    bool readStep(int list, qsizetype characters);

    ClassIndex& m_index;
    std::vector<Reading> m_readings;
    QPointer<QWidget> m_painted;
    bool m_started = false;
    QTimer m_idle;
};
