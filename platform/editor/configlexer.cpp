#include "platform/editor/configlexer.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstring>

namespace {

// What a line leaves open for the next one, kept in Scintilla's line state: the low two
// bits are the mode, the next two how far a class head has got.
enum Mode { Code = 0, InBlockComment = 1, InPreprocessor = 2 };
enum Head { NoHead = 0, WantName = 1, WantColon = 2, WantBase = 3 };

constexpr int packState(int mode, int head) {
    return mode | head << 2;
}

// Byte classes of the scanner.
enum ByteClass : unsigned char {
    Blank,   // space, tab, other control characters
    LineEnd, // CR, LF
    Word,    // letters, underscore, bytes of multi-byte characters
    Digit,
    Quote,
    Slash,
    Hash,
    Colon,
    Dot,
    Punct, // any other printable ASCII character
};

struct ByteTable {
    ByteClass of[256];
    constexpr ByteTable()
        : of() {
        for (int c = 0; c < 256; ++c) {
            ByteClass k = Blank;
            if (c == '\r' || c == '\n')
                k = LineEnd;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80)
                k = Word;
            else if (c >= '0' && c <= '9')
                k = Digit;
            else if (c == '"')
                k = Quote;
            else if (c == '/')
                k = Slash;
            else if (c == '#')
                k = Hash;
            else if (c == ':')
                k = Colon;
            else if (c == '.')
                k = Dot;
            else if (c > ' ' && c < 0x7f)
                k = Punct;
            of[c] = k;
        }
    }
};
constexpr ByteTable kBytes;

