#pragma once
// The program's eleven windows, created once at start in this order and kept for the run.

#include <string>

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;

struct TWindows {
    TForm1* Form1 = nullptr;    // main window
    TForm2* Form2 = nullptr;    // Description
    TForm3* Form3 = nullptr;    // Prefs
    TForm4* Form4 = nullptr;    // Bookmarks
    TForm5* Form5 = nullptr;    // List
    TForm6* Form6 = nullptr;    // Download log
    TForm7* Form7 = nullptr;    // About
    TForm8* Form8 = nullptr;    // Open link
    TForm9* Form9 = nullptr;    // Custom playlist
    TForm10* Form10 = nullptr;  // History
    TForm11* Form11 = nullptr;  // Closed tabs
};

TWindows& Windows();

// Creates the windows in their fixed order (the main window first) and registers the six
// that the Prefs window hides and restores. Destroys them in reverse order.
void CreateWindows();
void DestroyWindows();

// The program's icon, in the sizes it is drawn at.
class QIcon;
QIcon ProgramIcon();

// Runs a file dialog; the chosen file as local bytes, empty when it was cancelled.
class QFileDialog;
std::string ChosenFile(QFileDialog* dialog);

// Shows a window and brings it to the front.
class QWidget;
void ShowAndRaise(QWidget* window);
