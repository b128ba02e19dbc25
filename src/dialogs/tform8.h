#pragma once
// The Open link window.

#include <QWidget>

class TForm8 : public QWidget {
    Q_OBJECT
public:
    TForm8();
};
