#include "language/parser.h"

#include "language/lineindex.h"
#include "language/names.h"
#include "language/scopes.h"
#include "language/tokenstream.h"

#include <limits>
#include <memory>

namespace {

using Kind = SyntaxTree::Kind;
using Node = SyntaxTree::Node;
using TokenKind = SyntaxToken::Kind;

const QString kNothingToClose = QStringLiteral("No class is open here to close.");
const QString kNeverClosed = QStringLiteral("This brace is never closed.");
const QString kBlockWithoutSemicolon = QStringLiteral("A class block ends with };");
const QString kValueWithoutSemicolon = QStringLiteral("A value ends with ;");
const QString kEnumWithoutSemicolon = QStringLiteral("An enum ends with };");
const QString kStringNotClosed =
    QStringLiteral("This string is not closed before the end of its line.");

QString text(const SyntaxToken& token) {
    return QString::fromUtf8(token.text());
}

// Whether `token` is an identifier: a word that begins with a letter or an underscore, not
// digits running into letters.
bool isIdentifier(const SyntaxToken& token) {
    return token.kind == TokenKind::Word &&
           ConfigSyntax::classOf(static_cast<unsigned char>(token.data[0])) == ConfigSyntax::Word;
}

// Whether nothing of the statement follows on the line before `next`: the end of the text,
// a closing brace, a line end or a preprocessor line.
bool endsItsLine(const SyntaxToken& next) {
    return next.kind == TokenKind::End || next.is('}') || next.newline || next.directive;
}

// Whether `token` can name a class: a name, also one that begins with a digit
// (2S6M_Tunguska) or is digits alone; not the keyword class.
bool namesClass(const SyntaxToken& token) {
    if (token.kind == TokenKind::Word)
        return !token.isWord("class");
    return token.kind == TokenKind::Number && Names::isName(token.text());
}

class Parser {
public:
    Parser(ParsedConfig& parsed, IncludeFiles* includes, const Cancellation& cancellation)
        : m_parsed(parsed)
        , m_tree(parsed.tree)
        , m_tokens(parsed.tree, includes, parsed.faults, cancellation)
        , m_scopes(parsed.tree, cancellation)
        , m_cancellation(cancellation) {}

    void run();

private:
    struct Block {
        std::uint32_t node;  // the class node, or kNoNode for a brace of no class
        std::uint32_t brace; // the {
        int file;            // the brace's
        int nodeFile;        // the class node's
        bool fromMacro;
    };
    static constexpr std::uint32_t kNoNode = 0xFFFFFFFF;

    void statement();
    void classStatement(const SyntaxToken& keyword);
    void nameStatement(const SyntaxToken& name);
    void simpleStatement(const SyntaxToken& keyword, Kind kind);
    void enumStatement(const SyntaxToken& keyword);
    void closeBlock(const SyntaxToken& brace);
    void openBlock(std::uint32_t node, const SyntaxToken& brace, bool inherits);
    // The value after `=`, up to its `;`.
    void value(std::uint32_t node, std::uint32_t after);
    // A list in braces, its { next, then its `;`.
    void list(std::uint32_t node);
    // The `;` that ends a statement whose last token ends at `end`; marks its lack.
    void semicolon(std::uint32_t node, const SyntaxToken& last, const QString& message);
    // The `;` after a list's or an enum's closing brace: taken quietly where a fault inside
    // was marked already, else as semicolon() takes it.
    void closingSemicolon(std::uint32_t node, const SyntaxToken& last, bool marked,
                          const QString& message);
    // After a fault: on to the next statement, marking nothing more.
    void recover();
    // Parentheses of a macro call, the ( next.
    SyntaxToken skipParentheses();
    bool beginsStatement(size_t ahead);
    void noteUncertainties();
    // The faults the blocks' declarations tell: names defined twice, bases written in
    // another case than their declaration; and the bases not found, for the name checks.
    void scopeFaults();

