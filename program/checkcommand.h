#pragma once

#include <QString>
#include <QStringList>

// kyvwendrake --check [--lists FOLDER] FILE...: each file read as the editor reads it, with
// the files it includes, checked against the reference lists in FOLDER (empty: the working
// directory, where the program reads them), with no window and no display. Each fault goes
// to standard output as compilers print theirs, in the order of the text:
//     FILE:LINE:COLUMN: error: MESSAGE
//     FILE:LINE:COLUMN: warning: MESSAGE
// with FILE as given, lines and columns from 1, columns in characters. What keeps a file
// from being checked goes to standard error ("kyvwendrake: ..."), and the other files are
// checked all the same.

// The exit statuses: no file has an error (warnings allowed); a file has an error; a file
// or a list could not be read, the lists folder holds no list, or the output could not be
// written.
inline constexpr int kCheckPassed = 0;
inline constexpr int kCheckFoundErrors = 1;
inline constexpr int kCheckFailed = 2;

// Runs the check and returns the exit status.
int runCheck(const QStringList& files, const QString& listsFolder);
