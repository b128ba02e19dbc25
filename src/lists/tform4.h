#pragma once
// The Bookmarks window.

#include <QWidget>

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4();
};
