#pragma once
// A window that is one read-only text box with both scroll bars, filling the window.

#include <QPlainTextEdit>
#include <QWidget>

class TMemoWindow : public QWidget {
    Q_OBJECT
public:
    TMemoWindow(const char* caption, int width, int height);

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;   // FormResize: the text box fills the window
};
