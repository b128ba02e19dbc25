/*
 * Declares a window whose two controls are public and created by its constructor.
 */
#pragma once
// The About window.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class TForm7 : public QWidget {
    Q_OBJECT
public:
    TForm7();

    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
};
