/*
 * Shows the faults of a document reading as squiggles and margin marks, and leads from a place in
 * the text back to its fault and fix. When a reading is done, read() drops the old marks, keeps
 * the reading in m_marked and lets putMarks place the new ones in batches, with `checked` sent
 * after the last. Each squiggle carries its fault's index plus one, so m_marked must remain the
 * reading whose marks stand in the editor. Marks stay while the user types, so whatever uses a
 * fault's own positions asks marksCurrent() first.
 */
#include "platform/editor/codechecks.h"

#include "language/configchecks.h"
#include "language/listsnapshot.h"
#include "language/parser.h"
#include "language/quickfixes.h"
#include "platform/editor/bufferreaders.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/editortip.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/files/includecache.h"
#include "platform/files/pathwatcher.h"

#include <QKeyEvent>
#include <QStringList>
#include <Qsci/qsciscintilla.h>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>

namespace {

using Sci = QsciScintillaBase;

// Marks put in place at a time: a document with very many faults is marked a part at a
// time while the program is idle.
constexpr size_t kMarksAtATime = 2000;

// Scintilla's colours are 0xBBGGRR.
constexpr long kErrorColour = 0x1C1CD0;   // red
// Read by bytes: blue 00, green 90, red E0.
constexpr long kWarningColour = 0x0090E0; // amber
constexpr int kMarginWidth = 12;

// The editor's own buffer, lent to a reading: read in place until the editor asks the
// reading to stop, which it does before it changes the text or moves the buffer.
class EditorTextLease : public TextLease {
public:
    // The lease counts as a reader from here until it is destroyed. Its share in the readers keeps
    // them alive for the closing leave().
    EditorTextLease(QByteArrayView text, std::shared_ptr<BufferReaders> readers)
        : m_text(text)
        , m_readers(std::move(readers)) {
        m_readers->enter();
    }
    ~EditorTextLease() override { m_readers->leave(); }
    QByteArray text() const override {
        // No copy is made: the array points into the editor's buffer and is good only until that
        // buffer changes or moves.
        return QByteArray::fromRawData(m_text.data(), m_text.size());
    }
    bool lasts() const override { return false; }
    const std::atomic<bool>* stopAsked() const override { return m_readers->stopAsked(); }

private:
    QByteArrayView m_text;
    std::shared_ptr<BufferReaders> m_readers;
};

} // namespace

CodeChecks::CodeChecks(PlainTextPane* pane, EditorClassIndex* index, ReferenceListReader* lists)
    : QObject(pane)
    , m_pane(pane)
    , m_index(index)
    , m_lists(lists)
    , m_includes(std::make_shared<IncludeCache>())
    , m_includeWatcher(new PathWatcher(this)) {
    QsciScintilla* editor = pane->codeEditor();
    auto send = [editor](unsigned int message, unsigned long wParam = 0, long lParam = 0) {
        return editor->SendScintilla(message, wParam, lParam);
    };
    for (const auto& [indicator, colour] :
         {std::pair{kErrorIndicator, kErrorColour}, std::pair{kWarningIndicator, kWarningColour}}) {
        send(Sci::SCI_INDICSETSTYLE, static_cast<unsigned long>(indicator),
             Sci::INDIC_SQUIGGLEPIXMAP);
        send(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(indicator), colour);
    }
    for (const auto& [marker, colour] :
         {std::pair{kErrorMarker, kErrorColour}, std::pair{kWarningMarker, kWarningColour}}) {
        send(Sci::SCI_MARKERDEFINE, static_cast<unsigned long>(marker), Sci::SC_MARK_CIRCLE);
        send(Sci::SCI_MARKERSETBACK, static_cast<unsigned long>(marker), colour);
        send(Sci::SCI_MARKERSETFORE, static_cast<unsigned long>(marker), colour);
    }
    send(Sci::SCI_SETMARGINTYPEN, kMarkMargin, Sci::SC_MARGIN_SYMBOL);
    // The mask has one bit for each marker number, so this margin shows these two markers and no
    // others.
    send(Sci::SCI_SETMARGINMASKN, kMarkMargin, (1L << kErrorMarker) | (1L << kWarningMarker));
    send(Sci::SCI_SETMARGINWIDTHN, kMarkMargin, kMarginWidth);

    m_putting.setSingleShot(true);
    // With no interval the timer fires once the event loop gets its turn, so typing and painting
    // come in between two batches.
    m_putting.setInterval(0);
    connect(&m_putting, &QTimer::timeout, this, &CodeChecks::putMarks);

    DocumentReadings::Host host;
    // Each call makes a new lease on the text as it is at that moment.
    host.text = [pane] {
        return std::make_shared<EditorTextLease>(pane->sharedText(), pane->readers());
    };
    host.includes = [includes = m_includes] { return includes; };
    m_readings = new DocumentReadings(host, &index->index(), nullptr, this);
    connect(m_readings, &DocumentReadings::read, this, &CodeChecks::read);
    connect(m_readings, &DocumentReadings::factsMade, this, &CodeChecks::documentRead);
    // An included file changed, or one awaited came: the document is read again.
    connect(m_readings, &DocumentReadings::dependenciesChanged, this,
            [this] { m_includeWatcher->watch(m_readings->dependencies()); });
    connect(m_includeWatcher, &PathWatcher::changed, m_readings, &DocumentReadings::fileChanged);
    connect(pane, &PlainTextPane::textChanged, m_readings, &DocumentReadings::textChanged);
    // With the whole text replaced, the old marks belong to nothing, so they go at once instead of
    // waiting for the next reading.
    connect(pane, &TextPane::textReplaced, this, [this] {
        clearMarks();
        m_readings->textReplaced();
    });
    // The names are checked against the lists once every list is read and some list has
    // classes: before, nothing about them is sure.
    connect(lists, &ReferenceListReader::listRead, this, [this] {
        if (!m_lists->isDone() || m_index->index().entryCount() == 0)
            return;
        QStringList names;
        for (int list = 0; list < m_index->index().listCount(); ++list)
            names.append(m_index->index().listName(list));
        m_readings->setLists(std::make_shared<const ListSnapshot>(m_index->index().lists(), names));
    });
    editor->installEventFilter(this);
    // Readings start without a snapshot of the lists; the listRead handler above hands one over
    // when its condition is met.
    m_readings->setLists(nullptr);
}

