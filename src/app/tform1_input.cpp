// Keys, the mouse wheel and mouse buttons of the main window: the window sees keys before the
// focused control, so its shortcuts work whatever has the focus.

#include "app/tform1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

void TForm1::FormKeyDown(int key, bool control)
{
    if (control) {
        switch (key) {
        case Qt::Key_W:
            if (TabCount() > 0)
                CloseTab(CurrentTab());
            return;
        case Qt::Key_T:
            NewTab(false, true);
            return;
        case Qt::Key_Z:
            emit ReopenClosedTabRequested();
            return;
        case Qt::Key_R:
            Refresh();
            return;
        default:
            break;
        }
    }
    if (!ScrollBar1->isVisible())
        return;
    switch (key) {
    case Qt::Key_End:
        ScrollBar1->setValue(ScrollBar1->maximum());
        break;
    case Qt::Key_Home:
        ScrollBar1->setValue(0);
        break;
    case Qt::Key_PageDown:
        ScrollBar1->setValue(ScrollBar1->value() + VisibleRows);
        break;
    case Qt::Key_PageUp:
        ScrollBar1->setValue(ScrollBar1->value() - VisibleRows);
        break;
    case Qt::Key_Down:
        ScrollBar1->setValue(ScrollBar1->value() + 1);
        break;
    case Qt::Key_Up:
        ScrollBar1->setValue(ScrollBar1->value() - 1);
        break;
    default:
        break;
    }
}

void TForm1::FormMouseWheel(int steps)
{
    if (TabCount() > 0 && ScrollBar1->isVisible())
        ScrollBar1->setValue(ScrollBar1->value() + steps);
}

void TForm1::FormMouseUp()
{
    PressedSlot = -1;
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    // One result row per notch.
    WheelRemainder += event->angleDelta().y();
    const int notches = WheelRemainder / 120;
    WheelRemainder -= notches * 120;
    if (notches != 0)
        FormMouseWheel(-notches);
    event->accept();
}

bool TForm1::IsWheelTarget(QObject* watched) const
{
    if (watched == ScrollBar1)
        return true;
    for (int k = 0; k < SlotCount; ++k)
        if (watched == infoimg[size_t(k)] || (infotext[size_t(k)] && watched == infotext[size_t(k)]->viewport()))
            return true;
    return false;
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp();
    QWidget::mouseReleaseEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && IsWheelTarget(watched)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    for (int k = 0; k < SlotCount; ++k) {
        if (watched != infoimg[size_t(k)])
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            infoimg_mousedown(k, static_cast<QMouseEvent*>(event)->button());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
            infoimg_mouseup(k, mouse->button(), mouse->position().toPoint());
            return true;
        }
        return false;
    }

    // Keys reach the window first, then the focused control as usual. A key that the
    // control ignores travels up to the window again, so only its first receiver counts.
    if (event->type() == QEvent::KeyPress) {
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != this)
            first = this;
        if (watched == first) {
            const QKeyEvent* key = static_cast<QKeyEvent*>(event);
            FormKeyDown(key->key(), key->modifiers().testFlag(Qt::ControlModifier));
        }
    }
    return false;
}
