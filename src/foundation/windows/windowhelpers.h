#pragma once
// Small things every window does: run a file dialog, bring a window to the front.

#include <string>

class QFileDialog;
class QWidget;

// Runs a file dialog; the chosen file as local bytes, empty when it was cancelled.
std::string ChosenFile(QFileDialog* dialog);

// Shows a window and brings it to the front.
void ShowAndRaise(QWidget* window);
