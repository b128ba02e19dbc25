/*
 * Sets the window's title and its starting position and size.
 */
#include "browser/tform11.h"

TForm11::TForm11()
{
    setWindowTitle("Closed tabs");
    setGeometry(268, 207, 343, 240);
}

void TForm11::AddClosedTab(const std::string&, const std::string&, bool)
{
}

void TForm11::ReopenClosedTab(int)
{
}
