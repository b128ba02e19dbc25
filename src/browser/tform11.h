#pragma once
// The Closed tabs window: finished pages of closed tabs, newest first.

#include <QWidget>

#include <string>

class TForm11 : public QWidget {
    Q_OBJECT
public:
    TForm11();
    void AddClosedTab(const std::string& title, const std::string& link, bool isVideo);
    void ReopenClosedTab(int row);
};
