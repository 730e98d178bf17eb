#pragma once

#include <QtGlobal>

#include <vector>

// Footnotes and endnotes: each note's group is set aside where the body has it, to be read
// again after the body, under the number of the reference mark that refers to it.
class RtfNotes {
public:
    struct Note {
        qsizetype begin; // the bytes of the note's group in the input, without its braces
        qsizetype end;
        int number; // the number of its reference mark; 0: none
    };

    // A note's group in the body: it takes the number of the last reference mark.
    void record(qsizetype begin, qsizetype end);
    // The number a reference mark shows: in the body, the next one; in a note being read
    // again, the number of the mark that refers to it.
    int markNumber();

    const std::vector<Note>& notes() const { return m_notes; }
    // Which note is being read again after the body; -1: the body itself.
    void setReplayed(int index) { m_replayed = index; }
    bool replaying() const { return m_replayed >= 0; }

private:
    std::vector<Note> m_notes;
    int m_count = 0;       // reference marks numbered so far
    int m_pendingMark = 0; // the last reference mark, until a note takes its number
    int m_replayed = -1;
};
