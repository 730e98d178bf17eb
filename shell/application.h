#pragma once

#include <QString>

class TKYVProgram;
class TForm1;
class TForm2;
class TForm5;

inline constexpr char kApplicationTitle[] = "KYV Wendrake";

// The program's four windows, created once at start-up and kept for the whole run.
extern TKYVProgram* KYVProgram; // workspace window, the main window
extern TForm1* Form1;           // About window
extern TForm2* Form2;           // Help window
extern TForm5* Form5;           // Preferences window

// Sorrelby/Helpfile.hlp in the user's documents folder, handed to the desktop on F1.
QString helpFilePath();

// Names the application and sets its help file.
void initialiseApplication();

// Creates the four windows in order, each running its creation handler (a failure there
// is shown in the error box and the window is created regardless), and shows the
// workspace window.
void createWindowSet();

// Starts the program once its command line is read: names the application, creates the
// window set and then, when `file` is not empty, opens that file as File, Open does. A
// file that cannot be opened is named in the error box, and the start document stays.
void startProgram(const QString& file);

// Destroys the window set (the end of the program, or of a test).
void destroyWindowSet();
