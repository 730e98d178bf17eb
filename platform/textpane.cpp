#include "platform/textpane.h"

#include "platform/editor/editoraccessibility.h"
#include "platform/errors.h"
#include "platform/richtext/pageheight.h"
#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <vector>

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // Only ordinary files: a device or a pipe could be read for ever.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileOpenFailure(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileOpenFailure(path);
    return bytes;
}

namespace {

using Sci = QsciScintillaBase;

// Quiet marks for a brace and its partner, and for a brace without one.
const QColor kMatchedBraceBack(0xC6, 0xEF, 0xC6);
const QColor kUnmatchedBraceBack(0xFF, 0xC8, 0xC8);
const QColor kUnmatchedBraceFore(0xA0, 0x00, 0x00);

// The brace that pairs with `c`, and whether it lies after it; 0 when `c` is no brace.
std::pair<char, bool> partnerOf(char c) {
    switch (c) {
    case '{':
        return {'}', true};
    case '(':
        return {')', true};
    case '[':
        return {']', true};
    case '}':
        return {'{', false};
    case ')':
        return {'(', false};
    case ']':
        return {'[', false};
    default:
        return {0, false};
    }
}

// Walks `piece` from index `from` one byte at a time in direction `step`, counting `same`
// up and `seek` down from `depth`; returns the index where the depth reaches 0, or -1.
qsizetype walk(QByteArrayView piece, qsizetype from, int step, char same, char seek,
               qsizetype& depth) {
    const char* const data = piece.data();
    for (qsizetype i = from; i >= 0 && i < piece.size(); i += step) {
        const char c = data[i];
        if (c == same)
            ++depth;
        else if (c == seek && --depth == 0)
            return i;
    }
    return -1;
}

// The partner of the brace at `brace` in the text made of `first` followed by `second`,
// or -1. Braces are ASCII, never part of a UTF-8 sequence, so bytes can be compared.
qsizetype findPartner(QByteArrayView first, QByteArrayView second, qsizetype brace) {
    const char c = brace < first.size() ? first[brace] : second[brace - first.size()];
    const auto [seek, forward] = partnerOf(c);
    qsizetype depth = 1;
    if (forward) {
        const qsizetype from = brace + 1;
        if (from < first.size()) {
            if (const qsizetype found = walk(first, from, 1, c, seek, depth); found >= 0)
                return found;
        }
        const qsizetype found =
            walk(second, std::max<qsizetype>(0, from - first.size()), 1, c, seek, depth);
        return found >= 0 ? found + first.size() : -1;
    }
    const qsizetype from = brace - 1;
    if (from >= first.size()) {
        if (const qsizetype found = walk(second, from - first.size(), -1, c, seek, depth);
            found >= 0)
            return found + first.size();
    }
    return walk(first, std::min(from, first.size() - 1), -1, c, seek, depth);
}

// The rich-text editor. What it copies is the text the pane shows, paragraphs held in
// pieces or sharing blocks (rtfpieces.h) as they are.
class RichEdit : public QTextEdit {
public:
    explicit RichEdit(TextPane* pane)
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
    TextPane* m_pane;
};

// The editor sizes its fonts in points: a font sized in pixels is converted for the
// widget's resolution.
QFont inPoints(QFont font, const QWidget* widget) {
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / widget->logicalDpiY());
    return font;
}

} // namespace

