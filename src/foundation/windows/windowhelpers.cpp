#include "foundation/windows/windowhelpers.h"

#include <QFile>
#include <QFileDialog>

std::string ChosenFile(QFileDialog* dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return QFile::encodeName(dialog->selectedFiles().constFirst()).toStdString();
}

void ShowAndRaise(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
