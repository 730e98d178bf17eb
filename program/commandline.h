#pragma once

#include <QString>
#include <QStringList>

// The program's command line: kyvwendrake [OPTION] [FILE], or kyvwendrake --check
// [--lists FOLDER] FILE... It is read before the GUI starts, so that --help, --version and
// --check answer where there is no display.

struct CommandLine {
    enum class Action {
        Start,       // start the program; open `file` if there is one
        ShowHelp,    // print `output`, the usage, and exit with 0
        ShowVersion, // print `output`, the version, and exit with 0
        Refuse,      // print `output`, the fault and the usage, to standard error; exit 2
        Check,       // check `files` against the lists in `lists`, with no window
    };
    Action action = Action::Start;
    // The document to open after start-up, as an absolute path; empty when none is given.
    QString file;
    QString output;
    // For --check: the files as given, and the folder of the reference lists as given
    // (empty: the working directory, where the program reads them).
    QStringList files;
    QString lists;
};

// The exit status of a command line that names an unknown option or too many files.
inline constexpr int kUsageExitStatus = 2;

// The usage text that --help prints.
QString usageText();

// Reads the command line (arguments[0] is the program). A relative FILE is taken from the
// current working directory, the folder the program was started in.
CommandLine parseCommandLine(const QStringList& arguments);

// `name` as an absolute path, taken from the current folder. Its folder is resolved as the
// system resolves it (".." after a symbolic link leads out of the link's target); the
// file's own name stays, so that a link to a file is opened and saved through.
QString absoluteFilePath(const QString& name);

// The arguments of main() as texts, read as Qt reads them.
QStringList argumentsOf(int argc, const char* const* argv);

// Prints what a command line that does not start the program asks for, and returns the
// exit status.
int answerWithoutWindow(const CommandLine& commandLine);
