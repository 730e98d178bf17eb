#pragma once

#include <QString>
#include <QStringList>

// The language server's command line: kyvwendrake-ls [--lists FOLDER] [--stdio]. The
// server speaks on its standard input and output, the only way it speaks; --stdio, which
// some clients add, says so and changes nothing.
struct ServerCommandLine {
    enum class Action {
        Serve,       // speak the protocol
        ShowHelp,    // print `output`, the usage, and exit with 0
        ShowVersion, // print `output`, the version, and exit with 0
        Refuse,      // print `output`, the fault and the usage, to standard error; exit 2
    };
    Action action = Action::Serve;
    QString output;
    QString lists; // the folder of the reference lists as given; empty: none given
};

// The usage text that --help prints.
QString serverUsageText();

// Reads the command line (arguments[0] is the program).
ServerCommandLine parseServerCommandLine(const QStringList& arguments);
