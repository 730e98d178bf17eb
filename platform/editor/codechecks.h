#pragma once

#include "language/configchecks.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class EditorClassIndex;
class PlainTextPane;
class ReferenceListReader;

// The checks of the document in a code editor, marked where the faults are: an error with a
// red squiggle, a warning with an amber one, and each with a mark in a narrow margin beside
// its line (no margin where there is no fault). The marks follow the text as it is edited.
// The document is checked again after a pause in typing, at once when its whole text is
// replaced, and when the reference lists change; a check reads a copy of the text in a
// worker thread, so that a big document never holds up the editor, and its marks are put
// in place only if the text is still the one it read. F8 goes to the next mark and
// Shift+F8 to the one before, round from the end to the start.
class CodeChecks : public QObject {
    Q_OBJECT
public:
    // The pause in typing after which the document is checked again, in milliseconds.
    static constexpr int kPause = 300;
    static constexpr int kErrorIndicator = 20;
    static constexpr int kWarningIndicator = 21;
    static constexpr int kMarkMargin = 1;
    static constexpr int kErrorMarker = 20;
    static constexpr int kWarningMarker = 21;

    CodeChecks(PlainTextPane* pane, EditorClassIndex* index, ReferenceListReader* lists);
    ~CodeChecks() override;

    // Checks the document now.
    void checkNow();
    // Whether no check is waiting or running and every mark is in place.
    bool isIdle() const;

    // The marks in place, in the order of the text, where they stand now.
    struct Mark {
        ConfigFault::Kind kind = ConfigFault::Kind::Error;
        long position = 0;
        long length = 0;
        QString message;
    };
    std::vector<Mark> marks() const;
    // The message of the mark at byte `position`, empty where there is none.
    QString messageAt(long position) const;
    // Moves the caret to the next mark after it (or, `backward`, the one before), round
    // from the end of the text to its start.
    void goToMark(bool backward);

signals:
    // The marks of a check are in place.
    void checked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged();
    void startCheck();
    void readingDone();
    void clearMarks();
    void putMarks();
    void setMarginShown(bool shown);
    // The start of the next run of a mark's squiggle after `from`, or -1.
    long nextMarkStart(long from) const;
    long previousMarkStart(long from) const;

    PlainTextPane* m_pane;
    EditorClassIndex* m_index;
    ReferenceListReader* m_lists;
    QTimer m_pause;
    QTimer m_putting;                // puts many marks a part at a time
    quint64 m_generation = 0;        // counts changes of the text
    quint64 m_checkedGeneration = 0; // the text the running check read
    bool m_reading = false;          // a check is reading, its faults not yet taken
    bool m_again = false;            // check again once the running check is done
    QFutureWatcher<std::vector<ConfigFault>> m_watcher;
    QByteArray m_copy;                 // the text as the last check read it
    std::vector<ConfigFault> m_faults; // the faults marked, by the value of their marks
    size_t m_put = 0;                  // faults marked so far
};
