#pragma once
// The History window: every completed load is recorded here.

#include <QWidget>

#include "loading/loadworkers.h"

class TForm10 : public QWidget {
    Q_OBJECT
public:
    TForm10();
    // A completed load's visit, handed over in completion order.
    void AddVisit(const TVisit& visit);
};
