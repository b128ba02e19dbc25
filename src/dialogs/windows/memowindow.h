#pragma once
// A window that is one read-only text box with both scroll bars, filling the window.

#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <optional>

class TMemoWindow : public QWidget {
    Q_OBJECT
public:
    TMemoWindow(const char* caption, int width, int height);

    QPlainTextEdit* Memo1 = nullptr;

protected:
    // Empties the box and shows `text` from its top. The same text again changes nothing, so
    // a redraw keeps the reader's place. What AddLine has not added yet is dropped.
    void ShowText(const QString& text);
    // One further line at the end (line breaks inside kept); after a text that ends with a line
    // break, or for one that begins with one, that break is the new line. It is added over the
    // next turns of the event loop, in pieces small enough for the box to take in at once.
    void AddLine(const QString& text);
    void resizeEvent(QResizeEvent* event) override;   // FormResize: the text box fills the window

private:
    struct TPiece {
        QString Text;
        bool StartsLine = false;
        int Lines = 0;   // line breaks in Text
    };
    void AddPendingPieces();

    std::optional<QString> Shown;   // what ShowText put there, while nothing was added since
    std::deque<TPiece> Pending;     // what AddLine has still to add, oldest first
    int PendingLines = 0;
    QTimer PieceTimer;
};
