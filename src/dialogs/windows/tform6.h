#pragma once
// The Download window: what the current tab's downloader printed, its newest lines.

#include "dialogs/windows/memowindow.h"

#include <string>

class TForm6 : public TMemoWindow {
    Q_OBJECT
public:
    TForm6();
    void ShowLog(const std::string& log);   // empties the text, then adds the log
    void AddChunk(const std::string& chunk);   // one further line, line breaks inside kept
};
