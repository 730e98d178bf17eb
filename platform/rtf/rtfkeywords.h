#pragma once

#include <QtGlobal>

// The control words the interpreter acts on. Anything else is Unknown and ignored (or, as
// a destination, skipped).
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
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Font,
    ForeColor,
    BackColor,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    Caps,
    Hidden,
    // paragraph formatting
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    InTable,
    // breaks and special characters
    Par,
    Line,
    Page,
    Sect,
    Tab,
    EmDash,
    EnDash,
    Bullet,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
    EmSpace,
    EnSpace,
    FootnoteMark,
    // tables
    RowDefaults,
    CellRight,
    Cell,
    Row,
    NestCell,
    NestRow,
    // pictures
    PngBlip,
    JpegBlip,
    PicWidthGoal,
    PicHeightGoal,
    PicScaleX,
    PicScaleY,
};

RtfKeyword rtfKeyword(const char* name, int size);

// Formatting keywords a style sheet entry records and replays.
bool isRtfFormattingKeyword(RtfKeyword keyword);
