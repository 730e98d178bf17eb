#pragma once

#include "language/largememory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The syntax tree of a config document and the files it includes, as the parser reads them:
// one node per statement (a class, `class Name;`, `delete Name;`, a property, an array, an
// enum, a macro call standing as a statement, a preprocessor line), in the order of the
// text, each class followed by the nodes of its body. Array elements and values are no
// nodes of their own: a node knows where its value begins and ends.
//
// The tree is compact: sixteen bytes a node in flat arrays, positions into the file's text,
// and a name is where it stands in the text. Only a name that a macro made has a string of
// its own.
class SyntaxTree {
public:
    enum class Kind : std::uint8_t {
        Class,       // class Name : Base { ... };   the name's node, then its body's nodes
        Forward,     // class Name;
        Delete,      // delete Name;
        Import,      // import Name;
        Property,    // name = value;
        Array,       // name[] = {...};
        ArrayAppend, // name[] += {...};
        Enum,        // enum { ... };
        MacroCall,   // NAME(...) standing as a statement, or NAME; of a macro nobody defines
        Include,     // #include "file"
        Define,      // #define NAME ...
        Undef,       // #undef NAME
        Condition,   // #if, #ifdef, #ifndef, #elif, #else, #endif
    };
    enum Flag : std::uint8_t {
        HasBase = 0x01,     // a class with a base
        MacroName = 0x02,   // the name was made by a macro: see madeName()
        MacroBase = 0x04,   // the base was made by a macro: see madeBase()
        FromMacro = 0x08,   // the statement comes from a macro: start and end are the call's
        Unended = 0x10,     // the statement lacks its closing ; (or a class its })
        UnknownName = 0x20, // the name is a macro call nobody can expand
        UnknownBase = 0x40, // the base is
    };
    static constexpr std::uint32_t kNoFile = 0xFFFF;

    struct Node {
        std::uint32_t start = 0; // the statement's first byte in its file
        std::uint32_t end = 0;   // one past its last byte, its `;` included
        // Class: the index one past its body's last node. Property, array, enum: where the
        // value begins. Include: the included file's number, or kNoFile when unread.
        std::uint32_t link = 0;
        Kind kind = Kind::Property;
        std::uint8_t flags = 0;
        // The name's offset from start, or kFarName when it lies further (see nameAt).
        std::uint16_t nameOffset = 0;
    };
    static constexpr std::uint16_t kFarName = 0xFFFF;

    // A file of the tree: the document (number 0) or a file it includes.
    struct File {
        QString path;          // as the library resolved it; the document's as given
        QString shown;         // its name as messages show it: as written in the #include
        QByteArray text;       // UTF-8
        int includedFrom = -1; // the file whose #include read it
    };

    SyntaxTree() = default;
    SyntaxTree(const SyntaxTree&) = delete;
    SyntaxTree& operator=(const SyntaxTree&) = delete;
    SyntaxTree(SyntaxTree&&) = default;
    SyntaxTree& operator=(SyntaxTree&&) = default;

    // Nodes
    std::uint32_t size() const { return m_nodes.size(); }
    const Node& node(std::uint32_t i) const { return m_nodes[i]; }
    Node& node(std::uint32_t i) { return m_nodes[i]; }
    // Appends a node that stands in `file`.
    std::uint32_t append(const Node& node, int file = 0);
    // The index one past the last node of `i`'s body (its next sibling's index).
    std::uint32_t next(std::uint32_t i) const {
        const Node& n = node(i);
        return n.kind == Kind::Class ? n.link : i + 1;
    }
    // The file a node stands in.
    int fileOf(std::uint32_t i) const;

    // Names. A node's name, as written or as a macro made it; its base likewise.
    QByteArrayView name(std::uint32_t i) const;
    QByteArrayView base(std::uint32_t i) const;
    // Where a node's name and base stand in its file (a call's start for a made one). A
    // base is read again from the text after the name: a class keeps no place for it.
    std::uint32_t namePosition(std::uint32_t i) const;
    std::uint32_t basePosition(std::uint32_t i) const;
    void setName(std::uint32_t i, std::uint32_t position);
    void setMadeName(std::uint32_t i, QByteArray name);
    void setMadeBase(std::uint32_t i, QByteArray name);

    // Files
    int fileCount() const { return int(m_files.size()); }
    const File& file(int i) const { return m_files[size_t(i)]; }
    int addFile(File file);
    const QByteArray& text(int file = 0) const { return m_files[size_t(file)].text; }

    // Memory the tree takes, in bytes, its texts not counted.
    size_t memoryUse() const;

private:
    struct FileRun {
        std::uint32_t first;
        int file;
    };
    std::uint32_t nameAt(std::uint32_t i) const;
    // Every node from `first` on stands in `file`, until the next call.
    void setFileFrom(std::uint32_t first, int file);

    LargeMemory::ChunkedArray<Node> m_nodes;
    std::vector<FileRun> m_fileRuns;
    std::vector<File> m_files;
    // Names further than 65,534 bytes from their statement's start, which are rare.
    std::unordered_map<std::uint32_t, std::uint32_t> m_farNames;
    std::unordered_map<std::uint32_t, QByteArray> m_madeNames;
    std::unordered_map<std::uint32_t, QByteArray> m_madeBases;
};
