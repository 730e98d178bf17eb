#include "platform/editor/plaintextpane.h"

#include "platform/editor/bufferreaders.h"

#include "platform/editor/bracematcher.h"
#include "platform/editor/editoraccessibility.h"
#include "platform/editor/editorbuffer.h"
#include "platform/errors/errors.h"

#include <QEvent>
#include <QKeyEvent>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Quiet marks for a brace and its partner, and for a brace without one.
const QColor kMatchedBraceBack(0xC6, 0xEF, 0xC6);
const QColor kUnmatchedBraceBack(0xFF, 0xC8, 0xC8);
const QColor kUnmatchedBraceFore(0xA0, 0x00, 0x00);
// Line numbers, quiet beside the text.
const QColor kLineNumberFore(0x80, 0x80, 0x80);
const QColor kLineNumberBack(0xF0, 0xF0, 0xF0);
// Room beside the widest line number, in pixels.
constexpr long kLineNumberPadding = 10;
// Room left in a loaded text's buffer for what comes next. Without it the editor grows its
// buffer at the first key typed, or when the text is first read in one piece (the checks
// do, after every load), by a sixth of the text, copying all of it on the program's thread:
// for 50 MB a stall of a fifth of a second, and a copy beside the text. A megabyte at most:
// beyond that the editor grows the buffer as it always does. (More than one byte: the
// editor grows a buffer with only one free byte when the text is read in one piece.)
qsizetype editingRoom(qsizetype bytes) {
    return std::min<qsizetype>(bytes / 8, 1024 * 1024) + 2;
}

// The editor sizes its fonts in points: a font sized in pixels is converted for the
// widget's resolution.
QFont inPoints(QFont font, const QWidget* widget) {
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / widget->logicalDpiY());
    return font;
}

} // namespace

PlainTextPane::PlainTextPane(QWidget* parent)
    : TextPane(parent) {
    m_readers = std::make_shared<BufferReaders>();
    m_code = new QsciScintilla(this);
    setDocumentSettings();
    send(Sci::SCI_SETPASTECONVERTENDINGS, 1);
    m_code->setWrapMode(QsciScintilla::WrapNone);
    m_code->setIndentationsUseTabs(true); // Tab inserts a tab
    // Redo also on the key other programs use for it.
    if (QsciCommand* redo = m_code->standardCommands()->find(QsciCommand::Redo))
        redo->setAlternateKey(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z).toCombined());
    for (int margin = 0; margin < 5; ++margin)
        m_code->setMarginWidth(margin, 0);
    // The horizontal range grows with the widest line drawn so far: nothing measures every
    // line of a big text.
    send(Sci::SCI_SETSCROLLWIDTH, 1);
    send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    // A page whose colouring would hold up its drawing for more than a frame is drawn
    // first and coloured a piece at a time while the program is idle.
    send(Sci::SCI_SETIDLESTYLING, Sci::SC_IDLESTYLING_TOVISIBLE);
    // Braces are matched here, over the editor's buffer (BraceMatcher).
    m_code->setBraceMatching(QsciScintilla::NoBraceMatch);
    m_braces = new BraceMatcher(m_code);
    send(Sci::SCI_USEPOPUP, Sci::SC_POPUP_NEVER);
    // Told before each insertion and deletion, so that a keystroke costs nothing in
    // proportion to the text (EditorAccessibility); the notices after a change come only
    // while assistive technology listens.
    EditorAccessibility::attach(m_code);
    connect(m_code, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) {
            // Nobody reads the text while it changes.
            m_readers->stopAll();
            editorTextChanged();
        }
    });
    // The line numbers' margin follows the count of lines and the zoom.
    connect(m_code, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & Sci::SC_UPDATE_CONTENT)
            updateLineNumberMargin();
    });
    connect(m_code, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        m_lineNumberWidth = -1;
        updateLineNumberMargin();
    });
    setEditor(m_code);
    applyEditorStyles();
}

PlainTextPane::~PlainTextPane() {
    m_readers->stopAll();
    // QScintilla lets go of the document it made, not of one given it since.
    if (m_firstDocument) {
        send(Sci::SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(m_firstDocument));
        send(Sci::SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(m_firstDocument));
    }
    // The editor goes first, so that it never refers to a lexer already deleted.
    delete m_code;
    m_code = nullptr;
}

