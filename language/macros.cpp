#include "language/macros.h"

#include "language/configsyntax.h"

#include <QList>
#include <climits>

using namespace ConfigSyntax;

namespace {

std::string_view view(QByteArrayView bytes) {
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= ' ')
        ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= ' ')
        --to;
    return text.sliced(from, to - from);
}

// The significant tokens of a piece of text: no blanks, comments or line ends; a directive
// (a # at the start) is read as punctuation.
struct Piece {
    TokenKind kind;
    QByteArrayView text;
    bool spaceBefore; // blanks or a comment stood before it
};

std::vector<Piece> piecesOf(QByteArrayView text) {
    std::vector<Piece> pieces;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    Tokenizer tokens(s, size_t(text.size()), Code, false);
    Token t;
    bool space = false;
    while (tokens.next(t)) {
        if (t.kind == TokenKind::Blank || t.kind == TokenKind::Comment ||
            t.kind == TokenKind::LineEnd) {
            space = true;
            continue;
        }
        pieces.push_back(
            {t.kind, text.sliced(qsizetype(t.start), qsizetype(t.end - t.start)), space});
        space = false;
    }
    return pieces;
}

} // namespace

QByteArray Macros::define(QByteArrayView text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && s[i] <= ' ')
        ++i;
    const qsizetype nameStart = i;
    if (i >= n || classOf(s[i]) != Word)
        return QByteArray();
    while (i < n && isWordByte(s[i]))
        ++i;
    Macro macro;
    macro.name = text.sliced(nameStart, i - nameStart).toByteArray();
    if (i < n && s[i] == '(') {
        // A parenthesis right after the name: a function-like macro.
        macro.functionLike = true;
        const qsizetype close = text.indexOf(')', i);
        if (close < 0)
            return QByteArray();
        const QByteArrayView list = text.sliced(i + 1, close - i - 1);
        if (!trimmed(list).isEmpty()) {
            for (const QByteArray& parameter : list.toByteArray().split(',')) {
                QByteArray name = parameter.trimmed();
                if (name == "...")
                    name = "__VA_ARGS__";
                macro.parameters.push_back(name);
            }
        }
        i = close + 1;
    }
    macro.body = trimmed(text.sliced(i)).toByteArray();
    const QByteArray name = macro.name;
    m_firstBytes.set(static_cast<unsigned char>(name[0]));
    if (!m_undefined.empty())
        m_undefined.erase(std::string(view(name)));
    m_macros[std::string(view(name))] = std::move(macro);
    return name;
}

void Macros::undefine(QByteArrayView name) {
    const std::string_view undefined = view(trimmed(name));
    const auto it = m_macros.find(undefined);
    if (it != m_macros.end())
        m_macros.erase(it);
    if (!undefined.empty())
        m_undefined.emplace(undefined);
}

bool Macros::isUndefined(QByteArrayView name) const {
    return !m_undefined.empty() && m_undefined.find(view(name)) != m_undefined.end();
}

const Macros::Macro* Macros::find(QByteArrayView name) const {
    const auto it = m_macros.find(view(name));
    return it == m_macros.end() ? nullptr : &it->second;
}

