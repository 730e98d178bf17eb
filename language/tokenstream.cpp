#include "language/tokenstream.h"

using namespace ConfigSyntax;

namespace {

QByteArrayView bytes(const unsigned char* s, size_t from, size_t to) {
    return QByteArrayView(reinterpret_cast<const char*>(s) + from, qsizetype(to - from));
}

qsizetype skipBlanks(QByteArrayView text, qsizetype i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

qsizetype wordEnd(QByteArrayView text, qsizetype i) {
    while (i < text.size() && isWordByte(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

} // namespace

TokenStream::TokenStream(SyntaxTree& tree, IncludeFiles* includes, std::vector<ConfigFault>& faults,
                         const Cancellation& cancellation)
    : m_tree(tree)
    , m_includes(includes)
    , m_faults(faults)
    , m_cancellation(cancellation) {
    if (!tree.file(0).path.isEmpty())
        m_included.insert(tree.file(0).path);
    pushFile(0);
}

void TokenStream::pushFile(int file) {
    auto source = std::make_unique<Source>();
    const QByteArray& text = m_tree.text(file);
    source->s = reinterpret_cast<const unsigned char*>(text.constData());
    source->n = size_t(text.size());
    m_budget = std::min(kExpansionBudget, m_budget + kExpansionPerByte * text.size());
    source->tokens = Tokenizer(source->s, source->n);
    source->file = file;
    pushSource(std::move(source));
}

void TokenStream::pushSource(std::unique_ptr<Source> source) {
    m_sources.push_back(std::move(source));
    m_source = m_sources.back().get();
}

void TokenStream::popSource() {
    if (m_source->expansion)
        m_spent.push_back(std::move(m_sources.back()));
    m_sources.pop_back();
    m_source = m_sources.empty() ? nullptr : m_sources.back().get();
}

void TokenStream::produce(SyntaxToken& out) {
    m_cancellation.step();
    out.newline = false;
    out.directive = false;
    out.closed = true;
    out.fromMacro = false;
    Token t;
    while (m_source) {
        Source& source = *m_source;
        source.tokens.skipSpaces();
        if (!source.tokens.next(t)) {
            popSource();
            continue;
        }
        switch (t.kind) {
        case TokenKind::Blank:
        case TokenKind::Comment:
            continue;
        case TokenKind::LineEnd:
            out.newline = true;
            continue;
        case TokenKind::Directive:
            directive(source, t);
            out.newline = true;
            out.directive = true;
            continue;
        case TokenKind::Word:
            if (!active())
                continue;
            if (!m_macros.isEmpty() && classOf(source.s[t.start]) == ConfigSyntax::Word &&
                expand(source, t))
                continue;
            out.kind = SyntaxToken::Kind::Word;
            break;
        case TokenKind::Number:
            if (!active())
                continue;
            out.kind = SyntaxToken::Kind::Number;
            break;
        case TokenKind::String:
            if (!active())
                continue;
            out.kind = SyntaxToken::Kind::String;
            out.closed = t.closed;
            break;
        case TokenKind::Punct:
            if (!active())
                continue;
            out.kind = SyntaxToken::Kind::Punct;
            break;
        }
        out.file = std::uint16_t(source.file);
        out.data = reinterpret_cast<const char*>(source.s) + t.start;
        out.size = std::uint32_t(t.end - t.start);
        if (source.expansion) {
            out.fromMacro = true;
            out.start = source.callStart;
            out.end = source.callEnd;
        } else {
            out.start = std::uint32_t(t.start);
            out.end = std::uint32_t(t.end);
        }
        return;
    }
    out.kind = SyntaxToken::Kind::End;
    out.data = "";
    out.size = 0;
    out.start = out.end = 0;
    out.file = 0;
}

void TokenStream::addNode(SyntaxTree::Kind kind, int file, std::uint32_t start, std::uint32_t end,
                          std::uint32_t name, std::uint32_t link) {
    SyntaxTree::Node node;
    node.kind = kind;
    node.start = start;
    node.end = end;
    node.link = link;
    const std::uint32_t at = m_tree.append(node, file);
    m_tree.setName(at, name);
}

void TokenStream::directive(Source& source, const Token& first) {
    // The line and its continuations, each without its backslash, joined by a space.
    QByteArray joined;
    QByteArrayView text = bytes(source.s, first.start, first.end);
    std::uint32_t end = std::uint32_t(first.end);
    if (!first.closed) {
        Token t = first;
        joined = text.chopped(1).toByteArray();
        while (!t.closed) {
            Token lineEnd;
            if (!source.tokens.next(lineEnd))
                break;
            if (lineEnd.kind != TokenKind::LineEnd || !source.tokens.next(t) ||
                t.kind != TokenKind::Directive)
                break;
            QByteArrayView line = bytes(source.s, t.start, t.end);
            if (!t.closed)
                line.chop(1);
            joined += ' ';
            joined += line.toByteArray();
            end = std::uint32_t(t.end);
        }
        text = joined;
    }
    // After the #: the keyword and the rest.
    const qsizetype keywordStart = skipBlanks(text, 1);
    const qsizetype keywordEnd = wordEnd(text, keywordStart);
    const QByteArrayView keyword = text.sliced(keywordStart, keywordEnd - keywordStart);
    const QByteArrayView rest = text.sliced(keywordEnd);
    const std::uint32_t start = std::uint32_t(first.start);

    const bool isCondition = keyword == "if" || keyword == "ifdef" || keyword == "ifndef" ||
                             keyword == "elif" || keyword == "else" || keyword == "endif";
    if (isCondition) {
        const bool wasActive = active();
        condition(keyword, rest);
        if ((wasActive || active()) && !source.expansion)
            addNode(SyntaxTree::Kind::Condition, source.file, start, end,
                    start + std::uint32_t(keywordStart));
        return;
    }
    if (!active() || source.expansion)
        return;
    if (keyword == "include") {
        include(source, start, end, rest, start + std::uint32_t(keywordEnd));
    } else if (keyword == "define") {
        const qsizetype nameStart = skipBlanks(text, keywordEnd);
        if (!m_macros.define(rest).isEmpty())
            addNode(SyntaxTree::Kind::Define, source.file, start, end,
                    start + std::uint32_t(nameStart));
    } else if (keyword == "undef") {
        const qsizetype nameStart = skipBlanks(text, keywordEnd);
        m_macros.undefine(text.sliced(nameStart, wordEnd(text, nameStart) - nameStart));
        addNode(SyntaxTree::Kind::Undef, source.file, start, end, start + std::uint32_t(nameStart));
    }
}

void TokenStream::include(Source& source, std::uint32_t start, std::uint32_t end,
                          QByteArrayView rest, std::uint32_t restStart) {
    const qsizetype open = skipBlanks(rest, 0);
    if (open >= rest.size() || (rest[open] != '"' && rest[open] != '<'))
        return;
    const char closing = rest[open] == '<' ? '>' : '"';
    const qsizetype close = rest.indexOf(closing, open + 1);
    if (close < 0)
        return;
    const QString written = QString::fromUtf8(rest.sliced(open + 1, close - open - 1));
    const std::uint32_t pathStart = restStart + std::uint32_t(open);
    SyntaxTree::Node node;
    node.kind = SyntaxTree::Kind::Include;
    node.start = start;
    node.end = end;
    node.link = SyntaxTree::kNoFile;
    const std::uint32_t at = m_tree.append(node, source.file);
    m_tree.setName(at, pathStart);

    const QString path = Includes::resolve(m_tree.file(source.file).path, written);
    IncludeFiles::Result result;
    if (path.isEmpty()) {
        result.status = IncludeFiles::Result::Status::NoFolder;
    } else if (m_included.contains(path)) {
        return; // a file is read once, however often it is included
    } else if (!m_includes || m_sources.size() >= kDeepest) {
        ++m_uncertainties;
        return;
    } else {
        m_included.insert(path);
        result = m_includes->read(path);
    }
    if (result.status == IncludeFiles::Result::Status::Read) {
        SyntaxTree::File file;
        file.path = path;
        file.shown = written;
        file.text = std::move(result.utf8);
        file.includedFrom = source.file;
        const int number = m_tree.addFile(std::move(file));
        m_tree.node(at).link = std::uint32_t(number);
        pushFile(number);
        return;
    }
    ++m_uncertainties;
    // Only the document's own lines are marked.
    if (source.file == 0) {
        ConfigFault fault;
        fault.kind = ConfigFault::Kind::Warning;
        fault.position = pathStart;
        fault.length = close - open + 1;
        fault.message = Includes::cannotRead(written, result);
        m_faults.push_back(fault);
    }
}

void TokenStream::condition(QByteArrayView keyword, QByteArrayView rest) {
    auto known = [&](bool value, bool sure) {
        if (!sure)
            ++m_uncertainties;
        return value;
    };
    auto test = [&]() -> bool {
        const QByteArrayView name = rest.trimmed();
        const QByteArrayView word = name.first(wordEnd(name, 0));
        if (keyword == "ifdef" || keyword == "ifndef") {
            const bool defined = m_macros.isDefined(word);
            // Not defined here, it may be in a file that could not be read.
            const bool value = keyword == "ifdef" ? defined : !defined;
            return known(value, defined || m_uncertainties == 0);
        }
        const auto value = m_macros.evaluate(rest);
        return known(value ? *value != 0 : true, value.has_value());
    };
    if (keyword == "if" || keyword == "ifdef" || keyword == "ifndef") {
        const bool outer = active();
        const bool value = outer && test();
        m_conditions.push_back({value, value, outer});
        return;
    }
    if (m_conditions.empty())
        return; // an #else or #endif without its #if changes nothing
    Condition& c = m_conditions.back();
    if (keyword == "endif") {
        m_conditions.pop_back();
    } else if (keyword == "else") {
        c.active = c.outerActive && !c.taken;
        c.taken = c.taken || c.active;
    } else if (keyword == "elif") {
        c.active = c.outerActive && !c.taken && test();
        c.taken = c.taken || c.active;
    }
}

bool TokenStream::expanding(QByteArrayView name) const {
    for (const auto& source : m_sources)
        if (source->expansion && source->macro == name)
            return true;
    return false;
}

bool TokenStream::expand(Source& source, const Token& word) {
    const QByteArrayView name = bytes(source.s, word.start, word.end);
    if (!m_macros.mayBeMacro(name))
        return false;
    const Macros::Macro* macro = m_macros.find(name);
    if (!macro || expanding(name))
        return false;
    if (m_expanded > m_budget || m_sources.size() >= kDeepest) {
        ++m_uncertainties;
        return false;
    }
    std::uint32_t callEnd = std::uint32_t(word.end);
    std::vector<QByteArray> arguments;
    if (macro->functionLike) {
        // The arguments, in parentheses after the name, on this line or the next; without
        // them the name is only a name.
        Tokenizer ahead = source.tokens;
        Token t;
        bool open = false;
        while (ahead.next(t)) {
            if (t.kind == TokenKind::Blank || t.kind == TokenKind::Comment ||
                t.kind == TokenKind::LineEnd)
                continue;
            open = t.kind == TokenKind::Punct && source.s[t.start] == '(';
            break;
        }
        if (!open)
            return false;
        int depth = 1;
        size_t argumentStart = t.end;
        bool closed = false;
        while (ahead.next(t)) {
            if (t.kind == TokenKind::Directive)
                break;
            if (t.kind != TokenKind::Punct)
                continue;
            const unsigned char c = source.s[t.start];
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                arguments.push_back(bytes(source.s, argumentStart, t.start).toByteArray());
                closed = true;
                break;
            } else if (c == ',' && depth == 1) {
                arguments.push_back(bytes(source.s, argumentStart, t.start).toByteArray());
                argumentStart = t.end;
            }
        }
        if (!closed)
            return false;
        source.tokens = ahead;
        callEnd = std::uint32_t(t.end);
    }
    const std::optional<QByteArray> text = m_macros.expand(*macro, arguments);
    if (!text) {
        ++m_uncertainties;
        return false;
    }
    auto made = std::make_unique<Source>();
    made->buffer = *text;
    made->s = reinterpret_cast<const unsigned char*>(made->buffer.constData());
    made->n = size_t(made->buffer.size());
    made->tokens = Tokenizer(made->s, made->n, Code, false);
    made->file = source.file;
    made->expansion = true;
    made->macro = macro->name;
    made->callStart = source.expansion ? source.callStart : std::uint32_t(word.start);
    made->callEnd = source.expansion ? source.callEnd : callEnd;
    m_expanded += made->buffer.size();
    pushSource(std::move(made));
    return true;
}
