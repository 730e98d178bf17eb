#pragma once

#include "language/configfault.h"
#include "language/parser.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// What the reference lists have, letter case not counted, as the game compares names.
class ListedClasses {
public:
    virtual ~ListedClasses() = default;

    struct Listing {
        QByteArray name; // as the list writes it
        QString list;    // the list's name: "Ammo"
    };
    virtual std::optional<Listing> find(QByteArrayView name) const = 0;
};

// Every fault of a parsed document, in the order of the text: what the reading found, and
// what needs the reference lists (null: not read yet, and then nothing about names is
// sure):
// - a base no block around declares before it: declared below (an error), listed but not
//   declared here (an error, mended by adding `class Base;` at the top of the block), or
//   neither in the document nor in the lists (an error, with the name meant when one is a
//   character away);
// - `class Name;` for a name no list has and the document does not define (a warning), or
//   that a list writes in another case (a warning naming that spelling).
// Bases where a block around may inherit members, or declare what could not be read, are
// left unmarked.
// Throws Cancelled when `cancellation` is asked for.
std::vector<ConfigFault> checkConfig(ParsedConfig& parsed, const ListedClasses* lists,
                                     const Cancellation& cancellation = {});
