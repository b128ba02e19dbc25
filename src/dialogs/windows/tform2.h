#pragma once
// The Description window: the current video's description.

#include "dialogs/windows/memowindow.h"

#include <string>

class TForm2 : public TMemoWindow {
    Q_OBJECT
public:
    TForm2();
    // Empties the text, then shows `description` (bytes as UTF-8).
    void ShowDescription(const std::string& description);
};
