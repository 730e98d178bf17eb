#include "language/completion.h"

#include "language/configsyntax.h"
#include "language/namespan.h"

namespace Completion {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isComment(const ClassIndex& index, qsizetype at) {
    return index.document().styleAt(at) == ConfigSyntax::Comment;
}

// The first byte before `from` that is no blank nor comment, within kLookBack bytes; -1 at
// the start of the text, -2 where none is within reach.
qsizetype significantBefore(const ClassIndex& index, const TextPieces& text, qsizetype from) {
    qsizetype at = from - 1;
    for (; at >= 0 && from - at <= kLookBack; --at)
        if (!isBlank(text.at(at)) && !isComment(index, at))
            return at;
    return at < 0 ? -1 : -2;
}

} // namespace

bool atStatementStartInBody(const ClassIndex& index, const TextPieces& text, qsizetype start) {
    const qsizetype at = significantBefore(index, text, start);
    if (at < 0)
        return false;
    const char c = text.at(at);
    if (c == '{') {
        // A list's brace follows = (or +=), a comma or another brace.
        const qsizetype before = significantBefore(index, text, at);
        if (before < 0)
            return before == -1;
        const char b = text.at(before);
        return b != '=' && b != ',' && b != '{';
    }
    if (c != ';' && c != '}')
        return false;
    const DocumentLines& lines = index.document().lines();
    const qsizetype lineStart = lines.lineStart(lines.lineOf(start));
    return lineStart < text.size() && (text.at(lineStart) == ' ' || text.at(lineStart) == '\t');
}

bool opensWhenTyped(const ClassIndex& index, const TextPieces& text, qsizetype caret) {
    if (caret < 1 || caret > text.size() || !NameSpan::isNameByte(text.at(caret - 1)))
        return false;
    // The name characters before the one just typed.
    qsizetype start = caret - 1;
    while (start > 0 && caret - start <= NameSpan::kLongest &&
           NameSpan::isNameByte(text.at(start - 1)))
        --start;
    const qsizetype before = caret - 1 - start;
    if (before < 1 || caret - start > NameSpan::kLongest)
        return false;
    bool digitsBefore = true;
    for (qsizetype i = start; i < caret - 1; ++i)
        digitsBefore = digitsBefore && isDigit(text.at(i));
    // The second character of a name (Bu, 2S, B2), or a letter after digits alone (30R);
    // digits alone are a number being typed.
    const bool opens =
        isDigit(text.at(caret - 1)) ? before == 1 && !digitsBefore : before == 1 || digitsBefore;
    return opens && !isComment(index, caret - 1);
}

List listAt(const ClassIndex& index, const TextPieces& text, qsizetype caret, Trigger trigger,
            int limit) {
    List list;
    const NameSpan::Span name = NameSpan::before(text, caret);
    list.start = name.start;
    // Nothing in a comment unless asked for: the style of the name's first byte, or of the
    // byte before the caret in its line.
    const qsizetype probe = name.isEmpty() ? caret - 1 : name.start;
    if (trigger == Trigger::Typing && probe >= 0 && text.at(probe) != '\n' &&
        text.at(probe) != '\r' && isComment(index, probe))
        return list;
    const QString prefix = QString::fromLatin1(text.slice(name.start, name.end));
    const std::vector<ClassIndex::Completion> names = index.complete(prefix, limit);
    const QStringList properties = atStatementStartInBody(index, text, name.start)
                                       ? index.properties(prefix, limit)
                                       : QStringList();
    list.items.reserve(names.size() + size_t(properties.size()));
    for (const QString& property : properties)
        list.items.push_back({property, Item::Kind::Property, 0});
    for (const ClassIndex::Completion& completion : names)
        list.items.push_back({completion.name, Item::Kind::Class, completion.source});
    list.incomplete = int(names.size()) >= limit || properties.size() >= limit;
    return list;
}

QString detailOf(const ClassIndex& index, const Item& item, const QString& documentName) {
    if (item.kind == Item::Kind::Property)
        return QStringLiteral("property");
    if (item.source < index.listCount())
        return index.listName(item.source);
    if (item.source == index.includedSource()) {
        const std::vector<ClassIndex::IncludedHit> hits = index.includedEntries(item.name);
        return hits.empty() ? QString() : hits.front().file;
    }
    return documentName;
}

QString documentationOf(const ClassIndex& index, const Item& item) {
    QStringList lines;
    if (item.kind == Item::Kind::Property)
        return QString();
    if (item.source < index.listCount()) {
        for (const ClassIndex::ListHit& hit : index.listEntries(item.name))
            lines.append(
                QStringLiteral("%1  (%2)").arg(hit.line.toString(), index.listName(hit.list)));
    } else if (item.source == index.includedSource()) {
        for (const ClassIndex::IncludedHit& hit : index.includedEntries(item.name))
            lines.append(QStringLiteral("%1, line %2").arg(hit.file).arg(hit.line));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace Completion
