#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The checks of a config document: braces that close nothing or are never closed, class
// blocks not ended with `};`, base classes nobody declares and classes declared as the
// game's that its lists do not have. They read the text as the editor colours it
// (ConfigSyntax), outside comments, strings and preprocessor lines, and mark only what they
// are sure of: what they do not understand (a macro in a class head) they leave unmarked.

struct ConfigFault {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Error;
    qsizetype position = 0; // bytes of the text
    qsizetype length = 0;
    QString message;
};

// What one reading of a document finds: the faults that need nothing but the text, and
// the names whose checking needs the reference lists.
struct ConfigReading {
    QByteArray text; // the text read; the names below lie in it
    std::vector<ConfigFault> faults;
    // Base names with the places they stand, and the names of `class Name;`.
    std::map<std::string_view, std::vector<qsizetype>> bases;
    std::map<std::string_view, std::vector<qsizetype>> forwards;
    // Every class head of the document: its name, and kDefined when it has a block (or is
    // not ended by a semicolon) or kForward when it is `class Name;`.
    static constexpr unsigned char kDefined = 1;
    static constexpr unsigned char kForward = 2;
    struct Head {
        std::string_view name;
        unsigned char how;
    };
    std::vector<Head> heads;
    // How the document declares the names above, bases and declared classes, each.
    std::unordered_map<std::string_view, unsigned char> declared;
};

// Reads a whole document.
ConfigReading readConfig(QByteArray text);

// What the reference lists have.
class ListedClasses {
public:
    virtual ~ListedClasses() = default;
    virtual bool has(QByteArrayView name) const = 0;
    // A listed name that differs from `name` only in letter case, or empty.
    virtual QByteArray sameButCase(QByteArrayView name) const = 0;
};

// The faults of the names: base classes that neither the document nor the lists have
// (errors, with the name meant where one differs only in letter case or by one character),
// and `class Name;` for a name the lists do not have and the document does not define
// (warnings). With no lists (null), there is nothing to be sure of and nothing is marked.
std::vector<ConfigFault> checkNames(const ConfigReading& reading, const ListedClasses* lists);

// Every fault of a reading, in the order of the text.
std::vector<ConfigFault> allFaults(const ConfigReading& reading, const ListedClasses* lists);
