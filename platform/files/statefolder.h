#pragma once

#include <QString>

// The program's own state folder: $XDG_STATE_HOME/kyvwendrake, $XDG_STATE_HOME defaulting
// to ~/.local/state (the XDG base directories allow only an absolute path there). It holds
// the recovery copies and the list of recent files.
QString programStateFolder();
