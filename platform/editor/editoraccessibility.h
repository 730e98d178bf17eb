#pragma once

class QsciScintilla;

// What the code editor offers assistive technology, paid for only while some is listening.
//
// The editor library's own accessible turns each caret move and each change of the text
// into a character offset counted from the start of the text: with the caret at the end
// of a 50 MB text every caret move, redraw and keystroke costs a fifth of a second. While
// no assistive technology is active, an attached editor has a plain accessible (its role,
// no text interface) and sends its owner change notices only before each insertion and
// deletion, the ones that carry no offset; when one becomes active, the library's
// accessible and its full notices come back, and go again when it leaves.
namespace EditorAccessibility {

// Puts the editor under this arrangement for its lifetime.
void attach(QsciScintilla* editor);

} // namespace EditorAccessibility
