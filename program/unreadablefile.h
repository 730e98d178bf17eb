#pragma once

#include <QString>

// Why a file that could not be read cannot be, as a command-line tool says it: "no such
// file", "a folder, not a file", "not a file" (a device, a pipe or a socket) or "permission
// denied"; empty when the file itself shows no reason.
QString whyUnreadable(const QString& path);
