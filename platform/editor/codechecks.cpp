#include "platform/editor/codechecks.h"

#include "language/configchecks.h"
#include "language/listsnapshot.h"
#include "language/parser.h"
#include "platform/editor/bufferreaders.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/editortip.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"
#include "platform/files/includecache.h"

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
constexpr long kWarningColour = 0x0090E0; // amber
constexpr int kMarginWidth = 12;

} // namespace

CodeChecks::CodeChecks(PlainTextPane* pane, EditorClassIndex* index, ReferenceListReader* lists)
    : QObject(pane)
    , m_pane(pane)
    , m_index(index)
    , m_lists(lists) {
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
    send(Sci::SCI_SETMARGINMASKN, kMarkMargin, (1L << kErrorMarker) | (1L << kWarningMarker));
    send(Sci::SCI_SETMARGINWIDTHN, kMarkMargin, kMarginWidth);

    m_pause.setSingleShot(true);
    m_pause.setInterval(kPause);
    connect(&m_pause, &QTimer::timeout, this, &CodeChecks::startCheck);
    m_putting.setSingleShot(true);
    m_putting.setInterval(0);
    connect(&m_putting, &QTimer::timeout, this, &CodeChecks::putMarks);
    connect(&m_watcher, &QFutureWatcher<CheckOutcome>::finished, this, &CodeChecks::readingDone);
    connect(&m_factsWatcher, &QFutureWatcher<DocumentFacts>::finished, this,
            &CodeChecks::factsDone);
    m_includes = std::make_shared<IncludeCache>();
    // An included file changed, or one awaited came: the document is checked again.
    connect(&m_includeWatcher, &QFileSystemWatcher::fileChanged, this, [this] { m_pause.start(); });
    connect(&m_includeWatcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_pause.start(); });
    connect(pane, &PlainTextPane::textChanged, this, &CodeChecks::textChanged);
    // A replaced text is checked at once, but only once the loading that replaced it is
    // over and its memory given back: the copy for the check comes on top of the text alone.
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &CodeChecks::checkNow);
    connect(pane, &TextPane::textReplaced, this, [this] {
        clearMarks();
        m_outcome = CheckOutcome();
        m_facts = DocumentFacts();
        m_pause.stop();
        m_soon.start();
    });
    connect(lists, &ReferenceListReader::listRead, this, [this] { m_pause.start(); });
    editor->installEventFilter(this);
    checkNow();
}

CodeChecks::~CodeChecks() {
    // A check still running has stopped reading the pane's buffer (the pane, which goes
    // first, stops its readers): it is left to finish with what it holds.
    m_watcher.disconnect(this);
}

void CodeChecks::setDocumentPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    checkNow();
}

void CodeChecks::textChanged() {
    ++m_generation;
    m_pause.start();
}

void CodeChecks::checkNow() {
    m_pause.stop();
    m_soon.stop();
    startCheck();
}

bool CodeChecks::marksCurrent() const {
    return !m_reading && !m_again && !m_soon.isActive() && m_checkedGeneration == m_generation;
}

bool CodeChecks::isCurrent() const {
    return marksCurrent() && !m_readingFacts && m_factsGeneration == m_generation;
}

bool CodeChecks::isIdle() const {
    return !m_pause.isActive() && !m_soon.isActive() && !m_reading && !m_putting.isActive() &&
           !m_again && !m_readingFacts && m_checkedGeneration == m_generation &&
           m_put == m_outcome.faults.size();
}

void CodeChecks::startCheck() {
    // One reading at a time: the tree of the last one is still read for its facts, and a
    // second tree beside it would double what a big document's check takes.
    if (m_reading || m_readingFacts) {
        m_again = true;
        return;
    }
    m_reading = true;
    m_checkedGeneration = m_generation;
    // The names are checked against the lists only once every list is read and some list
    // has classes: before, nothing about them is sure.
    std::shared_ptr<const ListSnapshot> lists;
    if (m_lists->isDone() && m_index->index().entryCount() > 0) {
        QStringList names;
        for (int list = 0; list < m_index->index().listCount(); ++list)
            names.append(m_index->index().listName(list));
        lists = std::make_shared<const ListSnapshot>(m_index->index().lists(), names);
    }
    // The worker reads the editor's buffer in place until it is done or asked to stop: a
    // change of the text asks it, and waits until it has.
    const QByteArrayView text = m_pane->sharedText();
    std::shared_ptr<BufferReaders> readers = m_pane->readers();
    readers->enter();
    m_watcher.setFuture(
        QtConcurrent::run([text, readers, path = m_path, includes = m_includes, lists]() {
            CheckOutcome outcome;
            try {
                const Cancellation cancellation(readers->stopAsked());
                ParsedConfig parsed = parseConfig(QByteArray::fromRawData(text.data(), text.size()),
                                                  path, includes.get(), cancellation);
                outcome.faults = checkConfig(parsed, lists.get(), cancellation);
                IncludedPaths paths = includedPathsOf(parsed.tree);
                outcome.includedFiles = std::move(paths.files);
                outcome.awaitedFolders = std::move(paths.awaitedFolders);
                outcome.parsed = std::make_shared<ParsedConfig>(std::move(parsed));
            } catch (const Cancelled&) {
                outcome = CheckOutcome();
                outcome.givenUp = true;
            }
            readers->leave();
            return outcome;
        }));
}

