#pragma once
// Small things every window does: run a file dialog, bring a window to the front, open a
// window over the one it belongs to.

#include <string>

class QFileDialog;
class QWidget;

// Runs a file dialog; the chosen file as local bytes, empty when it was cancelled.
std::string ChosenFile(QFileDialog* dialog);

// Shows a window and brings it to the front.
void ShowAndRaise(QWidget* window);

// However it comes to be shown, the window opens centred over `anchor` the first time (kept
// on the anchor's screen) and where the user left it every time after.
void PlaceOverOnFirstShow(QWidget* window, const QWidget* anchor);