inline ByteClass classOf(unsigned char c) {
    return kBytes.of[c];
}
inline bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
inline bool isHexDigit(unsigned char c) {
    return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline bool isWordByte(unsigned char c) {
    const ByteClass k = classOf(c);
    return k == Word || k == Digit;
}

size_t findLineEnd(const unsigned char* s, size_t i, size_t n) {
    while (i < n && s[i] != '\n' && s[i] != '\r')
        ++i;
    return i;
}

bool isKeyword(const unsigned char* w, size_t length, bool* isClass) {
    auto is = [&](const char* k, size_t kl) { return length == kl && std::memcmp(w, k, kl) == 0; };
    *isClass = is("class", 5);
    return *isClass || is("delete", 6) || is("enum", 4) || is("import", 6);
}

// Styles s[0, n), which begins at a line start in `state`, into out[0, n). Calls
// lineDone(state) after each line end with the state the next line begins in, and returns
// the state at the end of the text.
template <typename LineDone>
int scanConfig(const unsigned char* s, size_t n, int state, char* out, LineDone&& lineDone) {
    int mode = state & 3;
    int head = (state >> 2) & 3;
    size_t lineStart = 0;
    bool lineBlank = true; // nothing but blanks so far on this line
    size_t i = 0;
    auto fill = [&](size_t to, char style) {
        std::memset(out + i, style, to - i);
        i = to;
    };

    while (i < n) {
        const unsigned char c = s[i];
        if (c == '\n' || c == '\r') {
            size_t next = i + 1;
            if (c == '\r' && next < n && s[next] == '\n')
                ++next;
            const bool continued = i > lineStart && s[i - 1] == '\\';
            const char style = mode == InBlockComment   ? ConfigLexer::Comment
                               : mode == InPreprocessor ? ConfigLexer::Preprocessor
                                                        : ConfigLexer::Default;
            if (mode == InPreprocessor && !continued)
                mode = Code;
            fill(next, style);
            lineDone(packState(mode, head));
            lineStart = i;
            lineBlank = true;
            continue;
        }
        if (mode == InBlockComment) {
            size_t j = i;
            while (j < n && s[j] != '\n' && s[j] != '\r') {
                if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
                    j += 2;
                    mode = Code;
                    break;
                }
                ++j;
            }
            fill(j, ConfigLexer::Comment);
            lineBlank = false;
            continue;
        }
        if (mode == InPreprocessor) {
            fill(findLineEnd(s, i, n), ConfigLexer::Preprocessor);
            continue;
        }

        switch (classOf(c)) {
        case Blank: {
            size_t j = i + 1;
            while (j < n && classOf(s[j]) == Blank)
                ++j;
            fill(j, ConfigLexer::Default);
            continue; // blanks leave the line blank and the class head waiting
        }
        case LineEnd:
            break; // handled above
        case Slash:
            if (i + 1 < n && s[i + 1] == '/') {
                fill(findLineEnd(s, i, n), ConfigLexer::Comment);
                lineBlank = false;
                continue; // a comment leaves the class head waiting
            }
            if (i + 1 < n && s[i + 1] == '*') {
                fill(i + 2, ConfigLexer::Comment);
                mode = InBlockComment;
                lineBlank = false;
                continue;
            }
            fill(i + 1, ConfigLexer::Operator);
            head = NoHead;
            break;
        case Quote: {
            // A doubled quote is a quote inside the string; a backslash is plain. An
            // unterminated string ends with its line.
            size_t j = i + 1;
            while (j < n) {
                if (s[j] == '"') {
                    if (j + 1 < n && s[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                if (s[j] == '\n' || s[j] == '\r')
                    break;
                ++j;
            }
            fill(j, ConfigLexer::String);
            head = NoHead;
            break;
        }
        case Hash:
            if (lineBlank) {
                mode = InPreprocessor;
                lineBlank = false;
                continue;
            }
            fill(i + 1, ConfigLexer::Operator);
            head = NoHead;
            break;
        case Dot:
            if (!(i + 1 < n && isDigit(s[i + 1]))) {
                fill(i + 1, ConfigLexer::Operator);
                head = NoHead;
                break;
            }
            [[fallthrough]];
        case Digit: {
            size_t j = i;
            if (s[j] == '0' && j + 2 < n && (s[j + 1] | 0x20) == 'x' && isHexDigit(s[j + 2])) {
                j += 2;
                while (j < n && isHexDigit(s[j]))
                    ++j;
            } else {
                while (j < n && isDigit(s[j]))
                    ++j;
                if (j < n && s[j] == '.') {
                    ++j;
                    while (j < n && isDigit(s[j]))
                        ++j;
                }
                if (j < n && (s[j] | 0x20) == 'e') {
                    size_t k = j + 1;
                    if (k < n && (s[k] == '+' || s[k] == '-'))
                        ++k;
                    if (k < n && isDigit(s[k])) {
                        j = k;
                        while (j < n && isDigit(s[j]))
                            ++j;
                    }
                }
            }
            // Digits running into letters (3D, 1st) are a word, not a number.
            if (j < n && isWordByte(s[j])) {
                while (j < n && isWordByte(s[j]))
                    ++j;
                fill(j, ConfigLexer::Default);
            } else {
                fill(j, ConfigLexer::Number);
            }
            head = NoHead;
            break;
        }
        case Word: {
            size_t j = i + 1;
            while (j < n && isWordByte(s[j]))
                ++j;
            bool isClass = false;
            char style = ConfigLexer::Default;
            if (isKeyword(s + i, j - i, &isClass)) {
                style = ConfigLexer::Keyword;
                head = isClass ? WantName : NoHead;
            } else if (head == WantName) {
                style = ConfigLexer::ClassName;
                head = WantColon;
            } else if (head == WantBase) {
                style = ConfigLexer::BaseClass;
                head = NoHead;
            } else {
                size_t k = j;
                while (k < n && (s[k] == ' ' || s[k] == '\t'))
                    ++k;
                if (k < n && s[k] == '[')
                    style = ConfigLexer::ArrayName;
                head = NoHead;
            }
            fill(j, style);
            break;
        }
        case Colon:
            fill(i + 1, ConfigLexer::Operator);
            head = head == WantColon ? WantBase : NoHead;
            break;
        case Punct:
            fill(i + 1, ConfigLexer::Operator);
            head = NoHead;
            break;
        }
        lineBlank = false;
    }
    return packState(mode, head);
}

// Lines are styled in pieces of about this many bytes (a longer line is one piece), so
// that the buffer of styles stays small whatever the document's size.
constexpr long kPieceBytes = 256 * 1024;

} // namespace

ConfigLexer::ConfigLexer(QObject* parent)
    : QsciLexerCustom(parent) {}

const char* ConfigLexer::language() const {
    return "Config";
}

QString ConfigLexer::description(int style) const {
    switch (style) {
    case Default:
        return tr("Default");
    case Comment:
        return tr("Comment");
    case String:
        return tr("String");
    case Number:
        return tr("Number");
    case Keyword:
        return tr("Keyword");
    case ClassName:
        return tr("Class name");
    case BaseClass:
        return tr("Base class");
    case ArrayName:
        return tr("Array name");
    case Preprocessor:
        return tr("Preprocessor line");
    case Operator:
        return tr("Operator");
    default:
        return QString();
    }
}

// A light, quiet palette: dark tones on white, each readable at a small font.
QColor ConfigLexer::defaultColor(int style) const {
    switch (style) {
    case Comment:
        return QColor(0x6a, 0x73, 0x7d); // slate grey
    case String:
        return QColor(0xa3, 0x15, 0x15); // brick red
    case Number:
        return QColor(0x09, 0x86, 0x58); // green
    case Keyword:
        return QColor(0x1a, 0x3f, 0xa0); // blue
    case ClassName:
        return QColor(0x26, 0x7f, 0x99); // teal
    case BaseClass:
        return QColor(0x6f, 0x42, 0xc1); // violet
    case ArrayName:
        return QColor(0x79, 0x5e, 0x26); // ochre
    case Preprocessor:
        return QColor(0x8f, 0x3f, 0x8f); // plum
    case Operator:
        return QColor(0x40, 0x40, 0x40); // dark grey
    default:
        return QColor(0x1e, 0x1e, 0x1e); // near black
    }
}

QColor ConfigLexer::defaultPaper(int) const {
    return QColor(Qt::white);
}

QFont ConfigLexer::defaultFont(int style) const {
    return font(style);
}

// The editor's font, given to Scintilla in points: a font set in pixels (as the
// workspace's is) has no point size, which Scintilla would take for a size below zero.
QFont ConfigLexer::font(int style) const {
    const QWidget* widget = editor();
    if (!widget)
        widget = qobject_cast<const QWidget*>(parent());
    QFont f = widget ? widget->font() : QApplication::font();
    if (f.pointSizeF() <= 0 && f.pixelSize() > 0) {
        const int dpi = widget ? widget->logicalDpiY() : 96;
        f.setPointSizeF(f.pixelSize() * 72.0 / (dpi > 0 ? dpi : 96));
    }
    if (style == Keyword)
        f.setWeight(QFont::Bold);
    return f;
}

int ConfigLexer::braceStyle() const {
    return Operator;
}

int ConfigLexer::defaultStyle() const {
    return Default;
}

void ConfigLexer::setEditor(QsciScintilla* newEditor) {
    if (editor())
        editor()->removeEventFilter(this);
    QsciLexerCustom::setEditor(newEditor);
    if (newEditor)
        newEditor->installEventFilter(this);
}

// Follows the editor's font when it changes (set on the editor or on its window).
bool ConfigLexer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FontChange && watched == editor()) {
        emit fontChanged(font(QsciScintillaBase::STYLE_DEFAULT), QsciScintillaBase::STYLE_DEFAULT);
        for (int style = 0; style < StyleCount; ++style)
            emit fontChanged(font(style), style);
    }
    return QsciLexerCustom::eventFilter(watched, event);
}

void ConfigLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed)
        return;
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const long to = std::min<long>(end, length);
    if (start < 0 || to <= start)
        return;
    auto lineStart = [&](long line) {
        return line < lineCount ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)
                                : length;
    };

    // Whole lines, from the start of the first to the end of the last.
    long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    long pos = lineStart(line);
    const long lastLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, to - 1);
    const long stop = lineStart(lastLine + 1);
    int state =
        line > 0 ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;

    startStyling(int(pos));
    while (pos < stop) {
        long pieceEnd = stop;
        if (stop - pos > kPieceBytes) {
            const long l =
                ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos + kPieceBytes);
            pieceEnd = std::min(stop, lineStart(l + 1));
        }
        const size_t n = size_t(pieceEnd - pos);
        // A pointer into the editor's own buffer: only a gap inside the range moves.
        const auto* text = reinterpret_cast<const unsigned char*>(ed->SendScintilla(
            QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(pos), long(n)));
        if (!text)
            return;
        if (m_styles.size() < n)
            m_styles.resize(n);
        state = scanConfig(text, n, state, m_styles.data(), [&](int lineState) {
            ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                              long(lineState));
            ++line;
        });
        ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(n),
                          static_cast<const char*>(m_styles.data()));
        pos = pieceEnd;
    }
    // A very long line needed a large buffer: give it back.
    if (m_styles.size() > size_t(4 * kPieceBytes))
        std::vector<char>().swap(m_styles);
}
