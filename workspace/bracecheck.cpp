// Tools, "Check for {} errors": counts the braces of the document.

#include "workspace/sorrelby.h"

void TKYVProgram::Checkinclasses1Click() {}
