/*
 * Hands the text to MessageBoxHook when one is set, else blocks in a warning box.
 */
#include "foundation/windows/messagebox.h"

#include <QMessageBox>

std::function<void(QWidget*, const QString&)> MessageBoxHook;

void ShowMessage(QWidget* parent, const QString& text)
{
    if (MessageBoxHook) {
        MessageBoxHook(parent, text);
        return;
    }
    QMessageBox::warning(parent, {}, text, QMessageBox::Ok);
}
