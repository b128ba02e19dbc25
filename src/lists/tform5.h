#pragma once
// The List window: the members of the current tab's list, with the current video selected.

#include "foundation/records.h"

#include <QListWidget>
#include <QWidget>

class TForm5 : public QWidget {
    Q_OBJECT
public:
    TForm5();
    // Lists the page's members, sets its ListPos, selects that line and sets the caption.
    void FillListWindow(TTabPage& page);

    QListWidget* ListBox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;   // FormResize
};
