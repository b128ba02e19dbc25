#pragma once
// The main window's tab strip: one toggle button per tab (pressed = selected), each as wide
// as its caption, a close button on each tab, and a scroll bar below that picks the first
// visible tab when they do not all fit. Closing (by the close button or a middle click on the
// tab) is only reported; the owner removes the tab.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;
class TTabToggle;

// Tab captions (UTF-8), each with the tooltip its tab shows (empty: none). A tooltip is given
// with its caption, so a new caption never keeps the tooltip that explained the old one.
// Every change, a rename included, raises OnChange.
class TTabCaptions {
public:
    TTabCaptions() = default;
    TTabCaptions(const TTabCaptions&) = delete;
    TTabCaptions& operator=(const TTabCaptions&) = delete;

    void Add(std::string caption, std::string toolTip = {});
    void Insert(int index, std::string caption, std::string toolTip = {});
    void Delete(int index);
    void Set(int index, std::string caption, std::string toolTip = {});
    void Clear();
    void Assign(std::vector<std::string> captions);   // one change event for the whole list; no tooltips

    int Count() const { return int(Items.size()); }
    const std::string& operator[](int index) const { return Items.at(size_t(index)); }
    const std::string& ToolTip(int index) const { return ToolTips.at(size_t(index)); }
    const std::vector<std::string>& All() const { return Items; }

    std::function<void()> OnChange;

private:
    void Changed();

    std::vector<std::string> Items;
    std::vector<std::string> ToolTips;   // one per caption
};

// No Q_OBJECT: the strip has no signals or slots of its own and overrides nothing of QObject;
// it reports through the two callbacks.
class TButtonTabList : public QObject {
public:
    using TNotifyEvent = std::function<void(TButtonTabList* sender)>;

    static constexpr int ToggleHeight = 25;
    static constexpr int ScrollBarHeight = 17;
    static constexpr int CloseButtonSize = 12;

    // The buttons, the scroll bar and the timer are created on the host, which owns them.
    explicit TButtonTabList(QWidget* host);
    ~TButtonTabList() override;

    TNotifyEvent OnChange;          // after every arrangement, tab-index change and tab click
    TNotifyEvent OnCloseBtnClick;   // a tab's close button or middle click; see ClosedTab

    TTabCaptions& Tabs() { return FTabs; }
    const TTabCaptions& Tabs() const { return FTabs; }
    int TabIndex() const { return FTabIndex; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    bool Enabled() const { return FEnabled; }
    int ClosedTab() const { return FClosedTab; }
    int ScrollMin() const { return GetScrollMin(); }
    int ScrollMax() const { return GetScrollMax(); }
    int ChangeKind() const { return FChangeKind; }
    bool SuppressArrange() const { return FSuppressArrange; }

    // The caller passes 0 <= index < Tabs().Count(); the value is not checked.
    virtual void SetTabIndex(int index);
    virtual void SetLeft(int left);
    virtual void SetTop(int top);
    virtual void SetWidth(int width);
    virtual int GetScrollMin() const;
    virtual int GetScrollMax() const;
    virtual void SetTabs(const std::vector<std::string>& captions);
    virtual void SetEnabled(bool enabled);

    void Rebuild();
    void UpdateLayout();
    void Arrange();
    void ScrollTo(int position);
    // Scrolls as little as needed for the tab to be shown (a tab selected by a key may be
    // out of view).
    void RevealTab(int index);

    // The created controls, for the owner's tests.
    int ButtonCount() const { return int(Toggles.size()); }
    QPushButton* ToggleButton(int index) const;
    QPushButton* CloseButton(int index) const;
    QScrollBar* ScrollBar() const { return FScrollBar; }
    QTimer* Timer() const { return FTimer; }

private:
    void ToggleMouseDown(TTabToggle* toggle);
    void ToggleMouseUp();
    void TimerTick();
    void CloseBtnClick(QPushButton* close);
    void ToggleMiddleClick(TTabToggle* toggle);
    void ReportClose(int index);
    void ScrollBarChange();

    void AppendButtons();
    void RemoveLastButtons();
    void SetPressed(int index, bool pressed);
    void RaiseChange();

    QWidget* Host;
    TTabCaptions FTabs;
    int FTabIndex = -1;
    // Guarded: should the host go first, its buttons are not freed a second time.
    std::vector<QPointer<TTabToggle>> Toggles;
    std::vector<QPointer<QPushButton>> CloseButtons;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    bool FEnabled = true;
    QTimer* FTimer = nullptr;
    QScrollBar* FScrollBar = nullptr;
    int FClosedTab = -1;          // no close button clicked yet
    int FChangeKind = 0;
    bool FSuppressArrange = false;
};