std::optional<QByteArray> Macros::expand(const Macro& macro,
                                         const std::vector<QByteArray>& arguments) const {
    if (!macro.functionLike)
        return macro.body;
    const bool variadic = !macro.parameters.empty() && macro.parameters.back() == "__VA_ARGS__";
    std::vector<QByteArray> given = arguments;
    // NAME() of a macro with one parameter gives it an empty argument.
    if (given.size() == 1 && macro.parameters.empty() && trimmed(given[0]).isEmpty())
        given.clear();
    if (variadic && given.size() >= macro.parameters.size()) {
        // The arguments from the last parameter on are one, with their commas.
        QByteArray rest;
        for (size_t k = macro.parameters.size() - 1; k < given.size(); ++k) {
            if (k >= macro.parameters.size())
                rest += ',';
            rest += given[k];
        }
        given.resize(macro.parameters.size() - 1);
        given.push_back(rest);
    }
    if (given.size() != macro.parameters.size())
        return std::nullopt;
    auto argumentOf = [&](QByteArrayView word) -> const QByteArray* {
        for (size_t k = 0; k < macro.parameters.size(); ++k)
            if (macro.parameters[k] == word)
                return &given[k];
        return nullptr;
    };

    const std::vector<Piece> pieces = piecesOf(macro.body);
    QByteArray out;
    out.reserve(macro.body.size() + 16);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        const bool isHash = piece.kind == TokenKind::Punct && piece.text == "#";
        // a ## b: the pieces on either side joined, without blanks between them.
        if (isHash && k + 1 < pieces.size() && pieces[k + 1].text == "#" &&
            !pieces[k + 1].spaceBefore) {
            while (!out.isEmpty() && static_cast<unsigned char>(out.back()) <= ' ')
                out.chop(1);
            ++k;
            if (k + 1 < pieces.size()) {
                ++k;
                const QByteArray* argument = argumentOf(pieces[k].text);
                out += argument ? trimmed(*argument).toByteArray() : pieces[k].text.toByteArray();
            }
            continue;
        }
        if (piece.spaceBefore && !out.isEmpty())
            out += ' ';
        // #a: the argument in quotes.
        if (isHash && k + 1 < pieces.size() && pieces[k + 1].kind == TokenKind::Word) {
            if (const QByteArray* argument = argumentOf(pieces[k + 1].text)) {
                QByteArray quoted = trimmed(*argument).toByteArray();
                quoted.replace("\"", "\"\"");
                out += '"' + quoted + '"';
                ++k;
                continue;
            }
        }
        if (piece.kind == TokenKind::Word) {
            if (const QByteArray* argument = argumentOf(piece.text)) {
                out += trimmed(*argument).toByteArray();
                continue;
            }
        }
        out += piece.text.toByteArray();
    }
    return out;
}

namespace {

// Reads an #if condition by precedence, C's operators.
class Condition {
public:
    // `budget`: macros it may still look into, shared with the conditions it reads them by.
    Condition(std::vector<Piece> pieces, const Macros& macros, int* budget)
        : m_pieces(std::move(pieces))
        , m_macros(macros)
        , m_budget(budget) {}

