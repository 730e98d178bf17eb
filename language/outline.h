#pragma once

#include "language/cancellation.h"
#include "language/syntaxtree.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

// The outline of a document: its classes with the classes around them, as Go to class lists
// them, and every statement that names something, as an editor's outline shows them.

// The classes the document defines, in the order of the text, each with the class whose
// body holds it: enough to show a class's path, its names read from the text.
struct OutlineClass {
    std::uint32_t name = 0;   // where the name stands in the document
    std::uint32_t length = 0; // of the name
    std::uint32_t base = 0;   // where the base stands (0 and baseLength 0: none)
    std::uint32_t baseLength = 0;
    std::int32_t parent = -1; // the outline entry of the class around it
};
// Throws Cancelled when `cancellation` is asked for.
std::vector<OutlineClass> outlineOf(const SyntaxTree& tree, const Cancellation& cancellation = {});

// The paths of outline entries, as Go to class shows them: "AmmoClasses › MyBullet :
// BulletBase", names read from `text` (the document's text as the outline was made).
QString pathOf(const std::vector<OutlineClass>& outline, size_t entry, QByteArrayView text);

// A statement of the document that names something: a class (with its base) or a `class
// Name;` declaration, a property, an array or an enum.
struct OutlineSymbol {
    enum class Kind { Class, Declaration, Property, Array, Enum };
    Kind kind = Kind::Class;
    QString name;
    QString detail;      // ": Base", "class Name;", "= value", "[] = {...}", up to 80 characters
    qsizetype start = 0; // the statement, in the document's text
    qsizetype end = 0;
    qsizetype nameStart = 0; // its name (empty where a macro makes it)
    qsizetype nameEnd = 0;
};

// Walks the document's statements that name something, in the order of the text, each
// class's body between its symbol and the end of its body; what the document's includes
// declare is theirs, not the document's. Throws Cancelled when `cancellation` is asked for.
class OutlineVisitor {
public:
    virtual ~OutlineVisitor() = default;
    // A symbol; `opensBody` for a class whose body follows, up to bodyEnd().
    virtual void symbol(const OutlineSymbol& symbol, bool opensBody) = 0;
    virtual void bodyEnd() = 0;
};
void walkOutline(const SyntaxTree& tree, OutlineVisitor& visitor,
                 const Cancellation& cancellation = {});
