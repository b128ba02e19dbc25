#pragma once
// The program: its application object, its eleven windows and the event loop, until the
// main window closes or a close signal arrives. One runs per per-user directory.

class QWidget;

int RunProgram(int argc, char** argv);

// A later start asked for the running program: its main window comes up, out of the task
// bar if it was minimized, and takes the focus.
void RaiseForLaterStart(QWidget* window);