TextPane::TextPane(Mode mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (mode == Mode::Plain) {
        auto* edit = new QsciScintilla(this);
        m_editor = edit;
        edit->setUtf8(true);
        send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
        send(Sci::SCI_SETPASTECONVERTENDINGS, 1);
        // Conversions between the editor's byte positions and the text's UTF-16 positions
        // in time proportional to one line, not to the text.
        send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
        edit->setWrapMode(QsciScintilla::WrapNone);
        edit->setIndentationsUseTabs(true); // Tab inserts a tab
        for (int margin = 0; margin < 5; ++margin)
            edit->setMarginWidth(margin, 0);
        // The horizontal range grows with the widest line drawn so far: nothing measures
        // every line of a big text.
        send(Sci::SCI_SETSCROLLWIDTH, 1);
        send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
        // A page whose colouring would hold up its drawing for more than a frame is drawn
        // first and coloured a piece at a time while the program is idle.
        send(Sci::SCI_SETIDLESTYLING, Sci::SC_IDLESTYLING_TOVISIBLE);
        // Braces are matched here, over the editor's buffer (matchBraces).
        edit->setBraceMatching(QsciScintilla::NoBraceMatch);
        send(Sci::SCI_USEPOPUP, Sci::SC_POPUP_NEVER);
        // Told before each insertion and deletion, so that a keystroke costs nothing in
        // proportion to the text (EditorAccessibility); the notices after a change come
        // only while assistive technology listens.
        EditorAccessibility::attach(edit);
        connect(edit, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
            if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
                editorTextChanged();
        });
        connect(edit, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
            if (updated & (Sci::SC_UPDATE_CONTENT | Sci::SC_UPDATE_SELECTION))
                matchBraces();
        });
    } else {
        auto* edit = new RichEdit(this);
        edit->setAcceptRichText(true);
        m_editor = edit;
    }
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_editor);
    setFocusProxy(m_editor);
    m_editor->installEventFilter(this);

    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popup)
            m_popup->popup(m_editor->viewport()->mapToGlobal(pos));
    });
    if (mode == Mode::Plain)
        applyEditorStyles();
}

TextPane::~TextPane() {
    // The editor goes first, so that it never refers to a lexer already deleted.
    delete m_editor;
    m_editor = nullptr;
}

QsciScintilla* TextPane::codeEditor() const {
    return m_mode == Mode::Plain ? static_cast<QsciScintilla*>(m_editor) : nullptr;
}

QTextEdit* TextPane::richEditor() const {
    return m_mode == Mode::Rich ? static_cast<QTextEdit*>(m_editor) : nullptr;
}

QTextDocument* TextPane::document() const {
    return m_mode == Mode::Rich ? richEditor()->document() : nullptr;
}

long TextPane::send(unsigned int message, unsigned long wParam, long lParam) const {
    return static_cast<QsciScintillaBase*>(m_editor)->SendScintilla(message, wParam, lParam);
}

void TextPane::loadFromFile(const QString& path) {
    if (m_mode == Mode::Plain) {
        setDocument(readDocument(path));
        return;
    }
    const QByteArray bytes = readWholeFile(path);
    if (isRtf(bytes)) {
        // Built apart from the view, then shown in one step.
        auto* document = new QTextDocument(this);
        document->setDefaultFont(m_editor->font());
        const int pieces = buildRtfDocument(bytes, document);
        replaceDocument(document, pieces > 0);
        m_standIns.clear();
        return;
    }
    DecodedText decoded = decodeText(bytes);
    m_encoding = decoded.encoding;
    setText(decoded.text);
}

void TextPane::setDocument(const DocumentText& document) {
    Q_ASSERT(m_mode == Mode::Plain);
    setUtf8Text(document.utf8);
    m_encoding = document.encoding;
}

void TextPane::replaceDocument(QTextDocument* document, bool pieces) {
    QTextDocument* old = m_ownDocument;
    // A new document is laid out from its top, down to what is in view (pageheight.h).
    richEditor()->verticalScrollBar()->setValue(0);
    richEditor()->setDocument(document);
    PageHeight::keep(document);
    m_ownDocument = document;
    setPieces(pieces);
    delete old;
}

void TextPane::setPieces(bool pieces) {
    m_hasPieces = pieces;
    m_pieceBreaks = RtfPieceBreaks();
    m_pieceBreaksValid = false;
    if (pieces) {
        // Read again after any change: breaks move with the text.
        connect(document(), &QTextDocument::contentsChange, this, &TextPane::forgetPieceBreaks,
                Qt::UniqueConnection);
    }
}

void TextPane::forgetPieceBreaks() {
    m_pieceBreaksValid = false;
}