long PlainTextPane::send(unsigned int message, unsigned long wParam, long lParam) const {
    return m_code->SendScintilla(message, wParam, lParam);
}

void PlainTextPane::loadFromFile(const QString& path) {
    setDocument(readDocument(path));
}

void PlainTextPane::setDocument(const DocumentText& document) {
    setUtf8Text(document.utf8);
    m_encoding = document.encoding;
}

void PlainTextPane::setText(const QString& text) {
    setUtf8Text(normaliseLineEnds(text).toUtf8());
}

void PlainTextPane::setDocumentSettings() {
    m_code->setUtf8(true);
    send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
    send(Sci::SCI_SETTABWIDTH, kTabWidth);
    // Conversions between the editor's byte positions and the text's UTF-16 positions in
    // time proportional to one line, not to the text.
    send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
}

void PlainTextPane::useDocument(bool styles, qsizetype bytes) {
    const long wanted =
        styles ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE;
    if (send(Sci::SCI_GETDOCUMENTOPTIONS) == wanted)
        return;
    if (!m_firstDocument) {
        m_firstDocument = m_code->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
        send(Sci::SCI_ADDREFDOCUMENT, 0, reinterpret_cast<long>(m_firstDocument));
    }
    void* document = m_firstDocument;
    if (!styles) {
        document = reinterpret_cast<void*>(
            m_code->SendScintilla(Sci::SCI_CREATEDOCUMENT,
                                  static_cast<unsigned long>(bytes + editingRoom(bytes)), wanted));
        if (!document)
            throw Failure(
                QStringLiteral("There is not enough memory for a text of %1 bytes").arg(bytes));
    }
    // The editor takes its own hold of the document; one made here is then the editor's
    // alone, and goes when the editor shows another.
    send(Sci::SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(document));
    if (document != m_firstDocument)
        send(Sci::SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(document));
    setDocumentSettings();
}

QByteArrayView PlainTextPane::sharedText() {
    const long length = send(Sci::SCI_GETLENGTH);
    const auto* text =
        static_cast<const char*>(m_code->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(text, length);
}

void PlainTextPane::setUtf8Text(const QByteArray& utf8) {
    // The text and its buffer are replaced: nobody reads them meanwhile.
    m_readers->stopAll();
    // Styling would start at once for the text on screen: the lexer is chosen first.
    const bool colour = m_lexer && utf8.size() < kColouringLimit;
    // A text too big to colour is held without its style bytes.
    useDocument(colour || utf8.size() < kColouringLimit, utf8.size());
    // Room for the new text first, while the old one is still there: when memory runs
    // out, the pane keeps what it had.
    send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
    send(Sci::SCI_ALLOCATE, utf8.size() + editingRoom(utf8.size()));
    if (send(Sci::SCI_GETSTATUS) != Sci::SC_STATUS_OK) {
        send(Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
        throw Failure(
            QStringLiteral("There is not enough memory for a text of %1 bytes").arg(utf8.size()));
    }
    m_replacing = true;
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
    m_code->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                          utf8.constData());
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
    updateLineNumberMargin();
    editorTextChanged();
    emit textReplaced();
}

QString PlainTextPane::text() const {
    const auto [first, second] = utf8Pieces();
    if (second.isEmpty())
        return QString::fromUtf8(first);
    // Made contiguous once: the gap moves to the end.
    const auto* all =
        static_cast<const char*>(m_code->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(all, first.size() + second.size());
}

QString PlainTextPane::cachedText() const {
    // editorTextChanged clears the cache.
    if (!m_cachedValid) {
        m_cachedText = text();
        m_cachedValid = true;
    }
    return m_cachedText;
}

QString PlainTextPane::firstLine() const {
    const long end = send(Sci::SCI_GETLINEENDPOSITION, 0);
    const auto* bytes = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, 0, end));
    return QString::fromUtf8(bytes, end);
}

std::pair<QByteArrayView, QByteArrayView> PlainTextPane::utf8Pieces() const {
    return bufferPieces(*m_code);
}

