#include "platform/richtext/richtextpane.h"

#include "platform/errors/errors.h"
#include "platform/files/documentfile.h"
#include "platform/files/textcodec.h"
#include "platform/richtext/pageheight.h"
#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The editor. What it copies is the text the pane shows, paragraphs held in pieces or
// sharing blocks (rtfpieces.h) as they are.
class RichEdit : public QTextEdit {
public:
    explicit RichEdit(RichTextPane* pane)
        : QTextEdit(pane)
        , m_pane(pane) {}

protected:
    QMimeData* createMimeDataFromSelection() const override {
        QMimeData* data = QTextEdit::createMimeDataFromSelection();
        if (!data || !m_pane->hasPieces())
            return data;
        // The editor's own data would make its plain text from the blocks when asked.
        auto* shown = new QMimeData;
        shown->setHtml(data->html());
        shown->setText(m_pane->selectedText());
        delete data;
        return shown;
    }

    // Laying the document out again, QTextEdit takes its page height away (pageheight.h)
    // and lays it out down to what is in view: deep in a long document, the view goes to
    // the top first and comes back once the page height is there again.
    void resizeEvent(QResizeEvent* event) override {
        QScrollBar* const bar = verticalScrollBar();
        const int offset = bar->value();
        const bool deep = offset + viewport()->height() >= PageHeight::SafeDepth;
        if (deep)
            bar->setValue(0);
        QTextEdit::resizeEvent(event);
        PageHeight::keep(document());
        if (deep) {
            // Lays the document out down to the old view, for the bar to reach it.
            document()->documentLayout()->hitTest(QPointF(0, offset + viewport()->height()),
                                                  Qt::FuzzyHit);
            bar->setValue(offset);
        }
    }

private:
    RichTextPane* m_pane;
};

// A step of a build takes about this long, the layout of what it adds included: input waits
// no longer than a frame. Each step has a cost of its own: shorter steps make the whole
// build take longer.
constexpr qint64 kStepNs = 16'000'000;
constexpr qint64 kMinStepTokens = 200;
constexpr qint64 kMaxStepTokens = 1'000'000;

// Characters the editor turns into line breaks, so that it cannot hold them as they are.
constexpr char16_t kBreakingCharacters[] = {0x2029, 0xFDD0, 0xFDD1};

// Private-use characters the text does not hold, one for each breaking character.
QString chooseStandIns(const QString& text) {
    constexpr char16_t first = 0xE000;
    constexpr char16_t last = 0xF8FF;
    std::vector<bool> used(last - first + 1);
    for (const QChar ch : text) {
        if (ch.unicode() >= first && ch.unicode() <= last)
            used[ch.unicode() - first] = true;
    }
    QString standIns;
    for (char16_t u = last; u >= first && standIns.size() < 3; --u) {
        if (!used[u - first])
            standIns.append(QChar(u));
    }
    if (standIns.size() < 3)
        throw Failure(QStringLiteral("The text holds too many special characters to be edited"));
    return standIns;
}

bool holdsBreakingCharacters(const QString& text) {
    return std::any_of(std::begin(kBreakingCharacters), std::end(kBreakingCharacters),
                       [&](char16_t u) { return text.contains(QChar(u)); });
}

} // namespace

RichTextPane::RichTextPane(QWidget* parent)
    : TextPane(parent) {
    m_rich = new RichEdit(this);
    m_rich->setAcceptRichText(true);
    setEditor(m_rich);
    // A pending document is built as the pane is about to show it.
    m_rich->viewport()->installEventFilter(this);
    m_stepping.setSingleShot(true);
    m_stepping.setInterval(0);
    connect(&m_stepping, &QTimer::timeout, this, &RichTextPane::buildStep);
}

RichTextPane::~RichTextPane() = default;

QTextDocument* RichTextPane::document() const {
    return builtDocument();
}

QTextDocument* RichTextPane::builtDocument() const {
    // Building changes what the pane holds, not what it gives: a pane asked for its document
    // builds it, whoever asks.
    if (m_pending)
        const_cast<RichTextPane*>(this)->build();
    return m_rich->document();
}

QTextCursor RichTextPane::textCursor() const {
    builtDocument();
    return m_rich->textCursor();
}

void RichTextPane::setTextCursor(const QTextCursor& cursor) {
    builtDocument();
    m_rich->setTextCursor(cursor);
}

bool RichTextPane::hasPieces() const {
    builtDocument();
    return m_hasPieces;
}

