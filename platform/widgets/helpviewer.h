#pragma once

#include <QString>

// Asks the desktop to show a help file. Throws Failure("Cannot open help file <path>")
// when the file does not exist or the desktop cannot show it.
void showHelpFile(const QString& path);
