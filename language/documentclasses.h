#pragma once

#include "language/classnametable.h"
#include "language/gapvector.h"

#include <QByteArrayView>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The text of a document, line by line, as DocumentClasses reads it: UTF-8, lines ended
// by LF, CR LF or CR as the editor counts them.
class DocumentLines {
public:
    virtual ~DocumentLines() = default;
    virtual qsizetype lineCount() const = 0;
    // Line `line` with its line end; valid until the next call or the next change.
    virtual QByteArrayView line(qsizetype line) const = 0;
    virtual qsizetype lineStart(qsizetype line) const = 0;
    virtual qsizetype lineOf(qsizetype position) const = 0;
    // The whole text in two pieces, one after the other; valid until the next change.
    virtual std::pair<QByteArrayView, QByteArrayView> pieces() const = 0;
};

// A class head of the document: `class Name`, `class Name : Base` or `class Name;`.
struct ClassHead {
    qsizetype position = 0; // of the name, in the whole text
    qsizetype line = 0;
    qsizetype length = 0;
    bool forward = false; // `class Name;`: a class defined elsewhere
};

// The classes a document declares, outside comments, strings and preprocessor lines, at
// any depth, kept current as the document changes: a change re-reads the lines it
// touched, and the lines after them only while what they begin in (a block comment, a
// class head) differs from before. A new text is read in steps (update), so that a big
// document never holds up the program.
class DocumentClasses {
public:
    using Counts = ClassNameTable::Counts;

    explicit DocumentClasses(const DocumentLines& lines);

    // The whole text was replaced: it is all read again.
    void reset();
    // Told before a change, while the text is still as it was: text is about to be
    // inserted at `position`, or `length` bytes removed from it.
    void beforeInsert(qsizetype position);
    void beforeDelete(qsizetype position, qsizetype length);
    // Reads what changed and what is still unread, about `budget` bytes of it at most (whole
    // lines); true when everything is read.
    bool update(qsizetype budget);
    bool isCurrent() const { return m_pending.line < 0 && m_dirty.empty(); }

    // The names declared, with their counts, in the order of the completion list.
    const ClassNameTable& names() const { return m_names; }
    const DocumentLines& lines() const { return m_lines; }
    // The counts of exactly `name`, or null when the document does not declare it.
    const Counts* find(QByteArrayView name) const { return m_names.find(name); }

    // The style (ConfigSyntax::Style) of the byte at `position`, or -1 where its line has
    // not been read since it last changed.
    int styleAt(qsizetype position) const;
    // The heads that declare `name` (exactly), in the order of the text; lines not read
    // since they changed are left out.
    std::vector<ClassHead> headsOf(QByteArrayView name) const;
    // The heads that declare `name` in any spelling, letter case not counted as the game
    // compares names, in the order of the text.
    std::vector<ClassHead> headsNamed(QByteArrayView name) const;

private:
    static constexpr std::uint8_t kCounted = 0x80; // the line's names are in m_names
    static constexpr std::uint8_t kStateMask = 0x0F;
    // A change over more lines than this makes the whole text read again, in steps, rather
    // than each of its lines' names taken back at once.
    static constexpr qsizetype kForgetLines = 16384;
    // More places to read again from than this, and the whole text is read again.
    static constexpr size_t kForgetPlaces = 4096;

    // The bytes [from, to) of the text are about to change.
    void beforeChange(qsizetype from, qsizetype to);
    // Finishes a change told before it happened, now that it has.
    void settle();
    // Adds (+1) or removes (-1) the names of `line`, read from `state`; returns the state
    // the next line begins in.
    int countLine(qsizetype line, int state, int sign);
    void uncount(qsizetype line);
    // The state line `line` begins in, from the line before it.
    int startState(qsizetype line);
    // Every name forgotten and every line to be read again, from the first.
    void forgetAll();
    void markDirty(qsizetype line, int state);

    const DocumentLines& m_lines;
    GapVector<std::uint8_t> m_states; // per line: the state it begins in, and kCounted
    ClassNameTable m_names;
    // Lines to read from, with the state to begin in (-1: the line's own), in order.
    std::map<qsizetype, int> m_dirty;
    // A change told but not yet settled: its first line, how many lines after it it
    // replaces, and the line count before it.
    struct Pending {
        qsizetype line = -1;
        qsizetype replaced = 0;
        qsizetype lineCount = 0;
    } m_pending;
    mutable std::vector<char> m_styles; // reused between lines
};

// The heads of a line of text read from `state`, and the state the next line begins in.
// `styles` is scratch space.
int readClassHeads(QByteArrayView line, int state, std::vector<char>& styles,
                   std::vector<ClassHead>& heads);