void RichTextPane::loadFromFile(const QString& path) {
    QByteArray bytes = readWholeFile(path);
    PendingDocument pending;
    if (isRtf(bytes)) {
        // The reader takes a fraction of the time of a build, but start-up reads seven
        // lists: it goes on beside the rest of the start-up.
        pending.rtf = bytes;
        pending.text = QtConcurrent::run(readRtfText, bytes);
    } else {
        QString text = normaliseLineEnds(decodeText(bytes).text);
        if (holdsBreakingCharacters(text)) {
            // Whether stand-ins can be found for them is known once they are sought.
            setText(text);
            return;
        }
        pending.text = QtFuture::makeReadyFuture(std::optional<QString>(std::move(text)));
    }
    // What the pane showed goes at once; what it will show is built when first needed.
    m_pending.reset();
    m_stepping.stop();
    auto* empty = new QTextDocument(this);
    empty->setUndoRedoEnabled(!isReadOnly());
    replaceDocument(empty, false);
    m_standIns.clear();
    m_cachedText = QString();
    m_cachedValid = false;
    m_pending = std::move(pending);
    m_rich->viewport()->update();
    emit textReplaced();
}

void RichTextPane::build() {
    if (!m_pending)
        return;
    if (m_pending->steps) {
        m_pending->steps->step(std::numeric_limits<qint64>::max());
    } else if (m_pending->rtf.isEmpty()) {
        showText(*m_pending->text.result());
    } else {
        showRtf(m_pending->rtf);
    }
    buildDone();
}

void RichTextPane::beginSteps() {
    if (!m_pending || m_pending->steps)
        return;
    // Plain text is shown whole at once; so is a document whose text only the built document
    // can tell, such as one with tables, which Qt lays out whole again each time they grow.
    if (m_pending->rtf.isEmpty() || !m_pending->text.result()) {
        build();
        return;
    }
    QTextDocument* document = newDocument();
    m_pending->steps = std::make_shared<RtfDocumentBuild>(m_pending->rtf, document);
    replaceDocument(document, false);
    m_standIns.clear();
    buildStep();
}

void RichTextPane::buildStep() {
    if (!m_pending || !m_pending->steps)
        return;
    QElapsedTimer timer;
    timer.start();
    if (m_pending->steps->step(m_stepTokens)) {
        buildDone();
        return;
    }
    // The next step reads as many tokens as take about kStepNs, as far as this one tells.
    const qint64 took = std::max<qint64>(timer.nsecsElapsed(), 1);
    m_stepTokens =
        std::clamp<qint64>(m_stepTokens * kStepNs / took, kMinStepTokens, kMaxStepTokens);
    m_stepping.start();
}

void RichTextPane::buildDone() {
    PendingDocument pending = std::move(*m_pending);
    m_pending.reset();
    m_stepping.stop();
    if (pending.steps)
        setPieces(pending.steps->pieces() > 0);
    // A text told already is not read back from the document.
    if (pending.text.isFinished()) {
        if (std::optional<QString> text = pending.text.result())
            keepCachedText(std::move(*text));
    }
}

std::optional<QString> RichTextPane::pendingText() const {
    if (!m_pending)
        return std::nullopt;
    std::optional<QString> text = m_pending->text.result();
    // Only the built document can tell the text: it is built now.
    if (!text)
        builtDocument();
    return text;
}

bool RichTextPane::eventFilter(QObject* watched, QEvent* event) {
    // The scroll bars are always shown, so that building the document as the viewport is
    // about to be painted changes nothing of the viewport's geometry.
    if (m_pending && watched == m_rich->viewport() && event->type() == QEvent::Paint)
        beginSteps();
    return TextPane::eventFilter(watched, event);
}

void RichTextPane::showRtf(const QByteArray& bytes) {
    // Built apart from the view, then shown in one step.
    QTextDocument* document = newDocument();
    const int pieces = buildRtfDocument(bytes, document);
    replaceDocument(document, pieces > 0);
    m_standIns.clear();
}

QTextDocument* RichTextPane::newDocument() {
    auto* document = new QTextDocument(this);
    document->setDefaultFont(m_rich->font());
    return document;
}

void RichTextPane::replaceDocument(QTextDocument* document, bool pieces) {
    QTextDocument* old = m_ownDocument;
    // A new document is laid out from its top, down to what is in view (pageheight.h).
    m_rich->verticalScrollBar()->setValue(0);
    m_rich->setDocument(document);
    PageHeight::keep(document);
    m_ownDocument = document;
    setPieces(pieces);
    delete old;
}

void RichTextPane::setPieces(bool pieces) {
    m_hasPieces = pieces;
    m_pieceBreaks = RtfPieceBreaks();
    m_pieceBreaksValid = false;
    if (pieces) {
        // Read again after any change: breaks move with the text.
        connect(m_rich->document(), &QTextDocument::contentsChange, this,
                &RichTextPane::forgetPieceBreaks, Qt::UniqueConnection);
    }
}

void RichTextPane::forgetPieceBreaks() {
    m_pieceBreaksValid = false;
}

const RtfPieceBreaks& RichTextPane::pieceBreaks() const {
    if (!m_pieceBreaksValid) {
        m_pieceBreaks = RtfPieceBreaks(*document());
        m_pieceBreaksValid = true;
    }
    return m_pieceBreaks;
}

