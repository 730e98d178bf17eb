#pragma once

#include "platform/editor/textfinder.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class PlainTextPane;

// Find and replace in a code editor's document. Every match of the find text is marked
// while marking is on, as it comes into view: those in view at once, while, a few
// milliseconds of work at a time when the program is idle, all of them are counted, so that a
// key is never held up by a big document. Matches never seen cost the editor nothing. The count is
// taken again a moment after the text changes. Find Next and Previous select the next or the last
// match from the selection, round from one end of the text to the other; Replace puts a replacement
// in place of the selected match, Replace All in place of every match as one step of undo.
class DocumentFind : public QObject {
    Q_OBJECT
public:
    // The editor's indicator that marks the matches.
    static constexpr int kIndicator = 28;
    // The longest stretch of work at a time, in milliseconds.
    static constexpr int kStepMilliseconds = 5;
    // The pause after a change of the text before the matches are counted again.
    static constexpr int kRecountPause = 150;

    enum class Result {
        NotFound,
        Found,
        Wrapped, // found after going round from one end of the text to the other
    };

    explicit DocumentFind(PlainTextPane* pane);
    ~DocumentFind() override;

    // What is looked for from now on; an empty text looks for nothing.
    void setQuery(const QString& what, const FindOptions& options);
    const QString& findText() const { return m_what; }
    const FindOptions& options() const { return m_options; }
    // Whether there is something to look for: a find text, and a valid pattern.
    bool isReady() const { return m_finder != nullptr; }
    // What is wrong with the find text as a regular expression; empty when nothing is.
    const QString& patternError() const { return m_patternError; }

    // Marks the matches (and counts them) while on; takes the marks away when off.
    void setMarking(bool on);
    bool isMarking() const { return m_marking; }

    // Selects the first match from the selection's end (from its start with
    // `fromSelectionStart`, so that a match being typed stays selected), in view.
    Result findNext(bool fromSelectionStart = false);
    // Selects the last match before the selection's start.
    Result findPrevious();
    // Whether the selection is a match, as Replace would replace it.
    bool isSelectionAMatch() const;
    // Puts `with` in place of the selected match (when the selection is one) and selects
    // the next match.
    Result replace(const QString& with);
    // Puts `with` in place of every match, as one step of undo. Returns how many were
    // replaced. Throws Failure, the text as it was, when there is no memory for it.
    qsizetype replaceAll(const QString& with);

    // Whether every match is counted, in the text as it is now.
    bool isCounted() const { return m_state == State::Done; }
    // Whether every match is counted, and those in view marked.
    bool isDone() const { return m_state == State::Done || m_state == State::Idle; }
    qsizetype matchCount() const { return qsizetype(m_matches.size()); }
    // The place of the selected match among all (from 1), or 0 when the selection is no
    // match or the count is not done.
    qsizetype currentMatch() const;

signals:
    // The count is done, or the query changed.
    void countChanged();

private:
    enum class State {
        Idle,     // nothing to look for, or marking off
        Counting, // counting the matches
        Done,
    };
    struct Match {
        qint32 start;
        qint32 end;
    };

    SplitText text() const;
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    void restart();
    void textChanged();
    void step();
    void clearMarks();
    void markRange(long start, long end);
    // Marks the matches that lie in view now.
    void markInView();
    void select(const TextMatch& match);

    PlainTextPane* m_pane;
    QString m_what;
    FindOptions m_options;
    QString m_patternError;
    std::unique_ptr<TextFinder> m_finder;
    bool m_marking = false;
    State m_state = State::Idle;
    std::vector<Match> m_matches;
    qsizetype m_scanned = 0; // where the count goes on
    QTimer m_steps;
    QTimer m_recount;
};
