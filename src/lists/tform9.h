#pragma once
// The Custom playlist window.

#include <QWidget>

class TForm9 : public QWidget {
    Q_OBJECT
public:
    TForm9();
};