qsizetype PlainTextPane::textLength() const {
    return characterPosition(send(Sci::SCI_GETLENGTH));
}

long PlainTextPane::bytePosition(qsizetype position) const {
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

qsizetype PlainTextPane::characterPosition(long bytes) const {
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

TextEncoding PlainTextPane::writeForSaving(const ByteSink& sink) const {
    // Straight from the editor's buffer, without a copy of the whole text.
    const auto [first, second] = utf8Pieces();
    return encodeDocument(first, second, m_encoding, sink);
}

TextEncoding PlainTextPane::encodeForSaving(QByteArray& out) const {
    out.clear();
    return writeForSaving([&out](QByteArrayView bytes) {
        out.append(bytes);
        return true;
    });
}

std::function<std::optional<QByteArray>()> PlainTextPane::readingForSaving() {
    const QByteArrayView text = sharedText();
    std::shared_ptr<BufferReaders> readers = m_readers;
    readers->enter();
    // The reader leaves once it is done, or when the function goes without having been run.
    auto reading = std::shared_ptr<BufferReaders>(readers.get(),
                                                  [readers](BufferReaders*) { readers->leave(); });
    return [text, reading, encoding = m_encoding]() mutable -> std::optional<QByteArray> {
        const std::atomic<bool>* stop = reading->stopAsked();
        QByteArray out;
        out.reserve(text.size() + text.size() / 32);
        // The sink is handed a megabyte at a time: a change of the text waits for one at most.
        bool stopped = false;
        encodeDocument(text, QByteArrayView(), encoding, [&](QByteArrayView bytes) {
            if (stop->load(std::memory_order_relaxed)) {
                stopped = true;
                return false;
            }
            out.append(bytes);
            return true;
        });
        reading.reset();
        if (stopped)
            return std::nullopt;
        return out;
    };
}

bool PlainTextPane::isModified() const {
    return m_markedModified || send(Sci::SCI_GETMODIFY) != 0;
}

void PlainTextPane::setModified(bool modified) {
    // The editor only knows a save point; a text marked modified stays so until the next.
    m_markedModified = modified;
    if (!modified)
        send(Sci::SCI_SETSAVEPOINT);
}

int PlainTextPane::selStart() const {
    return int(characterPosition(send(Sci::SCI_GETSELECTIONSTART)));
}

int PlainTextPane::selLength() const {
    return int(characterPosition(send(Sci::SCI_GETSELECTIONEND))) - selStart();
}

QString PlainTextPane::selectedText() const {
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    const long end = send(Sci::SCI_GETSELECTIONEND);
    const auto* bytes =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

void PlainTextPane::setSelStart(int position) {
    const qsizetype bounded = std::clamp<qsizetype>(position, 0, textLength());
    send(Sci::SCI_GOTOPOS, bytePosition(bounded));
}

void PlainTextPane::setSelLength(int length) {
    const qsizetype start = selStart();
    const qsizetype end =
        std::clamp<qsizetype>(start + qMax(0, length), start, std::max(start, textLength()));
    // The caret at the end, scrolled into view.
    send(Sci::SCI_SETSEL, bytePosition(start), bytePosition(end));
}

void PlainTextPane::selectBytes(long start, long end) {
    const long line = send(Sci::SCI_LINEFROMPOSITION, start);
    send(Sci::SCI_ENSUREVISIBLE, line); // a folded block opens
    const long shown = send(Sci::SCI_VISIBLEFROMDOCLINE, line);
    const long first = send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = send(Sci::SCI_LINESONSCREEN);
    if (shown < first || shown >= first + onScreen)
        send(Sci::SCI_SETFIRSTVISIBLELINE, std::max(0L, shown - onScreen / 2));
    send(Sci::SCI_SETSEL, start, end);
    // The editor brings only the caret into view, near an edge when it scrolls sideways:
    // the start of the selection would be cut off on the left. The whole of it comes into
    // view where it fits, else as much of it as fits up to the caret (the place the editor
    // keeps in view first is the first it is given).
    send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(end), start);
}

void PlainTextPane::setLineNumbersShown(bool shown) {
    m_lineNumbers = shown;
    m_lineNumberWidth = -1;
    updateLineNumberMargin();
}

void PlainTextPane::updateLineNumberMargin() {
    if (!m_lineNumbers) {
        send(Sci::SCI_SETMARGINWIDTHN, kLineNumberMargin, 0);
        return;
    }
    const QByteArray widest = QByteArray::number(qlonglong(send(Sci::SCI_GETLINECOUNT))).fill('9');
    // Measured again only when the number of digits, the font or the zoom changes.
    if (widest.size() == m_lineNumberDigits && m_lineNumberWidth >= 0)
        return;
    m_lineNumberDigits = int(widest.size());
    const long width =
        m_code->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, widest.constData()) +
        kLineNumberPadding;
    m_lineNumberWidth = width;
    send(Sci::SCI_SETMARGINTYPEN, kLineNumberMargin, Sci::SC_MARGIN_NUMBER);
    send(Sci::SCI_SETMARGINWIDTHN, kLineNumberMargin, width);
}

bool PlainTextPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (modifiers == Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                m_code->zoomIn();
                return true;
            case Qt::Key_Minus:
                m_code->zoomOut();
                return true;
            case Qt::Key_0:
                m_code->zoomTo(0);
                return true;
            default:
                break;
            }
        }
    }
    return TextPane::eventFilter(watched, event);
}

