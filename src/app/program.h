#pragma once
// The program: its application object, its eleven windows and the event loop, until the
// main window closes.

int RunProgram(int argc, char** argv);
