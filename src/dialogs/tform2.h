#pragma once
// The Description window: the current video's description.

#include <QPlainTextEdit>
#include <QWidget>

#include <string>

class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();
    // Empties the text, then shows `description` (bytes as UTF-8).
    void ShowDescription(const std::string& description);

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;   // FormResize
};
