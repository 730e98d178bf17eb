#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <unordered_map>

// Code pages of RTF text bytes. Windows code page numbers, plus two pseudo pages for the
// symbol fonts, whose bytes are glyph numbers rather than characters.
namespace RtfCodePage {
constexpr int Default = 0; // the document's \ansicpg
constexpr int Windows1252 = 1252;
constexpr int Symbol = -2;
constexpr int Wingdings = -3;

// The code page of a font's \fcharset; Default for ANSI and default charsets.
int fromCharset(int charset);
bool isDoubleByte(int codePage);
} // namespace RtfCodePage

// Decodes byte runs of any code page; keeps one decoder per code page.
class RtfTextDecoder {
public:
    RtfTextDecoder();
    ~RtfTextDecoder();

    // Appends the characters of `bytes` in `codePage` to `out`. Unknown code pages fall
    // back to Windows-1252.
    void decode(const QByteArray& bytes, int codePage, QString& out);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
