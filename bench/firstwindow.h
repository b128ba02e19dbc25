#pragma once
// An X server of the bench's own (Xvfb) and a watch on it for a program's first window: the
// time from starting the program to its window mapped, and to its first picture on the screen
// (seen by reading a row of the window back from the server until it shows the window's
// controls). The same watch for every program, so that their figures compare.

#include "childprocess.h"

#include <chrono>
#include <string>

struct xcb_connection_t;

class TVirtualScreen {
public:
    TVirtualScreen();
    ~TVirtualScreen();
    TVirtualScreen(const TVirtualScreen&) = delete;
    TVirtualScreen& operator=(const TVirtualScreen&) = delete;

    // Empty when the server runs.
    const std::string& Failure() const { return StartFailure; }
    // ":N", for DISPLAY.
    const std::string& Display() const { return Name; }

    struct TFirstWindow {
        std::string Failure;   // empty when a window was shown
        double Mapped = 0;     // milliseconds from the start
        double Drawn = 0;
    };
    // Starts `program` on this screen, waits for its first top-level window and its first
    // picture (row `row` of the window holding at least three colours), then ends the program.
    TFirstWindow TimeFirstWindow(const std::string& program, TChildProcess::TOptions options, int row,
                                 std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    std::string StartFailure;
    std::string Name;
    TChildProcess Server;
    xcb_connection_t* Connection = nullptr;
    unsigned Root = 0;
};
