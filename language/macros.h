#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The macros of the preprocessor: `#define NAME body` and `#define NAME(a, b) body`, with
// `#a` (the argument in quotes) and `a ## b` (two pieces made one name) in the body. Names
// compare as written, letter case included, as the preprocessor compares them.
class Macros {
public:
    struct Macro {
        QByteArray name;
        bool functionLike = false;
        std::vector<QByteArray> parameters; // "__VA_ARGS__" stands for `...`
        QByteArray body;
    };

    // Takes a definition: the text after `#define`, its continued lines joined. Returns the
    // name defined, empty when the text has none.
    QByteArray define(QByteArrayView text);
    void undefine(QByteArrayView name);
    const Macro* find(QByteArrayView name) const;
    bool isDefined(QByteArrayView name) const { return find(name) != nullptr; }
    // Whether `#undef NAME` stands above and no #define since: then no file the program
    // cannot see defines NAME here either.
    bool isUndefined(QByteArrayView name) const;
    bool isEmpty() const { return m_macros.empty(); }
    // False for most names that are no macro, at the cost of a table look-up.
    bool mayBeMacro(QByteArrayView name) const {
        return !m_macros.empty() && m_firstBytes[static_cast<unsigned char>(name[0])] &&
               find(name) != nullptr;
    }

    // The text a use of `macro` stands for: its body with the arguments put in, `#` and
    // `##` done. Empty when a function-like macro gets a wrong number of arguments.
    std::optional<QByteArray> expand(const Macro& macro,
                                     const std::vector<QByteArray>& arguments) const;

    // The value of an `#if` or `#elif` condition: whole numbers, `defined NAME`,
    // `defined(NAME)`, macros whose body is a number, and C's operators. None when the
    // condition names something it cannot know (a name no macro defines, a call).
    std::optional<long long> evaluate(QByteArrayView condition) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Macro, Hash, std::equal_to<>> m_macros;
    std::bitset<256> m_firstBytes;
    std::unordered_set<std::string, Hash, std::equal_to<>> m_undefined;
};