CodeChecks::~CodeChecks() = default;

void CodeChecks::setDocumentPath(const QString& path) {
    m_readings->setPath(path);
}

void CodeChecks::checkNow() {
    m_readings->readNow();
}

bool CodeChecks::marksCurrent() const {
    // The marks must come from the newest reading, and that reading must still match the text. The
    // first test keeps two null readings from counting as equal.
    return m_marked && m_marked == m_readings->reading() && m_readings->readingCurrent();
}

bool CodeChecks::isCurrent() const {
    return marksCurrent() && m_readings->isCurrent();
}

bool CodeChecks::isIdle() const {
    // Marks still waiting for their batch count as work: the timer must be at rest and every fault
    // put in place.
    return m_readings->isIdle() && marksCurrent() && !m_putting.isActive() &&
           m_put == marked().size();
}

const std::vector<ConfigFault>& CodeChecks::marked() const {
    // Gives a reference something to refer to when there is no reading. Otherwise the result
    // belongs to m_marked and must not be kept across clearMarks().
    static const std::vector<ConfigFault> none;
    return m_marked ? m_marked->faults : none;
}

void CodeChecks::read() {
    // Clearing comes first, since it also resets m_marked and m_put and would otherwise throw away
    // the reading just taken.
    clearMarks();
    m_marked = m_readings->reading();
    putMarks();
}

void CodeChecks::clearMarks() {
    // A batch still waiting must not run after its faults are gone.
    m_putting.stop();
    // Deleting the margin's marks looks at every line: where none was put, nothing is done.
    if (m_put > 0) {
        QsciScintilla* editor = m_pane->codeEditor();
        const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
        for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
            // The clearing call below works on whichever indicator is current, so each one is
            // selected first.
            editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT,
                                  static_cast<unsigned long>(indicator));
            editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
        }
        editor->SendScintilla(Sci::SCI_MARKERDELETEALL, static_cast<unsigned long>(kErrorMarker));
        editor->SendScintilla(Sci::SCI_MARKERDELETEALL, static_cast<unsigned long>(kWarningMarker));
    }
    // Reset even when no mark was put, as a reading may have been adopted without one.
    m_marked.reset();
    m_put = 0;
}