void CodeChecks::readingDone() {
    m_reading = false;
    // Taken, not copied: the outline of a big document is megabytes.
    CheckOutcome outcome = m_watcher.future().takeResult();
    if (m_again) {
        m_again = false;
        startCheck();
        return;
    }
    // A text changed since it was read is checked again after the pause.
    if (m_checkedGeneration != m_generation || outcome.givenUp)
        return;
    clearMarks();
    std::shared_ptr<ParsedConfig> parsed = std::move(outcome.parsed);
    m_outcome = std::move(outcome);
    m_put = 0;
    watchIncludes();
    putMarks();
    startFacts(std::move(parsed));
}

void CodeChecks::startFacts(std::shared_ptr<ParsedConfig> parsed) {
    if (m_readingFacts || !parsed || m_checkedGeneration != m_generation)
        return;
    // The tree's names lie in the editor's buffer, unchanged since the check: it is read in
    // place again, until done or a change of the text asks it to stop.
    m_readingFacts = true;
    std::shared_ptr<BufferReaders> readers = m_pane->readers();
    readers->enter();
    m_factsWatcher.setFuture(QtConcurrent::run([parsed = std::move(parsed), readers]() mutable {
        DocumentFacts facts;
        try {
            const Cancellation cancellation(readers->stopAsked());
            facts.includedClasses = includedClasses(parsed->tree, cancellation);
            facts.propertyNames = propertyNames(parsed->tree, cancellation);
            facts.outline = outlineOf(parsed->tree, cancellation);
        } catch (const Cancelled&) {
            facts = DocumentFacts();
            facts.givenUp = true;
        }
        parsed.reset(); // the tree goes while the buffer is still read
        readers->leave();
        return facts;
    }));
}

void CodeChecks::factsDone() {
    m_readingFacts = false;
    DocumentFacts facts = m_factsWatcher.future().takeResult();
    if (!facts.givenUp && m_checkedGeneration == m_generation) {
        m_facts = std::move(facts);
        m_factsGeneration = m_checkedGeneration;
        m_index->setIncluded(m_facts.includedClasses, m_facts.propertyNames);
        emit documentRead();
    }
    if (m_again) {
        m_again = false;
        startCheck();
    }
}

void CodeChecks::watchIncludes() {
    const QStringList watched = m_includeWatcher.files() + m_includeWatcher.directories();
    const QStringList wanted = m_outcome.includedFiles + m_outcome.awaitedFolders;
    if (watched == wanted)
        return;
    if (!watched.isEmpty())
        m_includeWatcher.removePaths(watched);
    if (!wanted.isEmpty())
        m_includeWatcher.addPaths(wanted);
}

void CodeChecks::clearMarks() {
    m_putting.stop();
    // Deleting the margin's marks looks at every line: where none was put, nothing is done.
    if (m_put > 0) {
        QsciScintilla* editor = m_pane->codeEditor();
        const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
        for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
            editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT,
                                  static_cast<unsigned long>(indicator));
            editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
        }
        editor->SendScintilla(Sci::SCI_MARKERDELETEALL, static_cast<unsigned long>(kErrorMarker));
        editor->SendScintilla(Sci::SCI_MARKERDELETEALL, static_cast<unsigned long>(kWarningMarker));
    }
    m_outcome.faults.clear();
    m_put = 0;
}

