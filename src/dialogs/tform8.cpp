/*
 * Sets only a title and a starting size; no controls are created.
 */
#include "dialogs/tform8.h"

TForm8::TForm8()
{
    setWindowTitle("Open YT link");
    resize(433, 43);
}

