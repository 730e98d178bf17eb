// File menu: New, Open, Save, Save As and Exit.

#include "workspace/sorrelby.h"

void TKYVProgram::New1Click() {}

void TKYVProgram::Open1Click() {}

void TKYVProgram::Save1Click() {}

void TKYVProgram::SaveAs1Click() {}

void TKYVProgram::Exit2Click() {}
