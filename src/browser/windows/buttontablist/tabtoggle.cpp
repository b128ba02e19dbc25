/*
 * Middle presses are kept from QPushButton, so they neither press nor toggle the tab; a flag set
 * on the press and checked on the release makes the click. An accessibility factory gives each tab
 * an interface that reads the checked state as selection and acts through click().
 */
#include "browser/windows/buttontablist/tabtoggle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// A checkable push button would be announced as a check box; a tab is a page tab whose
// pressed state is its selection.
class TTabToggleAccessible : public QAccessibleWidget {
public:
    explicit TTabToggleAccessible(TTabToggle* toggle) : QAccessibleWidget(toggle, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = Toggle()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && Toggle()->isEnabled())
            Toggle()->click();
    }

private:
    TTabToggle* Toggle() const { return static_cast<TTabToggle*>(widget()); }
};

QAccessibleInterface* TabToggleAccessible(const QString&, QObject* object)
{
    // Qt asks the factory about other objects too; null leaves them to the remaining factories.
    if (auto* toggle = dynamic_cast<TTabToggle*>(object))
        return new TTabToggleAccessible(toggle);
    return nullptr;
}

} // namespace

TTabToggle::TTabToggle(QWidget* parent) : QPushButton(parent)
{
    // A static initializer runs once, so the factory is installed with the first tab only.
    [[maybe_unused]] static const bool factoryInstalled = (QAccessible::installFactory(&TabToggleAccessible), true);
    setCheckable(true);
}

void TTabToggle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    MiddlePressed = true;
    event->accept();
}

void TTabToggle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The tab that took the press also gets the release when the pointer has left it, hence the
    // position check.
    const bool clicked = MiddlePressed && rect().contains(event->position().toPoint());
    MiddlePressed = false;
    if (clicked && OnMiddleClick)
        OnMiddleClick();
}
