#pragma once

#include "platform/rtf/rtfoutput.h"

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

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
