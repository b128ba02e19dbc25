#pragma once
// The program's windows, created once (those the first loads reach at start, the others once
// the main window has been drawn), connected to each other, and kept for the run.

#include "lists/subscriptions.h"

class QIcon;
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
class TForm12;

class TWindows {
public:
    // Creates the main window, loads the settings, and creates the windows the first loads
    // may speak to at once (History, Description, List, Download log); the others (the list
    // windows load their files) and the main window's result slots follow once the main
    // window has been drawn, or with CreateRemaining. Each window's signals are connected to
    // the others as it comes.
    TWindows();
    // The main window's close runs first (workers and processes end, the session and the
    // playlist are written), then the windows go in reverse order.
    ~TWindows();
    TWindows(const TWindows&) = delete;
    TWindows& operator=(const TWindows&) = delete;

    // The subscribed channels: the Subscriptions window shows and changes them, the main
    // window reads them for What's new.
    TSubscriptionList Subscriptions;
    // Creates what is not made yet (once; also done once the main window has been drawn).
    void CreateRemaining();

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
    TForm12* Form12 = nullptr;  // Subscriptions

private:
    void ConnectResultsWindows();
    void Connect();
};

// The program's icon, in the sizes it is drawn at.
QIcon ProgramIcon();
