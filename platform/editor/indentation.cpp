#include "platform/editor/indentation.h"

#include "platform/editor/editorbuffer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/textfinder.h"

#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <array>

namespace {

using Sci = QsciScintillaBase;

// What is read of a text to learn its indentation.
constexpr qsizetype kLearnBytes = 256 * 1024;
constexpr int kLearnLines = 2000;

QByteArrayView leadingBlanks(QByteArrayView line) {
    qsizetype n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return line.first(n);
}

// The indentation left after one level comes off `blanks`.
QByteArrayView oneLevelLess(QByteArrayView blanks, const QByteArray& unit, int tabWidth) {
    if (blanks.endsWith('\t'))
        return blanks.chopped(1);
    const qsizetype spaces = unit == "\t" ? tabWidth : unit.size();
    qsizetype n = blanks.size();
    while (n > 0 && blanks.size() - n < spaces && blanks[n - 1] == ' ')
        --n;
    return blanks.first(n);
}

} // namespace

QByteArray indentUnitOf(QByteArrayView text) {
    int tabs = 0;
    std::array<int, 9> spaces{}; // steps of 1 to 8 spaces
    QByteArrayView previous;
    qsizetype from = 0;
    for (int lines = 0; lines < kLearnLines && from < text.size(); ++lines) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(from, end - from);
        from = end + 1;
        const QByteArrayView blanks = leadingBlanks(line);
        if (blanks.size() == line.size())
            continue; // blank lines say nothing
        if (blanks.size() > previous.size() && blanks.startsWith(previous)) {
            const QByteArrayView step = blanks.sliced(previous.size());
            if (step.startsWith('\t'))
                ++tabs;
            else if (!step.contains('\t') && step.size() <= 8)
                ++spaces[size_t(step.size())];
        }
        previous = blanks;
    }
    int bestCount = 0;
    qsizetype best = 0;
    int spaced = 0;
    for (qsizetype n = 1; n <= 8; ++n) {
        spaced += spaces[size_t(n)];
        if (spaces[size_t(n)] > bestCount) {
            bestCount = spaces[size_t(n)];
            best = n;
        }
    }
    if (best == 0 || tabs >= spaced)
        return QByteArrayLiteral("\t");
    return QByteArray(best, ' ');
}

Indentation::Indentation(PlainTextPane* pane)
    : QObject(pane)
    , m_pane(pane) {
    connect(pane->codeEditor(), &QsciScintillaBase::SCN_CHARADDED, this,
            &Indentation::characterAdded);
    connect(pane, &TextPane::textReplaced, this, &Indentation::learnUnit);
    pane->codeEditor()->installEventFilter(this);
    learnUnit();
}

void Indentation::learnUnit() {
    const auto [first, second] = bufferPieces(*m_pane->codeEditor());
    const SplitText text(first, second);
    QByteArray buffer;
    m_unit = indentUnitOf(text.slice(0, std::min(text.size(), kLearnBytes), buffer));
}

void Indentation::characterAdded(int character) {
    if (character == '\n')
        lineBroken();
    else if (character == '}')
        closingBrace();
}

void Indentation::lineBroken() {
    QsciScintilla* editor = m_pane->codeEditor();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret);
    if (line == 0 || editor->SendScintilla(Sci::SCI_GETSELECTIONS) > 1)
        return;
    const auto [first, second] = bufferPieces(*editor);
    const SplitText text(first, second);
    QByteArray buffer;
    const long previousStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line - 1);
    const long previousEnd = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line - 1);
    const QByteArray previous = text.slice(previousStart, previousEnd, buffer).toByteArray();
    QByteArray indentation = leadingBlanks(previous).toByteArray();
    const bool opens = previous.trimmed().endsWith('{');
    if (opens)
        indentation += m_unit;
    // The rest of the line after the caret: a '}' that closes what the line before opens
    // goes to a line of its own, below the caret's.
    const long lineEnd = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const QByteArray rest = text.slice(caret, lineEnd, buffer).toByteArray();
    QByteArray inserted = indentation;
    if (opens && rest.trimmed().startsWith('}'))
        inserted += '\n' + leadingBlanks(previous).toByteArray();
    // Blanks the caret stands before are dropped: the indentation replaces them.
    const long restBlanks = long(leadingBlanks(rest).size());
    if (inserted.isEmpty() && restBlanks == 0)
        return;
    editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(caret),
                          caret + restBlanks);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(inserted.size()),
                          inserted.constData());
    editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret + indentation.size()));
}

