#pragma once
// The download target dialog: a save dialog that accepts only a file in a folder that exists
// (Qt's own dialog would accept any typed path).

#include <QFileDialog>

class TDownloadTargetDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TDownloadTargetDialog(QWidget* parent);

    // A file whose folder does not exist is refused with a message; the dialog stays open.
    void accept() override;
};
