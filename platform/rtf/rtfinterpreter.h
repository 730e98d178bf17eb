#pragma once

#include "platform/rtf/rtfoutput.h"

#include <QtGlobal>

#include <memory>

// Runs RTF bytes through the scanner and a stack of group states, sending text, formats,
// paragraphs, tables and pictures to an output. Never throws on bad input: whatever can
// be read is delivered, the rest skipped. Groups nested deeper than MaxDepth are only
// counted; they share the state of the deepest real group.
class RtfInterpreter {
public:
    static constexpr int MaxDepth = 512;

    explicit RtfInterpreter(RtfOutput& output);
    ~RtfInterpreter();

    void run(const QByteArray& bytes);

    // The same a part at a time: start, then step until it returns true. The bytes must
    // stay as they are until then.
    void start(const QByteArray& bytes);
    // Reads up to `tokens` more tokens of the input; true once all of it has been read and
    // delivered.
    bool step(qint64 tokens);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
