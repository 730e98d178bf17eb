#include "language/folds.h"

#include "language/configsyntax.h"

namespace Folds {

std::vector<Fold> foldsOf(QByteArrayView text, const Cancellation& cancellation) {
    std::vector<Fold> folds;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = size_t(text.size());
    std::vector<char> styles(n);
    // The folds open, with the level of their first line.
    struct Open {
        int level;
        size_t fold;
    };
    std::vector<Open> open;
    FoldState state;
    qsizetype line = 0;
    size_t lineBegin = 0;
    size_t previousBegin = 0;
    // Whether line [begin, end) begins with a closing brace, but for blanks.
    auto closesAtStart = [&](size_t begin, size_t end) {
        while (begin < end && (s[begin] == ' ' || s[begin] == '\t'))
            ++begin;
        return begin < end && s[begin] == '}' && styles[begin] == ConfigSyntax::Operator;
    };
    // Line `line` ends at `end`: the folds its level does not reach ended on the line before,
    // and it opens a fold when the line after it is deeper.
    CancellationCheck<4096> often(cancellation);
    auto lineDone = [&](size_t end) {
        often.step();
        const int level = state.level();
        while (!open.empty() && open.back().level >= level) {
            Fold& done = folds[open.back().fold];
            done.lastLine = line - 1;
            done.closedAtLineStart = closesAtStart(previousBegin, lineBegin);
            open.pop_back();
        }
        for (size_t i = lineBegin; i < end; ++i)
            state.take(s[i], styles[i]);
        if (state.level() > level) {
            open.push_back({level, folds.size()});
            folds.push_back({line, line, false});
        }
        previousBegin = lineBegin;
        lineBegin = end;
        ++line;
    };
    ConfigSyntax::scanConfig(s, n, 0, styles.data(), [&](int, size_t end) { lineDone(end); });
    lineDone(n); // the last line, which has no line end (empty after a last line end)
    // Folds never closed end with the text.
    for (const Open& o : open)
        folds[o.fold].lastLine = line - 1;
    std::erase_if(folds, [](const Fold& f) { return f.lastLine <= f.startLine; });
    return folds;
}

} // namespace Folds