void CodeChecks::putMarks() {
    // Marks read from a text that has changed since would stand in the wrong places.
    if (!marksCurrent())
        return;
    QsciScintilla* editor = m_pane->codeEditor();
    const std::vector<ConfigFault>& faults = marked();
    // With 4500 faults the batches end at 2000, 4000 and 4500. The first runs directly from
    // read(), the others from the timer.
    const size_t stop = std::min(faults.size(), m_put + kMarksAtATime);
    for (; m_put < stop; ++m_put) {
        const ConfigFault& fault = faults[m_put];
        const bool error = fault.kind == ConfigFault::Kind::Error;
        editor->SendScintilla(
            Sci::SCI_SETINDICATORCURRENT,
            static_cast<unsigned long>(error ? kErrorIndicator : kWarningIndicator));
        // Each mark's value tells which fault it is.
        editor->SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<unsigned long>(m_put + 1));
        // Where two faults of one kind overlap, the later one's value replaces the earlier. An
        // error and a warning can share a place, having an indicator each.
        editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE,
                              static_cast<unsigned long>(fault.position), long(fault.length));
        const int marker = error ? kErrorMarker : kWarningMarker;
        const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                static_cast<unsigned long>(fault.position));
        // Adding a marker twice would put two on the line. MARKERGET returns the line's markers as
        // bits, so one of each kind is enough however many faults the line has.
        if (!(editor->SendScintilla(Sci::SCI_MARKERGET, static_cast<unsigned long>(line)) &
              (1L << marker)))
            editor->SendScintilla(Sci::SCI_MARKERADD, static_cast<unsigned long>(line),
                                  long(marker));
    }
    if (m_put < faults.size()) {
        m_putting.start();
        return;
    }
    emit checked();
    // A mend asked for while the marks were not current, the caret still where it was.
    if (m_fixWanted >= 0) {
        // The request is taken back before it is used, so it leads to one mend at most, and to
        // none if the caret has moved.
        const long wanted = m_fixWanted;
        m_fixWanted = -1;
        if (m_pane->codeEditor()->SendScintilla(Sci::SCI_GETCURRENTPOS) == wanted)
            applyFix(fixAt(wanted));
    }
}

std::vector<CodeChecks::Mark> CodeChecks::marks() const {
    QsciScintilla* editor = m_pane->codeEditor();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    std::vector<Mark> found;
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        // Goes from one change of value to the next. Gaps are runs too, with the value 0, and are
        // passed over.
        for (long at = 0; at < length;) {
            const long value = editor->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                                     static_cast<unsigned long>(indicator), at);
            const long end = editor->SendScintilla(Sci::SCI_INDICATOREND,
                                                   static_cast<unsigned long>(indicator), at);
            if (value > 0 && size_t(value) <= marked().size())
                found.push_back({indicator == kErrorIndicator ? ConfigFault::Kind::Error
                                                              : ConfigFault::Kind::Warning,
                                 at, end - at, marked()[size_t(value) - 1].message});
            // An end that does not lie ahead would loop for ever, so the walk stops there.
            at = end > at ? end : length;
        }
    }
    // Errors were gathered before warnings; sorting brings both into the order of the text.
    std::sort(found.begin(), found.end(),
              [](const Mark& a, const Mark& b) { return a.position < b.position; });
    return found;
}

const ConfigFault* CodeChecks::faultAt(long position) const {
    QsciScintilla* editor = m_pane->codeEditor();
    // Errors are asked first, so an error hides a warning at the same place. The value is used
    // even after the text has changed, as the squiggles move along with it. The pointer returned
    // lasts until clearMarks().
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        const long value = editor->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                                 static_cast<unsigned long>(indicator), position);
        if (value > 0 && size_t(value) <= marked().size())
            return &marked()[size_t(value) - 1];
    }
    return nullptr;
}

QString CodeChecks::describe(const ConfigFault& fault) {
    if (!fault.fix.isValid())
        return fault.message;
    return fault.message + QStringLiteral("\nCtrl+. : %1").arg(fault.fix.title);
}

QString CodeChecks::messageAt(long position) const {
    const ConfigFault* fault = faultAt(position);
    return fault ? describe(*fault) : QString();
}

QString CodeChecks::lineMessages(long line) const {
    QsciScintilla* editor = m_pane->codeEditor();
    const auto lineNumber = static_cast<unsigned long>(line);
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, lineNumber);
    // A negative line needs its own test, because Scintilla answers it with the line of the
    // selection. A line beyond the end gives a negative start.
    if (line < 0 || start < 0)
        return QString();
    const long end = start + editor->SendScintilla(Sci::SCI_LINELENGTH, lineNumber);
    // Each mark is a run of its indicator whose value tells the fault; one that begins on
    // an earlier line is that line's.
    std::vector<std::pair<long, size_t>> found; // where the mark begins, its fault
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        const auto ind = static_cast<unsigned long>(indicator);
        for (long at = start; at < end;) {
            const long value = editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, ind, at);
            const long runStart = editor->SendScintilla(Sci::SCI_INDICATORSTART, ind, at);
            const long runEnd = editor->SendScintilla(Sci::SCI_INDICATOREND, ind, at);
            if (value > 0 && size_t(value) <= marked().size() && runStart >= start)
                found.emplace_back(runStart, size_t(value) - 1);
            at = runEnd > at ? runEnd : end;
        }
    }
    // Sorts by where the mark begins, then by fault number.
    std::sort(found.begin(), found.end());
    QStringList messages;
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].second != found[i - 1].second)
            messages.append(describe(marked()[found[i].second]));
    return messages.join(QLatin1Char('\n'));
}