const RtfPieceBreaks& TextPane::pieceBreaks() const {
    if (!m_pieceBreaksValid) {
        m_pieceBreaks = RtfPieceBreaks(*document());
        m_pieceBreaksValid = true;
    }
    return m_pieceBreaks;
}

int TextPane::textPosition(int position) const {
    return m_hasPieces ? pieceBreaks().textPosition(position) : position;
}

int TextPane::documentPosition(int position) const {
    return m_hasPieces ? pieceBreaks().documentPosition(position) : position;
}

namespace {

// Characters the rich-text editor turns into line breaks, so that it cannot hold them as
// they are.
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

} // namespace

void TextPane::setText(const QString& text) {
    if (m_mode == Mode::Plain) {
        setUtf8Text(normaliseLineEnds(text).toUtf8());
        return;
    }
    QString normalised = normaliseLineEnds(text);
    QString standIns;
    if (std::any_of(std::begin(kBreakingCharacters), std::end(kBreakingCharacters),
                    [&](char16_t u) { return normalised.contains(QChar(u)); })) {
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
        auto* document = new QTextDocument(this);
        document->setDefaultFont(m_editor->font());
        document->setDefaultTextOption(richEditor()->document()->defaultTextOption());
        const int pieces = buildTextDocument(normalised, document);
        document->setUndoRedoEnabled(!isReadOnly());
        replaceDocument(document, pieces > 0);
    } else {
        richEditor()->setPlainText(normalised);
        PageHeight::keep(richEditor()->document());
        setPieces(false);
    }
    m_standIns = standIns;
}

void TextPane::setUtf8Text(const QByteArray& utf8) {
    // Room for the new text first, while the old one is still there: when memory runs
    // out, the pane keeps what it had.
    send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
    send(Sci::SCI_ALLOCATE, utf8.size() + 1);
    if (send(Sci::SCI_GETSTATUS) != Sci::SC_STATUS_OK) {
        send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
        throw Failure(
            QStringLiteral("There is not enough memory for a text of %1 bytes").arg(utf8.size()));
    }
    m_replacing = true;
    // Styling would start at once for the text on screen: the lexer is chosen first.
    const bool colour = m_lexer && utf8.size() < kColouringLimit;
    if (!colour)
        updateColouring();
    const bool readOnly = isReadOnly();
    send(Sci::SCI_SETREADONLY, 0);
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    // No change notices while the text is replaced: each would carry a copy of the whole
    // text.
    const long eventMask = send(Sci::SCI_GETMODEVENTMASK);
    send(Sci::SCI_SETMODEVENTMASK, 0);
    send(Sci::SCI_CLEARALL);
    // With its length: NUL bytes are text like any other.
    static_cast<QsciScintillaBase*>(m_editor)->SendScintilla(
        Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.constData());
    send(Sci::SCI_SETMODEVENTMASK, eventMask);
    send(Sci::SCI_EMPTYUNDOBUFFER);
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_SETSAVEPOINT);
    send(Sci::SCI_SETREADONLY, readOnly);
    m_markedModified = false;
    send(Sci::SCI_GOTOPOS, 0);
    m_replacing = false;
    if (colour)
        updateColouring();
    editorTextChanged();
}

