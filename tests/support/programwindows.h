#pragma once
// The program's windows for tests and benchmarks, created and destroyed as the program does;
// one set at a time.

#include "app/windows.h"

TWindows& Windows();   // the set made by the last CreateWindows
void CreateWindows();
void DestroyWindows();   // the main window's close, then the windows go
