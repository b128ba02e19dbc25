#pragma once
// The Download window: what the current tab's downloader printed.

#include <QPlainTextEdit>
#include <QWidget>

#include <string>

class TForm6 : public QWidget {
    Q_OBJECT
public:
    TForm6();
    void ShowLog(const std::string& log);   // empties the text, then adds the log

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;   // FormResize
};
