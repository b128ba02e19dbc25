/*
 * Passes each description through DisplayText with a length limit, then to ShowText, which leaves
 * the box untouched when the text is unchanged.
 */
#include "dialogs/windows/tform2.h"

#include "foundation/displaytext.h"
#include "foundation/windows/utf8text.h"

TForm2::TForm2() : TMemoWindow("Description", 740, 550)
{
    Memo1->setBackgroundRole(QPalette::Window);
    Memo1->viewport()->setBackgroundRole(QPalette::Window);
}

void TForm2::ShowDescription(const std::string& description)
{
    ShowText(Utf8(DisplayText(description, DescriptionDisplayLimit)));
}