void Indentation::closingBrace() {
    QsciScintilla* editor = m_pane->codeEditor();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret);
    const long lineStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    if (editor->SendScintilla(Sci::SCI_GETSELECTIONS) > 1 || caret - 1 <= lineStart)
        return;
    const auto [first, second] = bufferPieces(*editor);
    const SplitText text(first, second);
    QByteArray buffer;
    const QByteArrayView before = text.slice(lineStart, caret - 1, buffer);
    if (leadingBlanks(before).size() != before.size())
        return; // the brace is not the first thing on its line
    const int tabWidth = int(editor->SendScintilla(Sci::SCI_GETTABWIDTH));
    const QByteArray less = oneLevelLess(before, m_unit, tabWidth).toByteArray();
    editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(lineStart),
                          caret - 1);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(less.size()),
                          less.constData());
    editor->SendScintilla(Sci::SCI_GOTOPOS,
                          static_cast<unsigned long>(lineStart + less.size() + 1));
}

void Indentation::shiftLines(bool out) {
    QsciScintilla* editor = m_pane->codeEditor();
    const long selStart = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const long firstLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, selStart);
    long lastLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, selEnd);
    const bool endsAtLineStart =
        lastLine > firstLine &&
        selEnd == editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine);
    if (endsAtLineStart)
        --lastLine;
    const long rangeStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    const long rangeEnd = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine);
    const auto [first, second] = bufferPieces(*editor);
    const SplitText text(first, second);
    QByteArray buffer;
    const QByteArrayView range = text.slice(rangeStart, rangeEnd, buffer);
    const int tabWidth = int(editor->SendScintilla(Sci::SCI_GETTABWIDTH));
    QByteArray changed;
    changed.reserve(range.size() + (lastLine - firstLine + 1) * m_unit.size());
    for (qsizetype from = 0;;) {
        qsizetype end = range.indexOf('\n', from);
        const bool last = end < 0;
        if (last)
            end = range.size();
        const QByteArrayView line = range.sliced(from, end - from);
        if (out) {
            const QByteArrayView blanks = leadingBlanks(line);
            changed.append(oneLevelLess(blanks, m_unit, tabWidth));
            changed.append(line.sliced(blanks.size()));
        } else {
            if (!line.isEmpty())
                changed.append(m_unit);
            changed.append(line);
        }
        if (last)
            break;
        changed.append('\n');
        from = end + 1;
    }
    if (changed == range)
        return;
    editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(rangeStart),
                          rangeEnd);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(changed.size()),
                          changed.constData());
    editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
    // The whole lines stay selected.
    const long end = rangeStart + long(changed.size()) + (endsAtLineStart ? 1 : 0);
    if (selStart == selEnd)
        editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(std::max(
                                                    rangeStart, selStart + long(changed.size()) -
                                                                    (rangeEnd - rangeStart))));
    else
        editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(rangeStart), end);
}

bool Indentation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pane->codeEditor() && event->type() == QEvent::KeyPress &&
        !m_pane->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QsciScintilla* editor = m_pane->codeEditor();
        const long selStart = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
        const long selEnd = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
        const bool severalLines = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, selStart) !=
                                  editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, selEnd);
        const bool single = editor->SendScintilla(Sci::SCI_GETSELECTIONS) == 1;
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && severalLines &&
            single) {
            shiftLines(false);
            return true;
        }
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier);
        if (backtab && single && (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            shiftLines(true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
