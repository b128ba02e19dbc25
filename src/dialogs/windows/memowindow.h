#pragma once
// A window that is one read-only text box with both scroll bars, filling the window.

#include <QPlainTextEdit>
#include <QWidget>

#include <optional>

class TMemoWindow : public QWidget {
    Q_OBJECT
public:
    TMemoWindow(const char* caption, int width, int height);

    QPlainTextEdit* Memo1 = nullptr;

protected:
    // Empties the box and shows `text` from its top. The same text again changes nothing, so
    // a redraw keeps the reader's place.
    void ShowText(const QString& text);
    // One further line at the end (line breaks inside kept).
    void AddLine(const QString& text);
    void resizeEvent(QResizeEvent* event) override;   // FormResize: the text box fills the window

private:
    std::optional<QString> Shown;   // what ShowText put there, while nothing was added since
};
