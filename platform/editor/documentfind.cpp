#include "platform/editor/documentfind.h"

#include "platform/editor/editorbuffer.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/textreplacement.h"
#include "platform/errors/errors.h"

#include <QElapsedTimer>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <new>

namespace {

using Sci = QsciScintillaBase;

// Bytes of the text searched between two looks at the clock.
constexpr qsizetype kScanBytes = 1024 * 1024;
// Bytes around the view that are searched at once: the lines in view, unless they are
// longer than this.
constexpr long kViewBytes = 1024 * 1024;

// Scintilla's colours are 0xBBGGRR: a warm yellow.
constexpr long kMarkColour = 0x30C8FF;

} // namespace

DocumentFind::DocumentFind(PlainTextPane* pane)
    : QObject(pane)
    , m_pane(pane) {
    const auto indicator = static_cast<unsigned long>(kIndicator);
    send(Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_ROUNDBOX);
    send(Sci::SCI_INDICSETFORE, indicator, kMarkColour);
    send(Sci::SCI_INDICSETALPHA, indicator, 110);
    send(Sci::SCI_INDICSETOUTLINEALPHA, indicator, 200);
    send(Sci::SCI_INDICSETUNDER, indicator, 1);

    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &DocumentFind::step);
    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountPause);
    connect(&m_recount, &QTimer::timeout, this, &DocumentFind::restart);
    connect(pane, &PlainTextPane::textChanged, this, &DocumentFind::textChanged);
    // Matches come into view marked.
    connect(pane->codeEditor(), &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL)) &&
            m_state != State::Idle)
            markInView();
    });
}

DocumentFind::~DocumentFind() = default;

long DocumentFind::send(unsigned int message, unsigned long wParam, long lParam) const {
    return m_pane->codeEditor()->SendScintilla(message, wParam, lParam);
}

SplitText DocumentFind::text() const {
    const auto [first, second] = bufferPieces(*m_pane->codeEditor());
    return SplitText(first, second);
}

void DocumentFind::setQuery(const QString& what, const FindOptions& options) {
    m_what = what;
    m_options = options;
    m_finder = TextFinder::make(what, options, &m_patternError);
    restart();
}

void DocumentFind::setMarking(bool on) {
    if (on == m_marking)
        return;
    m_marking = on;
    restart();
}

void DocumentFind::restart() {
    m_recount.stop();
    m_steps.stop();
    clearMarks();
    m_matches.clear();
    m_matches.shrink_to_fit();
    m_scanned = 0;
    if (!m_finder || !m_marking) {
        m_state = State::Idle;
        emit countChanged();
        return;
    }
    m_state = State::Counting;
    markInView();
    m_steps.start();
    emit countChanged();
}

void DocumentFind::textChanged() {
    if (m_state == State::Idle)
        return;
    // The positions counted no longer hold: counted again after a pause in typing. The marks
    // in place move with the text meanwhile.
    m_steps.stop();
    m_matches.clear();
    m_scanned = 0;
    const bool wasCounted = isCounted();
    m_state = State::Counting;
    m_recount.start();
    if (wasCounted)
        emit countChanged();
}

void DocumentFind::step() {
    QElapsedTimer clock;
    clock.start();
    const SplitText all = text();
    while (m_scanned <= all.size() && clock.elapsed() < kStepMilliseconds) {
        m_scanned =
            m_finder->scan(all, m_scanned, m_scanned + kScanBytes, [this](const TextMatch& match) {
                m_matches.push_back({qint32(match.start), qint32(match.end)});
                return true;
            });
    }
    if (m_scanned <= all.size()) {
        m_steps.start();
        return;
    }
    m_state = State::Done;
    // Marks left by edits on text that no longer matches go; those in view are marked.
    clearMarks();
    markInView();
    emit countChanged();
}

void DocumentFind::clearMarks() {
    send(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kIndicator));
    send(Sci::SCI_INDICATORCLEARRANGE, 0, send(Sci::SCI_GETLENGTH));
}

void DocumentFind::markRange(long start, long end) {
    if (end > start)
        send(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
}

void DocumentFind::markInView() {
    if (!m_finder || !m_marking)
        return;
    const long firstLine = send(Sci::SCI_DOCLINEFROMVISIBLE, send(Sci::SCI_GETFIRSTVISIBLELINE));
    const long lastLine = send(Sci::SCI_DOCLINEFROMVISIBLE,
                               send(Sci::SCI_GETFIRSTVISIBLELINE) + send(Sci::SCI_LINESONSCREEN));
    long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    long end = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine));
    if (end - start > kViewBytes) {
        // Very long lines: what lies about the top left corner of the view.
        start = std::max(start, send(Sci::SCI_POSITIONFROMPOINT, 0, 0) - kViewBytes / 4);
        end = std::min(end, start + kViewBytes);
    }
    send(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kIndicator));
    if (isCounted()) {
        auto it = std::lower_bound(m_matches.begin(), m_matches.end(), start,
                                   [](const Match& match, long at) { return match.end <= at; });
        for (; it != m_matches.end() && it->start <= end; ++it)
            markRange(it->start, it->end);
        return;
    }
    m_finder->scan(text(), start, end + 1, [this](const TextMatch& match) {
        markRange(long(match.start), long(match.end));
        return true;
    });
}

