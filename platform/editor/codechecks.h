#pragma once

#include "language/configfault.h"
#include "language/documentreadings.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class EditorClassIndex;
class IncludeCache;
class PathWatcher;
class PlainTextPane;
class ReferenceListReader;

// The checks of the document in a code editor, marked where the faults are: an error with a
// red squiggle, a warning with an amber one, and each with a mark in a narrow margin beside
// its line (the margin there with marks or without, so that the text never moves sideways as
// they come and go). The marks follow the text as it is edited.
// The document is read by the language library's readings of a document (DocumentReadings):
// again after a pause in typing, as soon as its whole text is replaced, when the reference
// lists change, when the document gets another path (its includes are read from its folder)
// and when an included file changes on disk. A reading reads the editor's own buffer in a
// worker thread, without a copy, so that a big document neither holds up the editor nor
// takes its size in memory again; a change of the text first stops the reading, and a
// reading's marks are put in place only if the text is still the one it read. F8 goes to the
// next mark and Shift+F8 to the one before, round from the end to the start, and shows its
// message there. A fault with one sure mend names it in its tip, and applyFixAtCaret applies
// it.
class CodeChecks : public QObject {
    Q_OBJECT
public:
    static constexpr int kErrorIndicator = 20;
    static constexpr int kWarningIndicator = 21;
    static constexpr int kMarkMargin = 1;
    static constexpr int kErrorMarker = 20;
    static constexpr int kWarningMarker = 21;

    CodeChecks(PlainTextPane* pane, EditorClassIndex* index, ReferenceListReader* lists);
    ~CodeChecks() override;

    // The document's path: its includes are read from its folder (empty: a new document).
    void setDocumentPath(const QString& path);

    // Checks the document now.
    void checkNow();
    // Whether the marks in place are those of the text as it is now.
    bool marksCurrent() const;
    // Whether, besides, what is kept of the reading (facts()) is of the text as it is now.
    bool isCurrent() const;
    // Whether no check is waiting or running and everything is in place.
    bool isIdle() const;

    // The marks in place, in the order of the text, where they stand now.
    struct Mark {
        ConfigFault::Kind kind = ConfigFault::Kind::Error;
        long position = 0;
        long length = 0;
        QString message;
    };
    std::vector<Mark> marks() const;
    // The message of the mark at byte `position`, empty where there is none; with the
    // mend's key when the fault has one.
    QString messageAt(long position) const;
    // The messages of the marks that begin on `line` (from 0), one a line in the order of the
    // text, as messageAt gives them; empty where there is none.
    QString lineMessages(long line) const;
    // The mend of the fault at or next to byte `position` (on its line), or none.
    QuickFix fixAt(long position) const;
    // Applies the mend of the fault at the caret, as one step to undo; when the marks are
    // not current, once the check running now is done. False when there is none.
    bool applyFixAtCaret();
    // Moves the caret to the next mark after it (or, `backward`, the one before), round
    // from the end of the text to its start, and shows the mark's message in a tip there.
    void goToMark(bool backward);

    // What the last reading kept of the document; its positions are the text's as that
    // reading read it (isCurrent() tells whether it still is).
    const ReadingFacts& facts() const { return m_readings->facts(); }
    DocumentReadings* readings() const { return m_readings; }

signals:
    // The marks of a check are in place.
    void checked();
    // What is kept of the reading is in place, after the marks.
    void documentRead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read();
    void clearMarks();
    void putMarks();
    // The fault of the mark at byte `position`, or null.
    const ConfigFault* faultAt(long position) const;
    // What a tip says of a fault: its message, and the mend's key when it has one.
    static QString describe(const ConfigFault& fault);
    bool applyFix(const QuickFix& fix);
    // The start of the next run of a mark's squiggle after `from`, or -1.
    long nextMarkStart(long from) const;
    long previousMarkStart(long from) const;
    // The faults marked, in the order of the text: those of the reading marked.
    const std::vector<ConfigFault>& marked() const;

    PlainTextPane* m_pane;
    EditorClassIndex* m_index;
    ReferenceListReader* m_lists;
    std::shared_ptr<IncludeCache> m_includes;
    PathWatcher* m_includeWatcher;
    DocumentReadings* m_readings;
    QTimer m_putting; // puts many marks a part at a time
    // The reading whose faults are marked (null: none).
    std::shared_ptr<const Reading> m_marked;
    size_t m_put = 0;      // faults marked so far
    long m_fixWanted = -1; // a mend asked for at this caret, waiting for the reading
};
