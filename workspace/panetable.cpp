#include "workspace/panetable.h"

#include "program/listcatalogue.h"

#include <cstring>

// The reference panes' captions and files are the lists' own.
// clang-format off
const std::array<PaneRow, kPaneCount> kPaneTable = {{
    {"ammobox", 0, kReferenceLists[0].name, kReferenceLists[0].file, "Ammoclasses1", "Ammo classes", "Ammo1", "Ammo",
     "PopupMenu1", "Movethiswindow2", "Stopmovingthiswindow2"},
    {"weaponbox", 1, kReferenceLists[1].name, kReferenceLists[1].file, "WeaponClasses1", "Weapon Classes", "Weapons1", "Weapons",
     "PopupMenu2", "Movethiswindow3", "Stopmovingthiswindow3"},
    {"highbox", 2, kReferenceLists[2].name, kReferenceLists[2].file, "Highvehicleclasses1", "High vehicle classes", "findhigh", "High",
     "PopupMenu3", "Movethiswindow4", "Stopmovingthiswindow4"},
    {"landbox", 3, kReferenceLists[3].name, kReferenceLists[3].file, "Landvehicleclasses1", "Land vehicle classes", "findland", "Land",
     "PopupMenu4", "Movethiswindow5", "Stopmovingthiswindow5"},
    {"airbox", 4, kReferenceLists[4].name, kReferenceLists[4].file, "AirClasses1", "Air vehicle Classes", "findair", "Air",
     "PopupMenu5", "Movethiswindow6", "Stopmovingthiswindow6"},
    {"seabox", 5, kReferenceLists[5].name, kReferenceLists[5].file, "Seaclasses1", "Sea vehicle classes", "findsea", "Sea",
     "PopupMenu6", "Movethiswindow7", "Stopmovingthiswindow7"},
    {"miscbox", 6, kReferenceLists[6].name, kReferenceLists[6].file, "MiscobjectsClasses1", "Misc objects Classes", "findmisc", "Misc",
     "popupmenu7", "Movethiswindow1", "Stopmovingthiswindow1"},
    {"editingtext", 7, "Editing Window", nullptr, "EditingWindow1", "Editing Window", nullptr, nullptr,
     "editingtextpopup", "Movethewindow1", "Stopmovingthewindow1"},
}};
// clang-format on

const PaneRow* paneByTab(int tab) {
    return (tab >= 0 && tab < kPaneCount) ? &kPaneTable[tab] : nullptr;
}

const PaneRow* paneByControl(const char* control) {
    for (const PaneRow& row : kPaneTable)
        if (std::strcmp(row.control, control) == 0)
            return &row;
    return nullptr;
}
