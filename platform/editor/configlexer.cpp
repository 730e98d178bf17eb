#include "platform/editor/configlexer.h"

#include "language/configsyntax.h"
#include "language/folds.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstring>

namespace {

// What the lexer keeps in a line's state: the scanner's state in the low bits, and above it
// what folding needs to go on from there.
constexpr int kScanStateBits = 4;
constexpr int kScanStateMask = (1 << kScanStateBits) - 1;

// Fold levels Scintilla can hold above its base.
constexpr int kDeepest =
    QsciScintillaBase::SC_FOLDLEVELNUMBERMASK - QsciScintillaBase::SC_FOLDLEVELBASE;

using Folds::FoldState;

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
    const int lineState =
        line > 0 ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;
    int state = lineState & kScanStateMask;
    FoldState fold = FoldState::unpack(lineState >> kScanStateBits);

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
        size_t lineBegin = 0;
        // The fold level of the line read up to `end`, set as the line is styled.
        auto foldLine = [&](size_t end) {
            const int level = fold.level();
            for (size_t i = lineBegin; i < end; ++i)
                fold.take(text[i], m_styles[i]);
            const int next = fold.level();
            int flags = std::min(level, kDeepest) + QsciScintillaBase::SC_FOLDLEVELBASE;
            if (next > level)
                flags |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
            ed->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line),
                              long(flags));
            lineBegin = end;
        };
        state = ConfigSyntax::scanConfig(
            text, n, state, m_styles.data(), [&](int scanState, size_t end) {
                foldLine(end);
                ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE,
                                  static_cast<unsigned long>(line),
                                  long(scanState | fold.pack() << kScanStateBits));
                ++line;
            });
        if (lineBegin < n) // the last line, which has no line end
            foldLine(n);
        ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(n),
                          static_cast<const char*>(m_styles.data()));
        pos = pieceEnd;
    }
    // A very long line needed a large buffer: give it back.
    if (m_styles.size() > size_t(4 * kPieceBytes))
        std::vector<char>().swap(m_styles);
}
