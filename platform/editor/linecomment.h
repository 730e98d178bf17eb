#pragma once

class QsciScintilla;

// Toggle Comment in a code editor: "// " goes before each line of the selection (the
// caret's line when nothing is selected), at the least indentation among the lines that are
// not blank, or, when every such line begins with "//" already, the "//" and one space
// after it come away. The lines are changed in one piece, one step of undo, and the
// selection keeps its place in the text. A read-only editor is left as it is.
void toggleLineComment(QsciScintilla* editor);