QString TextPane::text() const {
    if (m_mode == Mode::Plain) {
        const auto [first, second] = utf8Pieces();
        if (second.isEmpty())
            return QString::fromUtf8(first);
        // Made contiguous once: the gap moves to the end.
        const auto* all = static_cast<const char*>(
            codeEditor()->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
        return QString::fromUtf8(all, first.size() + second.size());
    }
    // toRawText keeps non-breaking spaces, which toPlainText would turn into spaces.
    QString raw = document()->toRawText();
    if (m_hasPieces)
        raw = pieceBreaks().shownText(std::move(raw));
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    for (int i = 0; i < m_standIns.size(); ++i)
        raw.replace(m_standIns[i], QChar(kBreakingCharacters[i]));
    return raw;
}

QString TextPane::cachedText() const {
    if (m_mode == Mode::Plain) {
        // editorTextChanged clears the cache.
        if (!m_cachedValid) {
            m_cachedText = text();
            m_cachedValid = true;
        }
        return m_cachedText;
    }
    QTextDocument* current = document();
    if (m_cachedFrom != current) {
        // A loaded file may have brought the editor a document of its own.
        m_cachedFrom = current;
        m_cachedValid = false;
        connect(current, &QTextDocument::contentsChange, this, [this] { m_cachedValid = false; });
    }
    if (!m_cachedValid) {
        m_cachedText = text();
        m_cachedValid = true;
    }
    return m_cachedText;
}

QString TextPane::firstLine() const {
    if (m_mode == Mode::Plain) {
        const long end = send(Sci::SCI_GETLINEENDPOSITION, 0);
        const auto* bytes = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, 0, end));
        return QString::fromUtf8(bytes, end);
    }
    if (m_hasPieces) {
        // The first paragraph may be held in several blocks.
        const QString all = cachedText();
        qsizetype end = 0;
        while (end < all.size() && all[end] != u'\n' && all[end] != QChar::LineSeparator)
            ++end;
        return all.left(end);
    }
    return document()->firstBlock().text().section(QChar::LineSeparator, 0, 0);
}

std::pair<QByteArrayView, QByteArrayView> TextPane::utf8Pieces() const {
    Q_ASSERT(m_mode == Mode::Plain);
    // The two sides of the buffer's gap: reading them moves nothing.
    const long length = send(Sci::SCI_GETLENGTH);
    const long gap = std::clamp<long>(send(Sci::SCI_GETGAPPOSITION), 0, length);
    const auto* before = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, 0, gap));
    const auto* after =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, gap, length - gap));
    return {QByteArrayView(before, gap), QByteArrayView(after, length - gap)};
}

qsizetype TextPane::textLength() const {
    if (m_mode == Mode::Plain)
        return characterPosition(send(Sci::SCI_GETLENGTH));
    return cachedText().size();
}

long TextPane::bytePosition(qsizetype position) const {
    constexpr long utf16 = Sci::SC_LINECHARACTERINDEX_UTF16;
    const long line = send(Sci::SCI_LINEFROMINDEXPOSITION, position, utf16);
    const long lineStart = send(Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16);
    const long nextStart = send(Sci::SCI_INDEXPOSITIONFROMLINE, line + 1, utf16);
    // Counted from the nearer end of the line.
    if (position - lineStart <= nextStart - position)
        return send(Sci::SCI_POSITIONRELATIVECODEUNITS, send(Sci::SCI_POSITIONFROMLINE, line),
                    long(position - lineStart));
    return send(Sci::SCI_POSITIONRELATIVECODEUNITS, send(Sci::SCI_POSITIONFROMLINE, line + 1),
                long(position - nextStart));
}

qsizetype TextPane::characterPosition(long bytes) const {
    constexpr long utf16 = Sci::SC_LINECHARACTERINDEX_UTF16;
    const long line = send(Sci::SCI_LINEFROMPOSITION, bytes);
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    const long next = send(Sci::SCI_POSITIONFROMLINE, line + 1);
    if (bytes - start <= next - bytes)
        return send(Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16) +
               send(Sci::SCI_COUNTCODEUNITS, start, bytes);
    return send(Sci::SCI_INDEXPOSITIONFROMLINE, line + 1, utf16) -
           send(Sci::SCI_COUNTCODEUNITS, bytes, next);
}

TextEncoding TextPane::writeForSaving(const ByteSink& sink) const {
    if (m_mode == Mode::Rich) {
        const QByteArray utf8 = text().toUtf8();
        return encodeDocument(utf8, QByteArrayView(), m_encoding, sink);
    }
    // Straight from the editor's buffer, without a copy of the whole text.
    const auto [first, second] = utf8Pieces();
    return encodeDocument(first, second, m_encoding, sink);
}

TextEncoding TextPane::encodeForSaving(QByteArray& out) const {
    out.clear();
    return writeForSaving([&out](QByteArrayView bytes) {
        out.append(bytes);
        return true;
    });
}

