/*
 * Gives the History window its caption and its starting size.
 */
#include "lists/tform10.h"

TForm10::TForm10()
{
    setWindowTitle("History");
    resize(433, 240);
}

void TForm10::AddVisit(const TVisit&)
{
}
