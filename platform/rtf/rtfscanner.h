#pragma once

#include <QtGlobal>

// One token of an RTF byte stream. Pointers refer into the scanned buffer.
struct RtfToken {
    enum class Type : quint8 {
        End,
        GroupOpen,
        GroupClose,
        ControlWord,   // name/nameSize (nameSize 0: longer than the cap, unknown), param
        ControlSymbol, // symbol: the character after the backslash
        Text,          // data/size: bytes without CR, LF or NUL
        HexByte,       // byte: a \'hh escape
        Binary,        // data/size: the payload of \binN
    };

    Type type = Type::End;
    bool hasParam = false;
    char symbol = 0;
    quint8 byte = 0;
    int param = 0;
    int size = 0;
    const char* data = nullptr;
};

// Splits RTF bytes into tokens without copying them. Never recurses, never reads past the
// buffer, and each call consumes at least one byte unless at the end.
class RtfScanner {
public:
    static constexpr int MaxWordLength = 32;
    static constexpr int ParamLimit = 2147483647; // parameters are clamped to +/- this

    RtfScanner(const char* data, qsizetype size);

    RtfToken next();

    // Consumes the rest of the current group, through its closing brace (or to the end of
    // the input), honouring \bin payloads and escaped braces. True when the closing brace
    // was found.
    bool skipGroup();

    qsizetype position() const { return m_pos - m_begin; }
    // True when a '}' occurs anywhere from the current position on.
    bool closingBraceAhead() const;

private:
    int readParam(bool& hasParam);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
};
