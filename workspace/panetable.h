#pragma once

#include <array>

// One row of the workspace window's fixed table of panes.
struct PaneRow {
    const char* control; // the pane's object name
    int tab;             // index in the tab strip
    const char* tabCaption;
    const char* dataFile;       // reference data file; nullptr for the editing pane
    const char* windowsCommand; // Windows menu item
    const char* windowsCaption;
    const char* searchCommand; // Search menu item; nullptr for the editing pane
    const char* searchCaption;
    const char* popupMenu; // the pane's pop-up menu
    const char* moveItem;  // "Move this window"
    const char* stopItem;  // "Stop moving this window"
};

inline constexpr int kPaneCount = 8;
inline constexpr int kEditingPaneTab = 7;

// The eight panes in tab order: seven reference panes, then the editing pane.
extern const std::array<PaneRow, kPaneCount> kPaneTable;

// Lookups; nullptr when nothing matches.
const PaneRow* paneByTab(int tab);
const PaneRow* paneByControl(const char* control);