int RichTextPane::textPosition(int position) const {
    if (m_pending)
        return 0; // nothing is selected before the document is built
    return m_hasPieces ? pieceBreaks().textPosition(position) : position;
}

int RichTextPane::documentPosition(int position) const {
    return m_hasPieces ? pieceBreaks().documentPosition(position) : position;
}

void RichTextPane::setText(const QString& text) {
    m_pending.reset();
    m_stepping.stop();
    showText(normaliseLineEnds(text));
    emit textReplaced();
}

void RichTextPane::showText(const QString& text) {
    QString normalised = text;
    QString standIns;
    if (holdsBreakingCharacters(normalised)) {
        standIns = chooseStandIns(normalised);
        for (int i = 0; i < 3; ++i)
            normalised.replace(QChar(kBreakingCharacters[i]), standIns[i]);
    }
    // A text with a line long enough to be held in pieces, or with lines enough to share
    // blocks, goes through the document builder; any other is set as it is.
    bool heavy = false;
    int lines = 0;
    for (qsizetype from = 0; from < normalised.size() && !heavy; ++lines) {
        qsizetype end = normalised.indexOf(u'\n', from);
        if (end < 0)
            end = normalised.size();
        heavy =
            end - from >= RtfDocumentBuilder::MaxUnbroken || lines >= RtfDocumentBuilder::JoinAfter;
        from = end + 1;
    }
    if (heavy) {
        QTextDocument* document = newDocument();
        document->setDefaultTextOption(m_rich->document()->defaultTextOption());
        const int pieces = buildTextDocument(normalised, document);
        document->setUndoRedoEnabled(!isReadOnly());
        replaceDocument(document, pieces > 0);
    } else {
        m_rich->setPlainText(normalised);
        PageHeight::keep(m_rich->document());
        setPieces(false);
    }
    m_standIns = standIns;
}

QString RichTextPane::text() const {
    if (std::optional<QString> text = pendingText())
        return *text;
    // toRawText keeps non-breaking spaces, which toPlainText would turn into spaces.
    QString raw = document()->toRawText();
    if (m_hasPieces)
        raw = pieceBreaks().shownText(std::move(raw));
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    for (int i = 0; i < m_standIns.size(); ++i)
        raw.replace(m_standIns[i], QChar(kBreakingCharacters[i]));
    return raw;
}

QString RichTextPane::cachedText() const {
    if (std::optional<QString> text = pendingText())
        return *text;
    // A loaded file may have brought the editor a document of its own.
    if (m_cachedFrom != m_rich->document() || !m_cachedValid)
        keepCachedText(text());
    return m_cachedText;
}

void RichTextPane::keepCachedText(QString text) const {
    QTextDocument* current = m_rich->document();
    if (m_cachedFrom != current) {
        m_cachedFrom = current;
        connect(current, &QTextDocument::contentsChange, this, [this] { m_cachedValid = false; });
    }
    m_cachedText = std::move(text);
    m_cachedValid = true;
}

QString RichTextPane::firstLine() const {
    if (m_pending || m_hasPieces) {
        // The first paragraph may be held in several blocks.
        const QString all = cachedText();
        qsizetype end = 0;
        while (end < all.size() && all[end] != u'\n' && all[end] != QChar::LineSeparator)
            ++end;
        return all.left(end);
    }
    return document()->firstBlock().text().section(QChar::LineSeparator, 0, 0);
}

qsizetype RichTextPane::textLength() const {
    return cachedText().size();
}

int RichTextPane::selStart() const {
    return textPosition(m_rich->textCursor().selectionStart());
}

int RichTextPane::selLength() const {
    const QTextCursor cursor = m_rich->textCursor();
    return textPosition(cursor.selectionEnd()) - textPosition(cursor.selectionStart());
}

QString RichTextPane::selectedText() const {
    if (m_pending)
        return QString();
    if (m_hasPieces)
        return cachedText().mid(selStart(), selLength());
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected;
}

void RichTextPane::setSelStart(int position) {
    QTextCursor cursor(document());
    const int last = document()->characterCount() - 1;
    cursor.setPosition(qBound(0, documentPosition(position), qMax(0, last)));
    setTextCursor(cursor);
}

void RichTextPane::setSelLength(int length) {
    const int start = selStart();
    QTextCursor cursor(document());
    const int last = qMax(0, document()->characterCount() - 1);
    cursor.setPosition(qBound(0, documentPosition(start), last));
    cursor.setPosition(qBound(0, documentPosition(start + qMax(0, length)), last),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_rich->ensureCursorVisible();
}

void RichTextPane::setReadOnly(bool readOnly) {
    m_rich->setReadOnly(readOnly);
    // Nothing to undo in a pane the user cannot change; nor in a document being built.
    if (!m_pending || !m_pending->steps)
        m_rich->document()->setUndoRedoEnabled(!readOnly);
}

bool RichTextPane::isReadOnly() const {
    return m_rich->isReadOnly();
}
