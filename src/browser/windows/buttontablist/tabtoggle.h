#pragma once
// A tab of the strip: a toggle button (pressed = selected) that a middle click closes, and
// that assistive technology reads as a page tab named by its caption, selected when pressed.

#include <QPushButton>

#include <functional>

class TTabToggle : public QPushButton {
public:
    explicit TTabToggle(QWidget* parent);

    // A middle button pressed and released over the tab.
    std::function<void()> OnMiddleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool MiddlePressed = false;
};