bool TextPane::isModified() const {
    if (m_mode == Mode::Rich)
        return document()->isModified();
    return m_markedModified || send(Sci::SCI_GETMODIFY) != 0;
}

void TextPane::setModified(bool modified) {
    if (m_mode == Mode::Rich) {
        document()->setModified(modified);
        return;
    }
    // The editor only knows a save point; a text marked modified stays so until the next.
    m_markedModified = modified;
    if (!modified)
        send(Sci::SCI_SETSAVEPOINT);
}

QTextCursor TextPane::textCursor() const {
    return richEditor()->textCursor();
}

void TextPane::setTextCursor(const QTextCursor& cursor) {
    richEditor()->setTextCursor(cursor);
}

int TextPane::selStart() const {
    if (m_mode == Mode::Plain)
        return int(characterPosition(send(Sci::SCI_GETSELECTIONSTART)));
    return textPosition(textCursor().selectionStart());
}

int TextPane::selLength() const {
    if (m_mode == Mode::Plain)
        return int(characterPosition(send(Sci::SCI_GETSELECTIONEND))) - selStart();
    const QTextCursor cursor = textCursor();
    return textPosition(cursor.selectionEnd()) - textPosition(cursor.selectionStart());
}

QString TextPane::selectedText() const {
    if (m_mode == Mode::Plain) {
        const long start = send(Sci::SCI_GETSELECTIONSTART);
        const long end = send(Sci::SCI_GETSELECTIONEND);
        const auto* bytes =
            reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, start, end - start));
        return QString::fromUtf8(bytes, end - start);
    }
    if (m_hasPieces)
        return cachedText().mid(selStart(), selLength());
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected;
}

void TextPane::setSelStart(int position) {
    if (m_mode == Mode::Plain) {
        const qsizetype bounded = std::clamp<qsizetype>(position, 0, textLength());
        send(Sci::SCI_GOTOPOS, bytePosition(bounded));
        return;
    }
    QTextCursor cursor(document());
    const int last = document()->characterCount() - 1;
    cursor.setPosition(qBound(0, documentPosition(position), qMax(0, last)));
    setTextCursor(cursor);
}