    std::optional<long long> read() {
        const auto value = binary(0);
        if (!value || m_at != m_pieces.size())
            return std::nullopt;
        return value;
    }

private:
    QByteArrayView peek(size_t ahead = 0) const {
        return m_at + ahead < m_pieces.size() ? m_pieces[m_at + ahead].text : QByteArrayView();
    }
    // Operators made of two punctuation characters are two pieces here.
    QByteArrayView op() const {
        const QByteArrayView a = peek();
        if (a.size() != 1 || m_at >= m_pieces.size() || m_pieces[m_at].kind != TokenKind::Punct)
            return QByteArrayView();
        const QByteArrayView b = peek(1);
        const bool joined =
            m_at + 1 < m_pieces.size() && !m_pieces[m_at + 1].spaceBefore && b.size() == 1;
        if (joined) {
            const char two[3] = {a[0], b[0], 0};
            for (const char* known : {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"})
                if (qstrcmp(two, known) == 0)
                    return QByteArrayView(known);
        }
        return a;
    }
    static int precedence(QByteArrayView o) {
        static const std::pair<const char*, int> table[] = {
            {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
            {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
            {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
        for (const auto& [name, level] : table)
            if (o == name)
                return level;
        return 0;
    }
    std::optional<long long> binary(int minimum) {
        auto left = unary();
        while (left) {
            const QByteArrayView o = op();
            const int level = precedence(o);
            if (level == 0 || level <= minimum)
                break;
            m_at += size_t(o.size());
            const auto right = binary(level);
            if (!right)
                return std::nullopt;
            const long long a = *left;
            const long long b = *right;
            if ((o == "/" || o == "%") && b == 0)
                return std::nullopt;
            const auto shift = [](long long v) { return v < 0 || v > 62 ? -1 : int(v); };
            if ((o == "<<" || o == ">>") && shift(b) < 0)
                return std::nullopt;
            long long r = 0;
            if (o == "||")
                r = a || b;
            else if (o == "&&")
                r = a && b;
            else if (o == "|")
                r = a | b;
            else if (o == "^")
                r = a ^ b;
            else if (o == "&")
                r = a & b;
            else if (o == "==")
                r = a == b;
            else if (o == "!=")
                r = a != b;
            else if (o == "<")
                r = a < b;
            else if (o == ">")
                r = a > b;
            else if (o == "<=")
                r = a <= b;
            else if (o == ">=")
                r = a >= b;
            else if (o == "<<")
                r = (long long)((unsigned long long)a << shift(b));
            else if (o == ">>")
                r = a >> shift(b);
            else if (o == "+")
                r = (long long)((unsigned long long)a + (unsigned long long)b);
            else if (o == "-")
                r = (long long)((unsigned long long)a - (unsigned long long)b);
            else if (o == "*")
                r = (long long)((unsigned long long)a * (unsigned long long)b);
            else if (o == "/")
                r = (a == LLONG_MIN && b == -1) ? a : a / b;
            else if (o == "%")
                r = (a == LLONG_MIN && b == -1) ? 0 : a % b;
            left = r;
        }
        return left;
    }
    std::optional<long long> unary() {
        if (++m_depth > 200)
            return std::nullopt;
        const auto value = unaryInner();
        --m_depth;
        return value;
    }
    std::optional<long long> unaryInner() {
        if (m_at >= m_pieces.size())
            return std::nullopt;
        const Piece& piece = m_pieces[m_at];
        if (piece.kind == TokenKind::Punct) {
            const char c = piece.text[0];
            if (c == '(') {
                ++m_at;
                const auto value = binary(0);
                if (!value || peek() != ")")
                    return std::nullopt;
                ++m_at;
                return value;
            }
            if (c == '!' || c == '-' || c == '+' || c == '~') {
                ++m_at;
                const auto value = unary();
                if (!value)
                    return std::nullopt;
                if (c == '!')
                    return !*value;
                if (c == '-')
                    return (long long)(0ull - (unsigned long long)*value);
                if (c == '~')
                    return ~*value;
                return value;
            }
            return std::nullopt;
        }
        if (piece.kind == TokenKind::Number) {
            ++m_at;
            bool ok = false;
            const long long value = piece.text.toByteArray().toLongLong(&ok, 0);
            if (!ok)
                return std::nullopt;
            return value;
        }
        if (piece.kind == TokenKind::Word) {
            ++m_at;
            if (piece.text == "defined") {
                const bool paren = peek() == "(";
                if (paren)
                    ++m_at;
                if (m_at >= m_pieces.size() || m_pieces[m_at].kind != TokenKind::Word)
                    return std::nullopt;
                const bool defined = m_macros.isDefined(m_pieces[m_at].text);
                ++m_at;
                if (paren) {
                    if (peek() != ")")
                        return std::nullopt;
                    ++m_at;
                }
                return defined ? 1 : 0;
            }
            // A macro whose body is a number stands for it; any other name is unknown.
            const Macros::Macro* macro = m_macros.find(piece.text);
            if (!macro || macro->functionLike || --*m_budget < 0 || m_depth > 64)
                return std::nullopt;
            Condition inner(piecesOf(macro->body), m_macros, m_budget);
            inner.m_depth = m_depth;
            return inner.read();
        }
        return std::nullopt;
    }
    std::vector<Piece> m_pieces;
    const Macros& m_macros;
    size_t m_at = 0;
    int* m_budget;
    int m_depth = 0;
};

} // namespace

std::optional<long long> Macros::evaluate(QByteArrayView condition) const {
    int budget = 1000;
    return Condition(piecesOf(condition), *this, &budget).read();
}
