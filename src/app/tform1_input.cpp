// Keys, the mouse wheel and mouse buttons of the main window: the window sees keys before the
// focused control, so its shortcuts work whatever has the focus.

#include "app/tform1.h"
#include "browser/windows/buttontablist/tbuttontablist.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // The first four reach the focused control too, as they always did; the browser keys
    // added beside them are the window's alone (Control+D would also delete in a text box).
    if (control) {
        switch (key) {
        case Qt::Key_W:
            if (TabCount() > 0)
                CloseTab(CurrentTab());
            return false;
        case Qt::Key_T:
            if (shift) {
                emit ReopenClosedTabRequested();
                return true;
            }
            NewTab(false, true);
            return false;
        case Qt::Key_Z:
            emit ReopenClosedTabRequested();
            return false;
        case Qt::Key_R:
            Refresh();
            return false;
        case Qt::Key_L:
            FocusAddress();
            return true;
        case Qt::Key_D:
            Button15->click();   // nothing while "B+" is disabled
            return true;
        case Qt::Key_Q:
            close();
            return true;
        case Qt::Key_Tab:
            SelectNeighbourTab(shift ? -1 : +1);
            return true;
        case Qt::Key_Backtab:   // Shift+Tab, as some keyboards report it
            SelectNeighbourTab(-1);
            return true;
        case Qt::Key_PageDown:
            SelectNeighbourTab(+1);
            return true;
        case Qt::Key_PageUp:
            SelectNeighbourTab(-1);
            return true;
        default:
            break;
        }
    }
    if (modifiers.testFlag(Qt::AltModifier) && !control && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        (key == Qt::Key_Left ? Button12 : Button13)->click();   // nothing without a step to go to
        return true;
    }
    if (key == Qt::Key_F5) {
        Refresh();
        return true;
    }

    if (!ScrollBar1->isVisible())
        return false;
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
    return false;
}

void TForm1::FocusAddress()
{
    if (!CurrentPage())
        return;
    // The search box where there is one; on a watch page (or while a page loads) the address.
    QLineEdit* box = search->isVisible() ? search : Edit2;
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
}

void TForm1::SelectNeighbourTab(int delta)
{
    const int count = TabCount();
    if (count < 2)
        return;
    const int next = ((CurrentTab() + delta) % count + count) % count;   // round the ends
    tabs->SetTabIndex(next);
    tabs->RevealTab(next);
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

bool TForm1::IsOwnWidget(QObject* object) const
{
    const QWidget* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->window() == this;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A key press the receiver ignores travels on to its parents as the same event; one that
    // moved the focus or hid the focused control would be handled there a second time. So the
    // press handled last is remembered until a new key comes (each press is preceded by its
    // shortcut check) or a key is released; a new press may reuse the old one's address.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease)
        KeyPressHandled = nullptr;

    if (event->type() == QEvent::Wheel && IsWheelTarget(watched)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }

    // The mouse's back and forward buttons, wherever the pointer is in the window.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
        || event->type() == QEvent::MouseButtonDblClick) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if ((button == Qt::BackButton || button == Qt::ForwardButton) && IsOwnWidget(watched)) {
            if (event->type() == QEvent::MouseButtonPress)
                (button == Qt::BackButton ? Button12 : Button13)->click();
            return true;
        }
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

    // Keys reach the window first, then the focused control as usual, unless the window
    // keeps them.
    if (event->type() == QEvent::KeyPress && event != KeyPressHandled && IsOwnWidget(watched)) {
        const QKeyEvent* key = static_cast<QKeyEvent*>(event);
        const bool kept = FormKeyDown(key->key(), key->modifiers());
        KeyPressHandled = event;
        return kept;
    }
    return false;
}