void CodeChecks::putMarks() {
    // Marks read from a text that has changed since would stand in the wrong places.
    if (m_checkedGeneration != m_generation)
        return;
    QsciScintilla* editor = m_pane->codeEditor();
    const size_t stop = std::min(m_outcome.faults.size(), m_put + kMarksAtATime);
    for (; m_put < stop; ++m_put) {
        const ConfigFault& fault = m_outcome.faults[m_put];
        const bool error = fault.kind == ConfigFault::Kind::Error;
        editor->SendScintilla(
            Sci::SCI_SETINDICATORCURRENT,
            static_cast<unsigned long>(error ? kErrorIndicator : kWarningIndicator));
        // Each mark's value tells which fault it is.
        editor->SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<unsigned long>(m_put + 1));
        editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE,
                              static_cast<unsigned long>(fault.position), long(fault.length));
        const int marker = error ? kErrorMarker : kWarningMarker;
        const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                static_cast<unsigned long>(fault.position));
        if (!(editor->SendScintilla(Sci::SCI_MARKERGET, static_cast<unsigned long>(line)) &
              (1L << marker)))
            editor->SendScintilla(Sci::SCI_MARKERADD, static_cast<unsigned long>(line),
                                  long(marker));
    }
    if (m_put < m_outcome.faults.size()) {
        m_putting.start();
        return;
    }
    emit checked();
    // A mend asked for while the marks were not current, the caret still where it was.
    if (m_fixWanted >= 0) {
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
        for (long at = 0; at < length;) {
            const long value = editor->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                                     static_cast<unsigned long>(indicator), at);
            const long end = editor->SendScintilla(Sci::SCI_INDICATOREND,
                                                   static_cast<unsigned long>(indicator), at);
            if (value > 0 && size_t(value) <= m_outcome.faults.size())
                found.push_back({indicator == kErrorIndicator ? ConfigFault::Kind::Error
                                                              : ConfigFault::Kind::Warning,
                                 at, end - at, m_outcome.faults[size_t(value) - 1].message});
            at = end > at ? end : length;
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Mark& a, const Mark& b) { return a.position < b.position; });
    return found;
}

const ConfigFault* CodeChecks::faultAt(long position) const {
    QsciScintilla* editor = m_pane->codeEditor();
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        const long value = editor->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                                                 static_cast<unsigned long>(indicator), position);
        if (value > 0 && size_t(value) <= m_outcome.faults.size())
            return &m_outcome.faults[size_t(value) - 1];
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
            if (value > 0 && size_t(value) <= m_outcome.faults.size() && runStart >= start)
                found.emplace_back(runStart, size_t(value) - 1);
            at = runEnd > at ? runEnd : end;
        }
    }
    std::sort(found.begin(), found.end());
    QStringList messages;
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].second != found[i - 1].second)
            messages.append(describe(m_outcome.faults[found[i].second]));
    return messages.join(QLatin1Char('\n'));
}

QuickFix CodeChecks::fixAt(long position) const {
    if (!marksCurrent())
        return QuickFix();
    const ConfigFault* at = faultAt(position);
    if (!at && position > 0)
        at = faultAt(position - 1); // the caret just after a mark
    if (at && at->fix.isValid())
        return at->fix;
    // Else the first mend of a fault on the caret's line.
    QsciScintilla* editor = m_pane->codeEditor();
    const long line =
        editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    for (const ConfigFault& fault : m_outcome.faults) {
        if (!fault.fix.isValid())
            continue;
        const long faultLine = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                     static_cast<unsigned long>(fault.position));
        if (faultLine == line)
            return fault.fix;
        if (faultLine > line)
            break;
    }
    return QuickFix();
}

bool CodeChecks::applyFixAtCaret() {
    const long caret = m_pane->codeEditor()->SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (!marksCurrent()) {
        m_fixWanted = caret;
        checkNow();
        return true;
    }
    return applyFix(fixAt(caret));
}

bool CodeChecks::applyFix(const QuickFix& fix) {
    QsciScintilla* editor = m_pane->codeEditor();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    if (!fix.isValid() || m_pane->isReadOnly() || fix.position + fix.removed > length)
        return false;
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
        long at = from + 1;
        if (at >= length)
            continue;
        // Past a mark begun before: then past the gap to the next one.
        if (valueAt(at) != 0 && editor->SendScintilla(Sci::SCI_INDICATORSTART, ind, at) <= from)
            at = editor->SendScintilla(Sci::SCI_INDICATOREND, ind, at);
        if (at < length && valueAt(at) == 0)
            at = editor->SendScintilla(Sci::SCI_INDICATOREND, ind, at);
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
        long at = from - 1;
        if (at < 0)
            continue;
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
    if (target < 0)
        return;
    const long line =
        editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(target));
    editor->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    editor->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(target));
    EditorTip::of(editor)->show(target, messageAt(target), EditorTip::For::Caret);
}

bool CodeChecks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_pane->codeEditor()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F8 &&
            (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier)) {
            goToMark(key->modifiers() == Qt::ShiftModifier);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