qsizetype DocumentFind::currentMatch() const {
    if (!isCounted())
        return 0;
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    const long end = send(Sci::SCI_GETSELECTIONEND);
    const auto it = std::lower_bound(m_matches.begin(), m_matches.end(), start,
                                     [](const Match& match, long at) { return match.start < at; });
    if (it == m_matches.end() || it->start != start || it->end != end)
        return 0;
    return qsizetype(it - m_matches.begin()) + 1;
}

void DocumentFind::select(const TextMatch& match) {
    m_pane->selectBytes(long(match.start), long(match.end));
}

DocumentFind::Result DocumentFind::findNext(bool fromSelectionStart) {
    if (!m_finder)
        return Result::NotFound;
    const SplitText all = text();
    const long selStart = send(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = send(Sci::SCI_GETSELECTIONEND);
    const qsizetype from = fromSelectionStart ? selStart : selEnd;
    std::optional<TextMatch> found = m_finder->next(all, from, all.size() + 1);
    // An empty match where the caret already stands: the next one is looked for after it.
    if (found && !fromSelectionStart && found->start == found->end && found->start == selStart &&
        selStart == selEnd)
        found = m_finder->next(all, from + 1, all.size() + 1);
    Result result = Result::Found;
    if (!found) {
        found = m_finder->next(all, 0, from);
        result = Result::Wrapped;
    }
    if (!found)
        return Result::NotFound;
    select(*found);
    return result;
}

DocumentFind::Result DocumentFind::findPrevious() {
    if (!m_finder)
        return Result::NotFound;
    const SplitText all = text();
    const long selStart = send(Sci::SCI_GETSELECTIONSTART);
    std::optional<TextMatch> found = m_finder->previous(all, selStart, 0);
    Result result = Result::Found;
    if (!found) {
        found = m_finder->previous(all, all.size() + 1, selStart);
        result = Result::Wrapped;
    }
    if (!found)
        return Result::NotFound;
    select(*found);
    return result;
}

bool DocumentFind::isSelectionAMatch() const {
    if (!m_finder)
        return false;
    const long selStart = send(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = send(Sci::SCI_GETSELECTIONEND);
    const std::optional<TextMatch> found = m_finder->next(text(), selStart, selStart + 1);
    return found && found->start == selStart && found->end == selEnd;
}

DocumentFind::Result DocumentFind::replace(const QString& with) {
    if (!m_finder || m_pane->isReadOnly())
        return Result::NotFound;
    const SplitText all = text();
    const long selStart = send(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = send(Sci::SCI_GETSELECTIONEND);
    const Replacement replacement(with, m_options.regularExpression);
    QByteArray bytes;
    bool isMatch = false;
    m_finder->scan(all, selStart, selStart + 1, [&](const TextMatch& match) {
        if (match.start == selStart && match.end == selEnd) {
            replacement.appendTo(bytes, match, all);
            isMatch = true;
        }
        return false;
    });
    // A selection that is no match is only a place to look from.
    if (!isMatch)
        return findNext(true);
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(selStart), selEnd);
    m_pane->codeEditor()->SendScintilla(
        Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    send(Sci::SCI_ENDUNDOACTION);
    send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(selStart + bytes.size()));
    return findNext();
}

qsizetype DocumentFind::replaceAll(const QString& with) {
    if (!m_finder || m_pane->isReadOnly())
        return 0;
    Replacements all;
    try {
        all = replacementsOf(text(), *m_finder, Replacement(with, m_options.regularExpression));
    } catch (const std::bad_alloc&) {
        throw Failure(QStringLiteral("There is not enough memory to replace every match"));
    }
    if (all.items.empty())
        return 0;
    // Each match replaced on its own, the first first: the lines between them stay as they
    // are, which costs the editor far less than taking them out and putting them back. The
    // caret keeps its place in the text around the matches; the view stays.
    long caret = send(Sci::SCI_GETCURRENTPOS);
    const long firstVisible = send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long lengthBefore = send(Sci::SCI_GETLENGTH);
    qsizetype shift = 0; // how far the text after the last match replaced has moved
    size_t done = 0;
    bool failed = false;
    send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
    send(Sci::SCI_BEGINUNDOACTION);
    for (const Replacements::Item& item : all.items) {
        const long start = long(item.start + shift);
        const long end = long(item.end + shift);
        send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
        m_pane->codeEditor()->SendScintilla(Sci::SCI_REPLACETARGET,
                                            static_cast<unsigned long>(item.to - item.from),
                                            all.bytes.constData() + item.from);
        if (send(Sci::SCI_GETSTATUS) != Sci::SC_STATUS_OK) {
            failed = true;
            break;
        }
        const qsizetype grown = (item.to - item.from) - (item.end - item.start);
        if (caret >= end)
            caret += long(grown);
        else if (caret > start)
            caret = start;
        shift += grown;
        ++done;
    }
    send(Sci::SCI_ENDUNDOACTION);
    if (failed) {
        // The part of the change that was made, if any, is taken back.
        send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
        if (done > 0 || send(Sci::SCI_GETLENGTH) != lengthBefore + long(shift))
            send(Sci::SCI_UNDO);
        send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
        throw Failure(QStringLiteral("There is not enough memory to replace every match"));
    }
    send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstVisible));
    return qsizetype(all.items.size());
}
