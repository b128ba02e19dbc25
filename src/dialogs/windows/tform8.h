#pragma once
// The Open link window: a pasted watch code or link opens in a new tab.

#include "foundation/records.h"

#include <QWidget>

class QLabel;
class QLineEdit;

class TForm8 : public QWidget {
    Q_OBJECT
public:
    TForm8();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;

    // A carriage return or line feed opens the text in a new tab; every key still reaches
    // the edit box, and the window stays open with its text, selected.
    void Edit1KeyPress(char key);

signals:
    // The text's video or search page is to open in a new tab.
    void LinkChosen(const TListEntry& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