void TextPane::setSelLength(int length) {
    if (m_mode == Mode::Plain) {
        const qsizetype start = selStart();
        const qsizetype end =
            std::clamp<qsizetype>(start + qMax(0, length), start, std::max(start, textLength()));
        // The caret at the end, scrolled into view.
        send(Sci::SCI_SETSEL, bytePosition(start), bytePosition(end));
        return;
    }
    const int start = selStart();
    QTextCursor cursor(document());
    const int last = qMax(0, document()->characterCount() - 1);
    cursor.setPosition(qBound(0, documentPosition(start), last));
    cursor.setPosition(qBound(0, documentPosition(start + qMax(0, length)), last),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    richEditor()->ensureCursorVisible();
}

void TextPane::setReadOnly(bool readOnly) {
    if (auto* code = codeEditor())
        code->setReadOnly(readOnly);
    else {
        richEditor()->setReadOnly(readOnly);
        // Nothing to undo in a pane the user cannot change.
        document()->setUndoRedoEnabled(!readOnly);
    }
}

bool TextPane::isReadOnly() const {
    return codeEditor() ? codeEditor()->isReadOnly() : richEditor()->isReadOnly();
}

void TextPane::setReservedShortcuts(const QList<QKeySequence>& shortcuts) {
    m_reserved = shortcuts;
    applyReservedShortcuts();
}

void TextPane::applyReservedShortcuts() {
    QsciScintilla* code = codeEditor();
    if (!code)
        return;
    // The editor's own key bindings give way to the menus' (Ctrl+A is Save As, not
    // select-all); every other binding stays.
    for (QsciCommand* command : code->standardCommands()->commands()) {
        for (const QKeySequence& reserved : std::as_const(m_reserved)) {
            const int key = reserved[0].toCombined();
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void TextPane::setPopupMenu(QMenu* menu) {
    m_popup = menu;
}

void TextPane::setSyntaxLexer(QsciLexer* lexer) {
    Q_ASSERT(m_mode == Mode::Plain);
    if (lexer == m_lexer)
        return;
    QsciLexer* old = m_lexer;
    m_lexer = lexer;
    if (lexer)
        lexer->setParent(this);
    updateColouring();
    delete old;
}

bool TextPane::isColoured() const {
    return codeEditor() && codeEditor()->lexer() != nullptr;
}

void TextPane::updateColouring() {
    QsciScintilla* code = codeEditor();
    const bool colour = m_lexer && send(Sci::SCI_GETLENGTH) < kColouringLimit && !m_replacing;
    QsciLexer* wanted = colour ? m_lexer : nullptr;
    if (code->lexer() == wanted)
        return;
    if (wanted)
        fitLexerToPane();
    code->setLexer(wanted);
    applyEditorStyles();
    m_braceCaret = -1;
}

void TextPane::fitLexerToPane() {
    // Every style in the pane's face and size; the lexer keeps its bold and italic.
    const QFont base = inPoints(font(), this);
    m_lexer->setDefaultFont(base);
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (m_lexer->description(style).isEmpty())
            continue;
        QFont styled = base;
        styled.setBold(m_lexer->font(style).bold());
        styled.setItalic(m_lexer->font(style).italic());
        m_lexer->setFont(styled, style);
    }
}

void TextPane::applyEditorStyles() {
    QsciScintilla* code = codeEditor();
    // The text in the pane's font (with a lexer, the lexer's styles hold it).
    if (!code->lexer())
        code->setFont(inPoints(font(), this));
    code->setMatchedBraceBackgroundColor(kMatchedBraceBack);
    code->setMatchedBraceForegroundColor(palette().color(QPalette::Text));
    code->setUnmatchedBraceBackgroundColor(kUnmatchedBraceBack);
    code->setUnmatchedBraceForegroundColor(kUnmatchedBraceFore);
}

void TextPane::matchBraces() {
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    // With a lexer, styling done since counts as a change too.
    const long styled = isColoured() ? send(Sci::SCI_GETENDSTYLED) : 0;
    if (caret == m_braceCaret && m_textGeneration == m_braceGeneration && styled == m_braceStyled)
        return;
    m_braceCaret = caret;
    m_braceGeneration = m_textGeneration;
    m_braceStyled = styled;
    // The brace before the caret, or else the one after it. With a lexer, only braces
    // styled as such count, not those in strings or comments.
    const int braceStyle = isColoured() ? m_lexer->braceStyle() : -1;
    auto isBrace = [&](long at) {
        if (at < 0 || at >= send(Sci::SCI_GETLENGTH))
            return false;
        return partnerOf(char(send(Sci::SCI_GETCHARAT, at))).first != 0 &&
               (braceStyle < 0 || send(Sci::SCI_GETSTYLEAT, at) == braceStyle);
    };
    const long brace = isBrace(caret - 1) ? caret - 1 : isBrace(caret) ? caret : -1;
    if (brace < 0) {
        send(Sci::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1);
        return;
    }
    long partner = -1;
    if (isColoured()) {
        partner = send(Sci::SCI_BRACEMATCH, brace, 0);
    } else {
        const auto [first, second] = utf8Pieces();
        partner = long(findPartner(first, second, brace));
    }
    if (partner < 0)
        send(Sci::SCI_BRACEBADLIGHT, brace);
    else
        send(Sci::SCI_BRACEHIGHLIGHT, brace, partner);
}

void TextPane::editorTextChanged() {
    ++m_textGeneration;
    m_cachedValid = false;
    if (!m_replacing)
        emit textChanged();
}

bool TextPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (m_reserved.contains(pressed)) {
            // Leave the key to the menu shortcut (Ctrl+A is Save As, not select-all).
            key->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextPane::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (m_mode == Mode::Plain && m_editor &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)) {
        if (m_lexer && isColoured()) {
            fitLexerToPane();
            codeEditor()->setLexer(m_lexer); // reapplies the lexer's styles
        }
        applyEditorStyles();
    }
}
