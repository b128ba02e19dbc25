/*
 * Gives the custom playlist window its caption and its starting size.
 */
#include "lists/tform9.h"

TForm9::TForm9()
{
    setWindowTitle("Custom playlist");
    resize(588, 240);
}

