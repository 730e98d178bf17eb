#pragma once

#include "language/classindex.h"
#include "language/textpieces.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// What the document, the files it includes and the reference lists tell of a class name:
// the tip shown where the mouse rests on it, and where its definition is. Names compare as
// the game compares them, letter case not counted. The editing pane and the language server
// both ask here and show what they are given.
namespace LookUp {

// The class name around byte `position` of the text, empty where there is none.
QByteArray nameAt(const TextPieces& text, qsizetype position);

// Each place that declares `name`, a line each: the document's heads ("this document, line
// 12: class MyBullet : BulletBase"), then the included files' ("cfgAmmo.hpp, line 3: class
// ShellBase {};"), then the lists' entries ("BulletBase : AmmoBase - small arms  (Ammo)").
// Empty when none does.
QString tipOf(const ClassIndex& index, QByteArrayView name);

// A place where a class is defined or declared.
struct Place {
    enum class Where {
        Document, // `position` and `length` in the document's text
        Included, // `path`, `file` as the #include writes it, `line` and `column`
        List,     // `list` and its `entry`
    };
    Where where = Where::Document;
    bool defined = false; // with a block (a list's entry is a class of the game: defined)
    qsizetype position = 0;
    qsizetype length = 0;
    QString path;
    QString file;
    int line = 0;   // from 1
    int column = 0; // in bytes of the line
    int list = 0;
    ListEntry entry;
};

// Where `name` is: the places in the order a look-up goes to them: the classes the document
// defines, those its included files define, the lists' entries, then the declarations
// (`class Name;`) of the document and of its included files.
std::vector<Place> placesOf(const ClassIndex& index, QByteArrayView name);

// What a host can go to: every place, or only places in files (a list's entry has none).
enum class Reach { Everywhere, Files };

// The places of placesOf that a look-up goes to, of those the host can reach: those of the
// first kind it has.
std::vector<Place> definitionOf(const ClassIndex& index, QByteArrayView name,
                                Reach reach = Reach::Everywhere);

} // namespace LookUp