QuickFix CodeChecks::fixAt(long position) const {
    // A fix holds positions in the text that was read; in a changed text they would point
    // elsewhere.
    if (!marksCurrent())
        return QuickFix();
    const std::vector<const ConfigFault*> fixes =
        quickFixesFor(marked(), position, position, m_index->index().document().lines());
    return fixes.empty() ? QuickFix() : fixes.front()->fix;
}

bool CodeChecks::applyFixAtCaret() {
    const long caret = m_pane->codeEditor()->SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (!marksCurrent()) {
        // Noted before the check is asked for, so that putMarks finds it when the new marks are in
        // place. The true returned here means the request was taken up, not that a fix was made.
        m_fixWanted = caret;
        checkNow();
        return true;
    }
    return applyFix(fixAt(caret));
}

bool CodeChecks::applyFix(const QuickFix& fix) {
    QsciScintilla* editor = m_pane->codeEditor();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    // The last test refuses a fix that reaches beyond the end of the text.
    if (!fix.isValid() || m_pane->isReadOnly() || fix.position + fix.removed > length)
        return false;
    // Works out where the caret belongs after the change. If 4 bytes at 10 give way to 6, a caret
    // at 20 goes to 22, one at 12 goes to 16, behind the new text, and one at 10 stays. With
    // nothing removed, a caret right at the place also ends up behind the insertion.
    long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (caret >= fix.position + fix.removed)
        caret += long(fix.inserted.size() - fix.removed);
    else if (caret > fix.position)
        caret = long(fix.position + fix.inserted.size());
    // One step to undo.
    editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(fix.position),
                          long(fix.position + fix.removed));
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(fix.inserted.size()),
                          fix.inserted.constData());
    editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
    // The caret was reckoned for the new text, so it is set after the replacement.
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    return true;
}

long CodeChecks::nextMarkStart(long from) const {
    QsciScintilla* editor = m_pane->codeEditor();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    long best = -1;
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        const auto ind = static_cast<unsigned long>(indicator);
        auto valueAt = [&](long at) {
            return editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, ind, at);
        };
        // Starting one byte on makes the result lie after `from`, so repeated jumps advance; -1
        // searches from the very beginning.
        long at = from + 1;
        if (at >= length)
            continue;
        // Past a mark begun before: then past the gap to the next one.
        if (valueAt(at) != 0 && editor->SendScintilla(Sci::SCI_INDICATORSTART, ind, at) <= from)
            at = editor->SendScintilla(Sci::SCI_INDICATOREND, ind, at);
        // The end of a gap is the start of the next mark. With none left the gap runs to the end
        // of the text, which the test below rejects. From 5 with a mark on 5 to 9, the search goes
        // to 9 and then over this gap.
        if (at < length && valueAt(at) == 0)
            at = editor->SendScintilla(Sci::SCI_INDICATOREND, ind, at);
        // Of the two indicators' candidates the nearer one wins.
        if (at < length && valueAt(at) != 0 && (best < 0 || at < best))
            best = at;
    }
    return best;
}

long CodeChecks::previousMarkStart(long from) const {
    QsciScintilla* editor = m_pane->codeEditor();
    long best = -1;
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        const auto ind = static_cast<unsigned long>(indicator);
        auto valueAt = [&](long at) {
            return editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, ind, at);
        };
        // One byte back, so a caret at the start of a mark leads to the one before it, while a
        // caret inside a mark leads to that mark's own start.
        long at = from - 1;
        if (at < 0)
            continue;
        // One byte before the gap is the last byte of the mark ahead of it. With a mark on 5 to 9
        // and `from` 20, the gap starts at 9, byte 8 is in the mark, and the result is 5. A gap
        // from the start of the text gives -1.
        if (valueAt(at) == 0)
            at = editor->SendScintilla(Sci::SCI_INDICATORSTART, ind, at) - 1;
        if (at < 0 || valueAt(at) == 0)
            continue;
        const long start = editor->SendScintilla(Sci::SCI_INDICATORSTART, ind, at);
        if (start > best)
            best = start;
    }
    return best;
}

void CodeChecks::goToMark(bool backward) {
    QsciScintilla* editor = m_pane->codeEditor();
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    long target = backward ? previousMarkStart(caret) : nextMarkStart(caret);
    if (target < 0) // round from one end to the other
        target = backward ? previousMarkStart(length + 1) : nextMarkStart(-1);
    // Still nothing after going round: there are no marks to go to.
    if (target < 0)
        return;
    const long line =
        editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(target));
    // The line may be inside a fold, so it is made visible before the caret moves there.
    editor->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(target));
    EditorTip::of(editor)->show(target, messageAt(target), EditorTip::For::Caret);
}

bool CodeChecks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_pane->codeEditor()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F8 &&
            (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier)) {
            // F8 goes forward and Shift+F8 backward. The key is consumed even when there is no
            // mark; with other modifiers it passes on.
            goToMark(key->modifiers() == Qt::ShiftModifier);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
