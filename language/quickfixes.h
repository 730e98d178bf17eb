#pragma once

#include "language/configfault.h"
#include "language/documentclasses.h"

#include <vector>

// The mends the checks offer for a place of the document: the faults with a sure mend whose
// marks touch the bytes [from, to] (a caret: from == to), then those that begin on the lines
// that range touches, each in the order of the text. The editing pane applies the first; the
// language server offers them all.
std::vector<const ConfigFault*> quickFixesFor(const std::vector<ConfigFault>& faults,
                                              qsizetype from, qsizetype to,
                                              const DocumentLines& lines);
