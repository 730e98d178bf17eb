#pragma once

#include "language/classindex.h"
#include "language/textpieces.h"

#include <QString>
#include <vector>

// The completion list of a document: the class names the index has that begin with the name
// before the caret, and, at the start of a statement in a class body, the property names the
// document and its includes use before them. Both the editing pane and the language server
// ask it and show what it gives.
namespace Completion {

// Names given at a time: the list is given again as the author types on, so that names past
// the first ones come within reach.
constexpr int kListLimit = 100;
// Bytes looked at before a name for what ends the statement before it.
constexpr qsizetype kLookBack = 4096;

// How the list was asked for: by typing on, or by the author's own request (Ctrl+Space),
// which lists names inside a comment too.
enum class Trigger { Typing, Request };

struct Item {
    enum class Kind { Property, Class };
    QString name;
    Kind kind = Kind::Class;
    ClassIndex::Source source = 0; // for a class: where its name comes from
};

struct List {
    qsizetype start = 0; // where the name that the chosen item replaces begins
    std::vector<Item> items;
    // More names fit than were given: the list is to be asked again as the author types on.
    bool incomplete = false;
};

// The list at byte `caret` of the index's document (its text given by `text`, as the index
// has read it). Empty inside a comment, unless asked for on request.
List listAt(const ClassIndex& index, const TextPieces& text, qsizetype caret, Trigger trigger,
            int limit = kListLimit);

// Whether the character just typed, before `caret`, opens the list by itself: the second
// character of a name (Bu, 2S), or the first letter after digits (30R); digits alone are a
// number being typed. Nothing opens inside a comment.
bool opensWhenTyped(const ClassIndex& index, const TextPieces& text, qsizetype caret);

// Whether a name that begins at `start` begins a statement in a class body: the first byte
// before it that is no blank nor comment is a `{` that opens a block (not a list's), or a
// `;` or `}` that ends the statement before it on an indented line.
bool atStatementStartInBody(const ClassIndex& index, const TextPieces& text, qsizetype start);

// What the list tells of an item: where it comes from ("Ammo", "cfgAmmo.hpp", the document's
// name, "property"), and the lines that declare it (a list's line, an included file's).
QString detailOf(const ClassIndex& index, const Item& item, const QString& documentName);
QString documentationOf(const ClassIndex& index, const Item& item);

} // namespace Completion
