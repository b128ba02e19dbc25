#include "foundation/windows/windowhelpers.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

// The window's client area centred over the anchor's; both get alike frames from the window
// manager, so the frames are centred too. The anchor's frame is the room the window's frame
// is given on the screen, the title bar first.
QPoint CentredOver(const QWidget* anchor, QSize size)
{
    const QRect over = anchor->geometry();
    QRect placed(QPoint(), size);
    placed.moveCenter(over.center());
    if (const QScreen* screen = anchor->screen()) {
        const QRect frame = anchor->frameGeometry();
        const QRect room = screen->availableGeometry().marginsRemoved(
            QMargins(over.left() - frame.left(), over.top() - frame.top(), frame.right() - over.right(),
                     frame.bottom() - over.bottom()));
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveTop(std::max(placed.top(), room.top()));
    }
    return placed.topLeft();
}

// Sees the window's first show, which comes before the window is mapped, so it opens where
// it is placed; then goes.
class TFirstShowPlacer : public QObject {
public:
    TFirstShowPlacer(QWidget* window, const QWidget* anchor) : QObject(window), Anchor(anchor) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (Anchor)
            window->setGeometry(QRect(CentredOver(Anchor, window->size()), window->size()));
        window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QPointer<const QWidget> Anchor;
};

} // namespace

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

void PlaceOverOnFirstShow(QWidget* window, const QWidget* anchor)
{
    if (window && window != anchor)
        window->installEventFilter(new TFirstShowPlacer(window, anchor));
}
