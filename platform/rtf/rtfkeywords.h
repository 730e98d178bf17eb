#pragma once

#include <QtGlobal>

// The character properties that words turn on and off, as bits.
namespace RtfCharFlag {
enum : quint8 {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    Strike = 8,
    Caps = 16,
    Hidden = 32,
    SmallCaps = 64,
};
} // namespace RtfCharFlag

// The control words the interpreter acts on. Anything else is Unknown and ignored (or, as
// a destination, skipped). Words that differ only in a value (a character, a flag, an
// alignment) share one keyword and carry the value beside it.
enum class RtfKeyword : quint8 {
    Unknown,
    // document
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    Uc,
    U,
    // destinations handled
    FontTable,
    ColorTable,
    StyleSheet,
    Field,
    FieldInstruction,
    FieldResult,
    Picture,
    ShapePicture,
    ListText,
    PnText,
    Object,
    ObjectResult,
    Shape,
    ShapeResult,
    Footnote,
    // destinations skipped
    SkipDestination,
    // font, colour and style tables
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    Style,
    CharStyle,
    BasedOn,
    // formatting, from Plain to Shading: what a style sheet entry records and replays
    Plain,
    CharFlag, // value: the RtfCharFlag bit, set unless the parameter is 0
    UnderlineNone,
    FontSize,
    Font,
    ForeColor,
    BackColor,
    Vertical, // value: 1 raised, 0 level, -1 lowered
    Up,
    Down,
    Expand,
    Pard,
    Alignment, // value: the RtfParaFormat::Alignment
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabPosition,
    BarTab,
    TabKind,   // value: the RtfTabStop::Kind of the next stop
    TabLeader, // value: the RtfTabStop::Leader of the next stop
    ShadingBackground,
    ShadingPattern,
    Shading,
    // paragraphs, breaks and characters
    InTable,
    DefaultTab,
    Par,
    Page,
    Sect,
    Character, // value: the character the word stands for
    FootnoteMark,
    Endnote,       // in a note's group: the note is an endnote
    NoteNumbering, // value: RtfNoteNumbering
    NoteStart,     // value: 0 footnotes, 1 endnotes
    // the row being defined, from RowDefaults to CellShading
    RowDefaults,
    CellRight,
    CellShadingBackground,
    CellShadingPattern,
    CellMergedAbove, // the cell continues the one above it
    CellShading,
    // cells and rows
    Cell,
    Row,
    // pictures
    PngBlip,
    JpegBlip,
    PicWidthGoal,
    PicHeightGoal,
    PicScaleX,
    PicScaleY,
};

// The value of a NoteNumbering word: the kind of note (0 footnotes, 1 endnotes) times 8,
// plus the numbering style (RtfNotes::Style).
constexpr qint16 rtfNoteNumbering(int kind, int style) {
    return qint16(kind * 8 + style);
}

// A control word looked up: its keyword, and for a keyword that stands for a family of
// words, which member it is.
struct RtfWord {
    RtfKeyword keyword = RtfKeyword::Unknown;
    qint16 value = 0;
};

RtfWord rtfWord(const char* name, int size);

// Formatting keywords: a group's character and paragraph state, and what a style sheet
// entry records and replays.
inline bool isRtfFormattingKeyword(RtfKeyword keyword) {
    return keyword >= RtfKeyword::Plain && keyword <= RtfKeyword::Shading;
}

// Keywords that define the row to come: its cells' right edges and shading.
inline bool isRtfRowDefinitionKeyword(RtfKeyword keyword) {
    return keyword >= RtfKeyword::RowDefaults && keyword <= RtfKeyword::CellShading;
}
