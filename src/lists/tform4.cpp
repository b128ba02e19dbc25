/*
 * Gives the Bookmarks window its caption and its starting size.
 */
#include "lists/tform4.h"

TForm4::TForm4()
{
    setWindowTitle("Bookmarks");
    resize(389, 262);
}

