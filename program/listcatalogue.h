#pragma once

#include <QStringList>
#include <array>

// The seven reference lists of the game's classes, in the order of their panes: each list's
// name, which is also its tab's caption and what messages call it ("the Ammo list"), and the
// file it is read from in the lists' folder. The workspace window's pane table, the command
// line's check and the language server all read the lists by this one table.
struct ReferenceList {
    const char* name;
    const char* file;
};

inline constexpr std::array<ReferenceList, 7> kReferenceLists{{
    {"Ammo", "ammos.kyv"},
    {"Weapons", "weps.kyv"},
    {"High", "highs.kyv"},
    {"Land", "lands.kyv"},
    {"Air", "airs.kyv"},
    {"Sea", "ships.kyv"},
    {"Misc", "miscs.kyv"},
}};

// The lists' names ("Ammo", ...) and files ("ammos.kyv", ...), in the order of the panes.
QStringList referenceListNames();
QStringList referenceListFiles();
