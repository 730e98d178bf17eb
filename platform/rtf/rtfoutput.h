#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// Character formatting of one run of text, resolved against the font and colour tables.
// Two formats with the same id are equal; ids are dense from 0 within one document, so a
// builder can cache whatever it derives from a format by id.
struct RtfCharFormat {
    enum class Vertical { Normal, Super, Sub };

    int id = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool caps = false;
    bool smallCaps = false;
    Vertical vertical = Vertical::Normal;
    int fontSizeHalfPoints = 0; // 0: leave the pane's default size
    QString fontFamily;         // empty: leave the pane's default font
    QColor foreground;          // invalid: automatic colour
    QColor background;          // invalid: none
    int letterSpacing = 0;      // twips added after each character
    QString href;               // non-empty: the run is a link to this target
};

struct RtfTabStop {
    enum class Kind : quint8 { Left, Center, Right, Decimal };
    enum class Leader : quint8 { None, Dots, Hyphens, Underline, ThickLine, Equals };

    int position = 0; // twips from the paragraph's left edge (where \li is measured from)
    Kind kind = Kind::Left;
    Leader leader = Leader::None;

    bool operator==(const RtfTabStop&) const = default;
};

// The colour of a shaded area: `shading` hundredths of a percent of the pattern colour
// over the background colour; an invalid colour when nothing is shaded.
inline QColor rtfShadingColour(const QColor& background, const QColor& pattern, int shading) {
    if (shading <= 0)
        return background;
    const QColor under = background.isValid() ? background : QColor(Qt::white);
    const QColor over = pattern.isValid() ? pattern : QColor(Qt::black);
    const int s = qMin(shading, 10000);
    const auto mix = [s](int a, int b) { return (a * (10000 - s) + b * s + 5000) / 10000; };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

// The longest length, in twips, that the reader keeps from a file: 22 inches.
constexpr int kRtfMaxTwips = 31680;

// Paragraph formatting; lengths in twips (1/20 point) as the file gives them.
struct RtfParaFormat {
    enum class Alignment : quint8 { Left, Center, Right, Justify };

    Alignment alignment = Alignment::Left;
    bool lineMultiple = false; // lineSpacing is in 240ths of a single line
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;      // 0: single; > 0 at least; < 0 exactly (unless lineMultiple)
    QList<RtfTabStop> tabs;   // by position
    QColor shadingBackground; // invalid: none
    QColor shadingPattern;    // invalid: automatic (black)
    int shading = 0;          // hundredths of a percent of the pattern colour

    bool operator==(const RtfParaFormat&) const = default;
};

struct RtfPicture {
    enum class Kind { Png, Jpeg, Other };

    Kind kind = Kind::Other;
    QByteArray data;
    int widthGoal = 0;  // twips; 0 when the file gives none
    int heightGoal = 0; // twips
    int scaleX = 100;   // percent
    int scaleY = 100;
};

// What the interpreter produces, in document order. Text arrives in runs that the
// interpreter has already merged: consecutive calls normally differ in format.
class RtfOutput {
public:
    virtual ~RtfOutput() = default;

    virtual void text(const QString& text, const RtfCharFormat& format) = 0;
    virtual void picture(const RtfPicture& picture, const RtfCharFormat& format) = 0;
    // Ends the current paragraph; the next content starts a new one.
    virtual void paragraphEnd(const RtfParaFormat& format) = 0;

    // Tables: cellStart opens the next cell of the current row (the first one opens a
    // table, the first after rowEnd a new row); cellEnd closes it, ending its last
    // paragraph; tableEnd leaves the table before content that is outside it. `leftEdge`
    // is where the cell starts, in twips from the left margin, or -1 when the row's
    // definition does not say.
    virtual void cellStart(int columnsHint, int leftEdge) = 0;
    virtual void cellEnd(const RtfParaFormat& format) = 0;
    virtual void rowEnd() = 0;
    virtual void tableEnd() = 0;
    // The background of the cell that cellStart has just opened.
    virtual void cellShading(const QColor& colour) { Q_UNUSED(colour); }
    // How many of the table's columns the cell that cellStart has just opened covers, when
    // more than one: a cell of a later row that reaches across the first row's cells.
    virtual void cellSpan(int columns) { Q_UNUSED(columns); }
    // The cell that cellStart has just opened continues the cell above it: the two are one.
    virtual void cellMergedAbove() {}

    // The distance between the default tab stops, in twips.
    virtual void defaultTabWidth(int twips) { Q_UNUSED(twips); }

    // The end of the input; `format` is that of the last, unterminated paragraph.
    virtual void finish(const RtfParaFormat& format) = 0;
};
