#include "platform/editor/textreplacement.h"

#include <QRegularExpressionMatch>

Replacement::Replacement(const QString& text, bool pattern) {
    if (!pattern) {
        m_parts.push_back({text.toUtf8(), -1});
        return;
    }
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            m_parts.push_back({literal.toUtf8(), -1});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && next.isDigit() &&
            next.unicode() < 0x80) {
            flush();
            m_parts.push_back({QByteArray(), next.unicode() - '0'});
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('n')) {
            literal += QLatin1Char('\n');
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('t')) {
            literal += QLatin1Char('\t');
            ++i;
        } else if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && next == c) {
            literal += c;
            ++i;
        } else {
            literal += c;
        }
    }
    flush();
}

void Replacement::appendTo(QByteArray& out, const TextMatch& match, const SplitText& text) const {
    for (const Part& part : m_parts) {
        if (part.group < 0)
            out.append(part.literal);
        else if (match.groups)
            out.append(match.groups->capturedView(part.group).toUtf8());
        else if (part.group == 0)
            appendRange(out, text, match.start, match.end);
    }
}

void appendRange(QByteArray& out, const SplitText& text, qsizetype from, qsizetype to) {
    const qsizetype gap = text.first().size();
    if (from < gap)
        out.append(text.first().sliced(from, std::min(to, gap) - from));
    if (to > gap) {
        const qsizetype start = std::max(from, gap);
        out.append(text.second().sliced(start - gap, to - start));
    }
}

Replacements replacementsOf(const SplitText& text, const TextFinder& finder,
                            const Replacement& replacement) {
    Replacements all;
    finder.scan(text, 0, text.size() + 1, [&](const TextMatch& match) {
        Replacements::Item item;
        item.start = match.start;
        item.end = match.end;
        item.from = all.bytes.size();
        replacement.appendTo(all.bytes, match, text);
        item.to = all.bytes.size();
        all.items.push_back(item);
        return true;
    });
    return all;
}