    std::uint32_t addNode(Kind kind, const SyntaxToken& first);
    void setName(std::uint32_t node, const SyntaxToken& name);
    // The node's end is `last`'s, when it stands in the node's file (the last node made's,
    // unless told).
    void endNode(std::uint32_t node, const SyntaxToken& last) { endNode(node, last, m_nodeFile); }
    void endNode(std::uint32_t node, const SyntaxToken& last, int file);
    void fault(const SyntaxToken& at, const QString& message, QuickFix fix = {});
    void warning(const SyntaxToken& at, const QString& message);
    // Whether the next token is a name standing for a value by itself, or called: a macro
    // that a file the program cannot see may define.
    bool mayBeMacroUse();
    void fault(const SyntaxToken& from, const SyntaxToken& to, const QString& message,
               QuickFix fix = {});
    QString whereDefined(std::uint32_t node);
    qsizetype lineOf(int file, std::uint32_t position);

    ParsedConfig& m_parsed;
    SyntaxTree& m_tree;
    TokenStream m_tokens;
    Scopes m_scopes;
    std::vector<Block> m_blocks;
    int m_nodeFile = 0;                // the file of the last node made
    std::vector<SyntaxToken> m_braces; // open inside the list read, the outermost first
    int m_uncertainties = 0;
    std::vector<std::unique_ptr<LineIndex>> m_lines; // by file, made when first needed
    Cancellation m_cancellation;
};

void Parser::run() {
    while (m_tokens.peek().kind != TokenKind::End) {
        noteUncertainties();
        statement();
    }
    m_scopes.finish();
    scopeFaults();
    // Braces left open: the classes end with the text.
    for (size_t k = m_blocks.size(); k-- > 0;) {
        const Block& b = m_blocks[k];
        if (b.file == 0 && !b.fromMacro)
            m_parsed.faults.push_back(
                {ConfigFault::Kind::Error, qsizetype(b.brace), 1, kNeverClosed, {}});
        if (b.node != kNoNode) {
            Node& node = m_tree.node(b.node);
            node.link = m_tree.size();
            node.end = std::uint32_t(m_tree.text(b.nodeFile).size());
            node.flags |= SyntaxTree::Unended;
        }
    }
}

void Parser::scopeFaults() {
    constexpr std::uint8_t kMade = SyntaxTree::FromMacro | SyntaxTree::MacroName;
    for (const Scopes::Defined& twice : m_scopes.definedTwice) {
        const Node& node = m_tree.node(twice.node);
        if (m_tree.fileOf(twice.node) != 0 || (node.flags & kMade))
            continue;
        const QByteArrayView name = m_tree.name(twice.node);
        m_parsed.faults.push_back({ConfigFault::Kind::Error,
                                   qsizetype(m_tree.namePosition(twice.node)),
                                   name.size(),
                                   QStringLiteral("%1 is already defined in this block, %2.")
                                       .arg(QString::fromUtf8(name), whereDefined(twice.earlier)),
                                   {}});
    }
    m_parsed.unresolvedBases = std::move(m_scopes.unfound);
    for (const Scopes::Base& base : m_scopes.writtenOtherwise) {
        const Node& node = m_tree.node(base.node);
        if (m_tree.fileOf(base.node) != 0 || (node.flags & (kMade | SyntaxTree::MacroBase)))
            continue;
        m_parsed.faults.push_back(
            {ConfigFault::Kind::Warning,
             qsizetype(m_tree.basePosition(base.node)),
             base.written.size(),
             QStringLiteral("Written %1 %2.")
                 .arg(QString::fromUtf8(base.declaredAs), whereDefined(base.declared)),
             {}});
    }
}

void Parser::noteUncertainties() {
    if (m_tokens.uncertainties() != m_uncertainties) {
        m_uncertainties = m_tokens.uncertainties();
        m_scopes.setUncertain();
    }
}

std::uint32_t Parser::addNode(Kind kind, const SyntaxToken& first) {
    Node node;
    node.kind = kind;
    node.start = first.start;
    node.end = first.end;
    if (first.fromMacro)
        node.flags |= SyntaxTree::FromMacro;
    m_nodeFile = first.file;
    return m_tree.append(node, first.file);
}

void Parser::setName(std::uint32_t node, const SyntaxToken& name) {
    if (name.fromMacro || name.file != m_nodeFile)
        m_tree.setMadeName(node, name.text().toByteArray());
    else
        m_tree.setName(node, name.start);
}

void Parser::endNode(std::uint32_t node, const SyntaxToken& last, int file) {
    Node& n = m_tree.node(node);
    if (last.file == file && last.end >= n.start)
        n.end = last.end;
}

void Parser::fault(const SyntaxToken& from, const SyntaxToken& to, const QString& message,
                   QuickFix fix) {
    if (from.file != 0)
        return; // only the document's own text is marked
    const std::uint32_t end = to.file == 0 && to.end > from.start ? to.end : from.end;
    m_parsed.faults.push_back({ConfigFault::Kind::Error, qsizetype(from.start),
                               qsizetype(end - from.start), message, std::move(fix)});
}

void Parser::fault(const SyntaxToken& at, const QString& message, QuickFix fix) {
    fault(at, at, message, std::move(fix));
}

void Parser::warning(const SyntaxToken& at, const QString& message) {
    if (at.file != 0)
        return;
    m_parsed.faults.push_back({ConfigFault::Kind::Warning,
                               qsizetype(at.start),
                               qsizetype(at.end - at.start),
                               message,
                               {}});
}

bool Parser::mayBeMacroUse() {
    const SyntaxToken& t = m_tokens.peek();
    if (!isIdentifier(t) || t.fromMacro || m_tokens.macros().isUndefined(t.text()))
        return false;
    const SyntaxToken& after = m_tokens.peek(1);
    return after.is(';') || after.is('(') || endsItsLine(after);
}

qsizetype Parser::lineOf(int file, std::uint32_t position) {
    if (m_lines.size() <= size_t(file))
        m_lines.resize(size_t(file) + 1);
    if (!m_lines[size_t(file)])
        m_lines[size_t(file)] = std::make_unique<LineIndex>(m_tree.text(file), m_cancellation);
    return m_lines[size_t(file)]->lineOf(position);
}

// "on line 40", or "in cfgAmmo.hpp, line 12" for a node of an included file.
QString Parser::whereDefined(std::uint32_t node) {
    const int file = m_tree.fileOf(node);
    const qsizetype line = lineOf(file, m_tree.namePosition(node)) + 1;
    if (file == 0)
        return QStringLiteral("on line %1").arg(line);
    return QStringLiteral("in %1, line %2").arg(m_tree.file(file).shown).arg(line);
}

bool Parser::beginsStatement(size_t ahead) {
    const SyntaxToken& t = m_tokens.peek(ahead);
    if (t.kind == TokenKind::End)
        return true;
    if (t.kind != TokenKind::Word)
        return t.is('}');
    if (t.isWord("class") || t.isWord("delete") || t.isWord("enum") || t.isWord("import"))
        return true;
    const SyntaxToken& after = m_tokens.peek(ahead + 1);
    if (after.newline)
        return false;
    if (after.is('=') || after.is('['))
        return true;
    return after.is('+') && m_tokens.peek(ahead + 2).is('=');
}

void Parser::recover() {
    while (true) {
        const SyntaxToken& t = m_tokens.peek();
        if (t.kind == TokenKind::End || t.is('}'))
            return;
        if ((t.newline || t.directive) && beginsStatement(0))
            return;
        const SyntaxToken token = m_tokens.next();
        if (token.is(';'))
            return;
        if (token.is('{')) {
            openBlock(kNoNode, token, false);
            return;
        }
    }
}

SyntaxToken Parser::skipParentheses() {
    SyntaxToken last = m_tokens.next(); // the (
    int depth = 1;
    while (depth > 0 && m_tokens.peek().kind != TokenKind::End) {
        last = m_tokens.next();
        if (last.is('('))
            ++depth;
        else if (last.is(')'))
            --depth;
    }
    return last;
}

void Parser::statement() {
    const SyntaxToken t = m_tokens.next();
    switch (t.kind) {
    case TokenKind::End:
        return;
    case TokenKind::Punct:
        if (t.is('}')) {
            closeBlock(t);
        } else if (t.is('{')) {
            // A brace of no class: read on inside it.
            openBlock(kNoNode, t, false);
        } else if (!t.is(';')) {
            fault(t, QStringLiteral("%1 cannot begin a statement.").arg(text(t)));
            recover();
        }
        return;
    case TokenKind::Word:
        if (t.isWord("class"))
            classStatement(t);
        else if (t.isWord("delete"))
            simpleStatement(t, Kind::Delete);
        else if (t.isWord("import"))
            simpleStatement(t, Kind::Import);
        else if (t.isWord("enum"))
            enumStatement(t);
        else if (isIdentifier(t))
            nameStatement(t);
        else {
            fault(t, QStringLiteral("%1 cannot begin a statement.").arg(text(t)));
            recover();
        }
        return;
    case TokenKind::Number:
    case TokenKind::String:
        fault(t, QStringLiteral("%1 cannot begin a statement.").arg(text(t)));
        recover();
        return;
    }
}

void Parser::openBlock(std::uint32_t node, const SyntaxToken& brace, bool inherits) {
    m_blocks.push_back({node, brace.start, brace.file, node == kNoNode ? brace.file : m_nodeFile,
                        brace.fromMacro});
    m_scopes.open(inherits);
}

void Parser::closeBlock(const SyntaxToken& brace) {
    if (m_blocks.empty()) {
        fault(brace, kNothingToClose);
        return;
    }
    const Block b = m_blocks.back();
    m_blocks.pop_back();
    m_scopes.close();
    if (b.node == kNoNode)
        return;
    Node& node = m_tree.node(b.node);
    node.link = m_tree.size();
    m_nodeFile = b.nodeFile;
    endNode(b.node, brace);
    semicolon(b.node, brace, kBlockWithoutSemicolon);
}

void Parser::semicolon(std::uint32_t node, const SyntaxToken& last, const QString& message) {
    if (m_tokens.peek().is(';')) {
        endNode(node, m_tokens.next());
        return;
    }
    m_tree.node(node).flags |= SyntaxTree::Unended;
    QuickFix fix;
    if (!last.fromMacro) {
        fix.title = QStringLiteral("Add ;");
        fix.position = last.end;
        fix.inserted = ";";
    }
    fault(last, message, fix);
}

void Parser::closingSemicolon(std::uint32_t node, const SyntaxToken& last, bool marked,
                              const QString& message) {
    if (!marked) {
        semicolon(node, last, message);
        return;
    }
    if (m_tokens.peek().is(';'))
        endNode(node, m_tokens.next());
}

void Parser::classStatement(const SyntaxToken& keyword) {
    const std::uint32_t node = addNode(Kind::Class, keyword);
    m_tree.node(node).link = node + 1; // no body, unless a block follows
    if (!namesClass(m_tokens.peek())) {
        m_tree.node(node).flags |= SyntaxTree::UnknownName;
        fault(keyword, QStringLiteral("A class needs a name after class."));
        recover();
        return;
    }
    const SyntaxToken name = m_tokens.next();
    setName(node, name);
    SyntaxToken last = name;
    if (m_tokens.peek().is('(')) {
        // A macro nobody defines makes the name: what it is cannot be known.
        m_tree.node(node).flags |= SyntaxTree::UnknownName;
        last = skipParentheses();
        m_scopes.setUncertain();
    }
    const bool knownName = !(m_tree.node(node).flags & SyntaxTree::UnknownName);

    SyntaxToken base;
    bool hasBase = false;
    if (m_tokens.peek().is(':')) {
        const SyntaxToken colon = m_tokens.next();
        if (!namesClass(m_tokens.peek())) {
            fault(colon, QStringLiteral("A base class name is expected after :."));
            recover();
            return;
        }
        base = m_tokens.next();
        last = base;
        hasBase = true;
        m_tree.node(node).flags |= SyntaxTree::HasBase;
        if (base.fromMacro || !knownName || base.file != name.file)
            m_tree.setMadeBase(node, base.text().toByteArray());
        if (m_tokens.peek().is('(')) {
            m_tree.node(node).flags |= SyntaxTree::UnknownBase;
            last = skipParentheses();
        }
    }
    endNode(node, last);

    const SyntaxToken& after = m_tokens.peek();
    const bool block = after.is('{');
    if (!block && !after.is(';')) {
        fault(name, QStringLiteral("{ or ; expected after class %1.").arg(text(name)));
        // The block, when it comes on this line, is still the class's.
        while (!m_tokens.peek().is('{') && !m_tokens.peek().is(';') && !m_tokens.peek().newline &&
               m_tokens.peek().kind != TokenKind::End && !m_tokens.peek().is('}'))
            m_tokens.next();
        if (!m_tokens.peek().is('{')) {
            m_tree.node(node).kind = Kind::Forward;
            m_tree.node(node).flags |= SyntaxTree::Unended;
            if (m_tokens.peek().is(';'))
                endNode(node, m_tokens.next());
            return;
        }
    }

    // The base is looked up where the class stands, before the class itself is declared.
    noteUncertainties();
    const bool baseKnown = hasBase && !(m_tree.node(node).flags & SyntaxTree::UnknownBase);
    if (baseKnown)
        m_scopes.lookUp(base.text(), node);

    if (!block) {
        const SyntaxToken semi = m_tokens.next();
        m_tree.node(node).kind = Kind::Forward;
        endNode(node, semi);
        if (knownName)
            m_scopes.declare(name.text(), Scopes::What::Forward, node);
        return;
    }
    if (knownName)
        m_scopes.declare(name.text(), Scopes::What::Class, node);
    openBlock(node, m_tokens.next(), hasBase);
}

void Parser::simpleStatement(const SyntaxToken& keyword, Kind kind) {
    const std::uint32_t node = addNode(kind, keyword);
    const SyntaxToken& nameToken = m_tokens.peek();
    if (!namesClass(nameToken) || nameToken.newline) {
        fault(keyword, QStringLiteral("A class name is expected after %1.").arg(text(keyword)));
        recover();
        return;
    }
    const SyntaxToken name = m_tokens.next();
    setName(node, name);
    endNode(node, name);
    if (kind == Kind::Import)
        m_scopes.declare(name.text(), Scopes::What::Forward, node);
    semicolon(node, name, QStringLiteral("; expected after %1 %2.").arg(text(keyword), text(name)));
}

// enum { a, b = 2, c = b + 1, };: names, each with an optional value, between commas, on
// one line or many.
void Parser::enumStatement(const SyntaxToken& keyword) {
    const std::uint32_t node = addNode(Kind::Enum, keyword);
    if (!m_tokens.peek().is('{')) {
        fault(keyword, QStringLiteral("{ expected after enum."));
        recover();
        return;
    }
    const SyntaxToken open = m_tokens.next();
    m_tree.node(node).link = open.start;
    endNode(node, open);
    SyntaxToken last = open;
    bool marked = false;
    bool wantName = true; // after { or a comma
    // The end of the text, a ; or a statement that only a class body has: the enum was not
    // closed before it.
    auto broken = [](const SyntaxToken& t) {
        return t.kind == TokenKind::End || t.is(';') ||
               ((t.newline || t.directive) && (t.isWord("class") || t.isWord("delete") ||
                                               t.isWord("enum") || t.isWord("import")));
    };
    while (true) {
        if (broken(m_tokens.peek())) {
            m_tree.node(node).flags |= SyntaxTree::Unended;
            if (!marked)
                fault(open, kNeverClosed);
            if (m_tokens.peek().is(';'))
                endNode(node, m_tokens.next());
            return;
        }
        last = m_tokens.next();
        endNode(node, last);
        if (last.is('}'))
            break;
        if (last.is(',')) {
            wantName = true;
            continue;
        }
        if (wantName) {
            wantName = false;
            const bool name = isIdentifier(last);
            if (!name && !marked) {
                fault(last, QStringLiteral("An enum lists names, not %1.").arg(text(last)));
                marked = true;
            }
            const SyntaxToken& after = m_tokens.peek();
            if (name && !after.is('=') && !after.is(',') && !after.is('}') && !broken(after) &&
                !marked) {
                fault(after, QStringLiteral(", expected after %1 in an enum.").arg(text(last)));
                marked = true;
            }
            continue;
        }
        // A value after =, up to the next comma or the }.
        if (last.kind == TokenKind::String && !last.closed && !marked) {
            fault(last, kStringNotClosed);
            marked = true;
        }
    }
    closingSemicolon(node, last, marked, kEnumWithoutSemicolon);
}

void Parser::nameStatement(const SyntaxToken& name) {
    const SyntaxToken& after = m_tokens.peek();
    if (after.is('(')) {
        // A macro call that no macro the program can read expands: it may declare anything.
        const std::uint32_t node = addNode(Kind::MacroCall, name);
        setName(node, name);
        endNode(node, skipParentheses());
        if (m_tokens.peek().is(';'))
            endNode(node, m_tokens.next());
        m_scopes.setUncertain();
        return;
    }
    if (after.is(';')) {
        // NAME; : a macro defined nowhere that can be read.
        const std::uint32_t node = addNode(Kind::MacroCall, name);
        setName(node, name);
        endNode(node, m_tokens.next());
        m_scopes.setUncertain();
        return;
    }
    const bool brackets = after.is('[');
    if (brackets) {
        const std::uint32_t node = addNode(Kind::Array, name);
        setName(node, name);
        m_tokens.next();
        SyntaxToken last = m_tokens.peek();
        if (!last.is(']')) {
            fault(name, last, QStringLiteral("] expected after %1[.").arg(text(name)));
            recover();
            return;
        }
        last = m_tokens.next();
        if (m_tokens.peek().is('+') && m_tokens.peek(1).is('=')) {
            m_tokens.next();
            last = m_tokens.next();
            m_tree.node(node).kind = Kind::ArrayAppend;
        } else if (m_tokens.peek().is('=')) {
            last = m_tokens.next();
            m_scopes.declare(name.text(), Scopes::What::Property, node);
        } else {
            fault(name, last, QStringLiteral("= expected after %1[].").arg(text(name)));
            recover();
            return;
        }
        endNode(node, last);
        m_tree.node(node).link = last.end;
        if (m_tokens.peek().is('{')) {
            list(node);
            return;
        }
        const SyntaxToken& v = m_tokens.peek();
        if (mayBeMacroUse()) {
            // A name no macro here defines: one that a file the program cannot see defines
            // may stand for the list.
            warning(v, QStringLiteral("%1 is no macro defined here: the game needs a list in "
                                      "braces.")
                           .arg(text(v)));
            value(node, last.end);
            return;
        }
        if (v.kind != TokenKind::End && !v.is('}') && !v.is(';'))
            fault(v, QStringLiteral("%1[] takes a list in braces: {...}").arg(text(name)));
        else
            fault(name, last, QStringLiteral("%1[] takes a list in braces: {...}").arg(text(name)));
        // Read on as a value, without a second mark.
        const size_t before = m_parsed.faults.size();
        value(node, last.end);
        m_parsed.faults.resize(before);
        return;
    }
    const bool appends = after.is('+') && m_tokens.peek(1).is('=');
    if (after.is('=') || appends) {
        const std::uint32_t node = addNode(Kind::Property, name);
        setName(node, name);
        m_tokens.next();
        const SyntaxToken equals = appends ? m_tokens.next() : after;
        m_tree.node(node).link = equals.end;
        if (m_tokens.peek().is('{')) {
            m_tree.node(node).kind = appends ? Kind::ArrayAppend : Kind::Array;
            QuickFix fix;
            if (!name.fromMacro) {
                fix.title = QStringLiteral("Add []");
                fix.position = name.end;
                fix.inserted = "[]";
            }
            fault(name,
                  QStringLiteral("An array's name ends with []: %1[] %2 {...};")
                      .arg(text(name), appends ? QStringLiteral("+=") : QStringLiteral("=")),
                  fix);
            if (!appends)
                m_scopes.declare(name.text(), Scopes::What::Property, node);
            const size_t before = m_parsed.faults.size();
            list(node);
            m_parsed.faults.resize(before);
            return;
        }
        if (!appends)
            m_scopes.declare(name.text(), Scopes::What::Property, node);
        value(node, equals.end);
        return;
    }
    // A name without `=`: an assignment that lacks it, unless it is a macro of a file that
    // could not be read. Alone on its line, it may be a macro that a file the program
    // cannot see defines, which may stand for anything, declarations too.
    const std::uint32_t node = addNode(Kind::MacroCall, name);
    setName(node, name);
    if (m_scopes.mayHaveUnseen() || m_tokens.uncertainties() != 0) {
        m_scopes.setUncertain();
    } else if (endsItsLine(after) && !name.fromMacro &&
               !m_tokens.macros().isUndefined(name.text())) {
        warning(name, QStringLiteral("%1 is no macro defined here: the game needs = and a value "
                                     "after a name.")
                          .arg(text(name)));
        m_scopes.setUncertain();
    } else {
        fault(name, QStringLiteral("= expected after %1.").arg(text(name)));
    }
    recover();
}

void Parser::value(std::uint32_t node, std::uint32_t after) {
    SyntaxToken last;
    bool any = false;
    bool marked = false;
    (void)after;
    while (true) {
        const SyntaxToken& t = m_tokens.peek();
        if (t.is(';')) {
            endNode(node, m_tokens.next());
            return;
        }
        const bool ends = t.kind == TokenKind::End || t.is('}') ||
                          ((t.newline || t.directive) && beginsStatement(0));
        if (ends) {
            m_tree.node(node).flags |= SyntaxTree::Unended;
            if (!marked) {
                if (any) {
                    QuickFix fix;
                    if (!last.fromMacro) {
                        fix.title = QStringLiteral("Add ;");
                        fix.position = last.end;
                        fix.inserted = ";";
                    }
                    fault(last, kValueWithoutSemicolon, fix);
                } else {
                    // name = and nothing more: the = is where the value ends.
                    const Node& n = m_tree.node(node);
                    SyntaxToken equals;
                    equals.file = m_tree.fileOf(node);
                    equals.start = n.link > n.start ? n.link - 1 : n.start;
                    equals.end = n.link;
                    equals.fromMacro = n.flags & SyntaxTree::FromMacro;
                    QuickFix fix;
                    if (!equals.fromMacro) {
                        fix.title = QStringLiteral("Add ;");
                        fix.position = equals.end;
                        fix.inserted = ";";
                    }
                    fault(equals, kValueWithoutSemicolon, fix);
                }
            }
            return;
        }
        if (t.is('{')) {
            // Braces inside a value: read as a list, so that they do not close blocks.
            int depth = 0;
            do {
                last = m_tokens.next();
                if (last.is('{'))
                    ++depth;
                else if (last.is('}'))
                    --depth;
            } while (depth > 0 && m_tokens.peek().kind != TokenKind::End &&
                     !m_tokens.peek().is(';'));
            any = true;
            endNode(node, last);
            continue;
        }
        last = m_tokens.next();
        any = true;
        endNode(node, last);
        if (last.kind == TokenKind::String && !last.closed && !marked) {
            fault(last, kStringNotClosed);
            marked = true;
        }
    }
}

void Parser::list(std::uint32_t node) {
    const SyntaxToken open = m_tokens.next();
    m_tree.node(node).link = open.start;
    // The braces open inside the list, the outermost first.
    std::vector<SyntaxToken>& braces = m_braces;
    braces.assign(1, open);
    bool marked = false;
    SyntaxToken last = open;
    while (!braces.empty()) {
        const SyntaxToken& t = m_tokens.peek();
        const bool broken =
            t.kind == TokenKind::End || t.is(';') ||
            ((t.newline || t.directive) && t.kind == TokenKind::Word && beginsStatement(0));
        if (broken) {
            // The list is not closed before the statement ends.
            m_tree.node(node).flags |= SyntaxTree::Unended;
            if (!marked)
                fault(braces.front(), kNeverClosed);
            if (m_tokens.peek().is(';'))
                endNode(node, m_tokens.next());
            return;
        }
        last = m_tokens.next();
        endNode(node, last);
        if (last.is('{')) {
            braces.push_back(last);
        } else if (last.is('}')) {
            braces.pop_back();
        } else if (last.kind == TokenKind::String && !last.closed && !marked) {
            fault(last, kStringNotClosed);
            marked = true;
        }
    }
    closingSemicolon(node, last, marked, kValueWithoutSemicolon);
}

} // namespace

ParsedConfig parseConfig(QByteArray text, const QString& path, IncludeFiles* includes,
                         const Cancellation& cancellation) {
    ParsedConfig parsed;
    SyntaxTree::File document;
    document.path = path;
    document.shown = path;
    document.text = std::move(text);
    if (document.text.size() >= qsizetype(std::numeric_limits<std::uint32_t>::max())) {
        parsed.tooLarge = true;
        parsed.tree.addFile(std::move(document));
        return parsed;
    }
    parsed.tree.addFile(std::move(document));
    Parser(parsed, includes, cancellation).run();
    return parsed;
}
