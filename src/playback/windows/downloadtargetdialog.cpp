/*
 * Sets up a save dialog and checks the chosen path on accept, before the base class can close it.
 */
#include "playback/windows/downloadtargetdialog.h"

#include "foundation/windows/messagebox.h"
#include "playback/downloadtarget.h"

TDownloadTargetDialog::TDownloadTargetDialog(QWidget* parent) : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setViewMode(QFileDialog::Detail);
    setSizeGripEnabled(true);
}

void TDownloadTargetDialog::accept()
{
    const QStringList files = selectedFiles();
    // A folder is left to the dialog, which opens it.
    const QString file = files.isEmpty() ? QString() : files.constFirst();
    // encodeName gives the path in the file system's encoding, as bytes for the check. An empty
    // selection goes on to the base class.
    if (!file.isEmpty() && !QFileInfo(file).isDir() && !IsFileInExistingFolder(QFile::encodeName(file).toStdString())) {
        ShowMessage(this, MissingFolderMessage);
        return;
    }
    QFileDialog::accept();
}