void PlainTextPane::setReadOnly(bool readOnly) {
    m_code->setReadOnly(readOnly);
}

bool PlainTextPane::isReadOnly() const {
    return m_code->isReadOnly();
}

void PlainTextPane::reservedShortcutsChanged() {
    // The editor's own key bindings give way to the menus' (Ctrl+A is Save As, not
    // select-all); every other binding stays.
    for (QsciCommand* command : m_code->standardCommands()->commands()) {
        for (const QKeySequence& reserved : reservedShortcuts()) {
            const int key = reserved[0].toCombined();
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void PlainTextPane::setSyntaxLexer(QsciLexer* lexer) {
    if (lexer == m_lexer)
        return;
    QsciLexer* old = m_lexer;
    m_lexer = lexer;
    if (lexer)
        lexer->setParent(this);
    updateColouring();
    delete old;
}

bool PlainTextPane::isColoured() const {
    return m_code->lexer() != nullptr;
}

void PlainTextPane::updateColouring() {
    const bool colour = m_lexer && send(Sci::SCI_GETLENGTH) < kColouringLimit && !m_replacing;
    QsciLexer* wanted = colour ? m_lexer : nullptr;
    if (m_code->lexer() == wanted)
        return;
    if (wanted)
        fitLexerToPane();
    m_code->setLexer(wanted);
    // The lexer sets the fold levels as it colours: without it there is nothing to fold.
    m_code->setFolding(wanted ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle,
                       kFoldMargin);
    applyEditorStyles();
    m_braces->forget();
}

void PlainTextPane::fitLexerToPane() {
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

void PlainTextPane::applyEditorStyles() {
    // The text in the pane's font (with a lexer, the lexer's styles hold it).
    if (!m_code->lexer())
        m_code->setFont(inPoints(font(), this));
    m_code->setMatchedBraceBackgroundColor(kMatchedBraceBack);
    m_code->setMatchedBraceForegroundColor(palette().color(QPalette::Text));
    m_code->setUnmatchedBraceBackgroundColor(kUnmatchedBraceBack);
    m_code->setUnmatchedBraceForegroundColor(kUnmatchedBraceFore);
    m_code->setMarginsFont(inPoints(font(), this));
    m_code->setMarginsForegroundColor(kLineNumberFore);
    m_code->setMarginsBackgroundColor(kLineNumberBack);
    m_lineNumberWidth = -1;
    updateLineNumberMargin();
}

void PlainTextPane::editorTextChanged() {
    m_braces->forget();
    m_cachedValid = false;
    if (!m_replacing)
        emit textChanged();
}

void PlainTextPane::changeEvent(QEvent* event) {
    TextPane::changeEvent(event);
    if (m_code && (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)) {
        if (m_lexer && isColoured()) {
            fitLexerToPane();
            m_code->setLexer(m_lexer); // reapplies the lexer's styles
        }
        applyEditorStyles();
    }
}
