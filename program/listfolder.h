#pragma once

#include "language/classindex.h"
#include "language/listsnapshot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The seven reference lists read from the files of one folder (ammos.kyv, weps.kyv, ...),
// each as its pane shows it, for the checks of a run with no window.
struct ListFolder {
    // Nothing when the folder is not there or holds none of the lists.
    std::optional<ListSnapshot> lists;
    // What the user is told on standard error, a line each: why there are no lists, or a
    // list that is missing or cannot be read.
    QStringList messages;
    // A list is there but could not be read.
    bool unreadable = false;
    // The lists' names ("Ammo", ...) and their entries, null where a list is missing or
    // could not be read, in the order of the panes: what a class index takes.
    QStringList names;
    ClassIndex::Lists entries;
    // The paths of the lists' files, there or not, for a watcher.
    QStringList files;
};

// Reads the lists in `folder`, which the messages name as it is written.
ListFolder readListFolder(const QString& folder);

// The text a reference pane shows for a list file's bytes: RTF as the reader tells it, or
// as the built document gives it where only the build can tell; anything else decoded as
// plain text, line ends as "\n". Building a document needs no QGuiApplication: the builder
// asks nothing of fonts, screens or layout.
QString listText(const QByteArray& bytes);

// Where the lists are read when no folder is named, as the launcher has the program read
// them: the user's data folder ($XDG_DATA_HOME/kyvwendrake) when it holds any of the lists,
// else the installed lists in `installed`, else the working directory.
QString defaultListsFolder(const QString& installed);
