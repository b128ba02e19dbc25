#pragma once
// The main window: toolbar, tab strip, page bar and results area. Its handlers are split by
// subject over the tform1_*.cpp files beside this one. It tells the other windows what
// happened through its signals, which start-up connects (app/windows.cpp).

#include "browser/thumbnailpictures.h"
#include "foundation/deferredsave.h"
#include "foundation/records.h"
#include "lists/addnotes.h"
#include "lists/playlist.h"
#include "lists/subscriptions.h"
#include "loading/loadset.h"
#include "playback/processpool.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class TButtonTabList;
class TThumbnailLoader;
struct TThumbnailRequest;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int SlotCount = 20;

    TForm1();                 // FormCreate
    ~TForm1() override;

    // Toolbar row.
    QPushButton* Button12 = nullptr;   // "<"  Back
    QPushButton* Button13 = nullptr;   // ">"  Forward
    QPushButton* Button14 = nullptr;   // "R"  Refresh
    QPushButton* newbtn = nullptr;     // "+"  New tab
    QPushButton* Button11 = nullptr;   // "?"  Prefs
    QPushButton* Button15 = nullptr;   // "B+" Add to bookmarks
    QPushButton* Button16 = nullptr;   // "B"  Bookmarks
    QPushButton* Button25 = nullptr;   // "Dp" Duplicate tab
    QPushButton* Button17 = nullptr;   // "<T" Move tab to left
    QPushButton* Button18 = nullptr;   // "T>" Move tab to right
    QPushButton* Button26 = nullptr;   // "XA" Close all tabs
    QPushButton* Button29 = nullptr;   // "P+" Add to custom playlist
    QPushButton* Button30 = nullptr;   // "P"  Custom playlist
    QPushButton* Button32 = nullptr;   // "H"  History
    QPushButton* Button33 = nullptr;   // "XT" Closed tabs
    QPushButton* Button27 = nullptr;   // "W"  Open YT link
    QPushButton* Button24 = nullptr;   // "A"  About
    QPushButton* SubscriptionsButton = nullptr;   // "S" Subscriptions (the window)
    QLineEdit* Edit2 = nullptr;        // address box

    // Page bar.
    QPushButton* Button9 = nullptr;    // ">"   Play
    QPushButton* Button19 = nullptr;   // "S"   Stop
    QPushButton* Button23 = nullptr;   // "D"   Download
    QPushButton* Button10 = nullptr;   // "..." Description
    QPushButton* Button20 = nullptr;   // "L"   List
    QPushButton* Button21 = nullptr;   // "<<"  Previous video in list
    QPushButton* Button22 = nullptr;   // ">>"  Next video in list
    QPushButton* Button28 = nullptr;   // ">A"  Play all in list
    QPushButton* Button31 = nullptr;   // ">IA" Play all in list, from this video
    QLineEdit* search = nullptr;
    std::array<QPushButton*, MaxPagerLinks> PagerButtons{};   // Button1 ... Button8
    QLineEdit* Edit1 = nullptr;        // title line; on a channel or What's new page, its name
    QPushButton* SubscribeButton = nullptr;   // "S+" beside the channel of a channel or watch page
    QLabel* OwnerLink = nullptr;       // a watch page's channel, a link beside the title line
    QLabel* ListingNote = nullptr;     // a line in the page bar: What's new's failed channels

    QScrollBar* ScrollBar1 = nullptr;
    QLabel* Label1 = nullptr;          // measures the title line's text
    QFileDialog* SaveDialog1 = nullptr;   // the download target dialog; see SaveDialog()
    QFileDialog* SaveDialog();
    // The result slots, made once the window has been drawn (null until then), or before
    // when a page has results to show first.
    std::array<QPlainTextEdit*, SlotCount> infotext{};
    std::array<QLabel*, SlotCount> infoimg{};
    // Makes them, once: the first window need not wait for them to be made and polished.
    void CreateSlots();
    // Where the results would be: why the current tab's load failed. Made on first use.
    QLabel* FailureLine = nullptr;
    std::unique_ptr<TButtonTabList> tabs;
    // Decoded thumbnails kept for redraws; the loads and the thumbnail loader fill it.
    const std::shared_ptr<TThumbnailPictures> ThumbnailPictures = std::make_shared<TThumbnailPictures>();

    QTimer* Timer1 = nullptr;          // player and download watch, 100 ms
    QTimer* Timer2 = nullptr;          // download output pump, 100 ms
    QTimer* Timer3 = nullptr;          // completion watch, 100 ms
    QTimer* Timer4 = nullptr;          // worker collector, 10 s

    // One record per tab, in tab order; records have stable addresses.
    std::vector<std::shared_ptr<TTabPage>> Pages;
    TLoadSet Loads;   // SearchThreads and VideoThreads
    TProcessPool ProcessPool;

    bool NavigatingHistory = false;
    bool RefreshRequested = false;
    bool RevealLastTab = false;
    bool ClosingAllTabs = false;
    int PressedSlot = -1;
    int VisibleRows = 0;
    bool SkipRelayout = false;
    bool FirstShow = false;
    // The tab and page RenderPage drew last; the strip's notices for them only lay out.
    int RenderedTab = -1;
    std::weak_ptr<const TTabPage> RenderedPage;

    // The current tab's record, or nullptr when there is none.
    TTabPage* CurrentPage() const;
    int CurrentTab() const;
    int TabCount() const;

    // Background loading.
    void StartSearch(const std::string& url, int tab);
    void StartVideo(const std::string& code, int tab);
    void searchKeyPress();
    void Timer3Timer();
    void Timer4Timer();
    // Stops every load bound to the tab (each waited for at most StopWaitLimit), delivers
    // one that completed meanwhile, and detaches the rest.
    void StopTabLoads(int tab);
    // Takes finished loads over into their tabs; each completed load's visit is announced.
    void CollectFinishedLoads();

    // Results view.
    void RenderPage();
    void LayoutSlots();
    void ScrollBar1Change();
    void infoimg_mousedown(int slot, Qt::MouseButton button);
    void infoimg_mouseup(int slot, Qt::MouseButton button, QPoint position);
    void OpenPagerLink(int k);
    void Button1Click() { OpenPagerLink(0); }
    void Button2Click() { OpenPagerLink(1); }
    void Button3Click() { OpenPagerLink(2); }
    void Button4Click() { OpenPagerLink(3); }
    void Button5Click() { OpenPagerLink(4); }
    void Button6Click() { OpenPagerLink(5); }
    void Button7Click() { OpenPagerLink(6); }
    void Button8Click() { OpenPagerLink(7); }
    void searchChange();
    // A picture the background loader decoded to `size`: drawn into every slot of the current
    // page that shows that code at that size.
    void ThumbnailArrived(const std::string& code, QSize size, const QImage& picture);

    // Tabs and navigation.
    void NewTab(bool loading, bool activate);
    // A new loading tab at the end with the watch page of the code, or the search page of
    // the URL (its words in the search box at once).
    void OpenInNewTab(bool isVideo, const std::string& link, bool activate);
    void CloseTab(int index);
    void ResizePages();
    void MoveTab(int delta);
    void GoHistory(int delta);
    void Refresh();
    void newbtnClick();
    void tabsChange();
    void RelayoutAfterStripChange();
    void tabsClose();
    void Button25Click();   // duplicate
    void Button26Click();   // close all
    void Button17Click() { MoveTab(-1); }
    void Button18Click() { MoveTab(+1); }
    void Button12Click() { GoHistory(-1); }
    void Button13Click() { GoHistory(+1); }
    void Button14Click() { Refresh(); }
    void Edit2Change();

    // Player and download.
    bool PlayerRunning(int tab) const;
    bool DownloadRunning(int tab) const;
    void Button9Click();    // Play
    void Button28Click();   // Play all in list
    void Button31Click();   // Play all in list, from this video
    void Button19Click();   // Stop
    void Button23Click();   // Download
    void Timer1Timer();
    void Timer2Timer();
    // Replaceable in tests: the download target dialog; empty when cancelled.
    std::function<std::string(const std::string& proposedName)> AskDownloadTarget;

    // Lists: bookmarks, the custom playlist, the List window, opening list entries.
    void Button15Click();   // "B+"
    void Button29Click();   // "P+"
    void Button21Click();   // "<<"
    void Button22Click();   // ">>"
    void GoToListPosition();
    // The List window's double click on row `row`: that member in this tab, if it may be opened.
    void OpenListMember(int row);
    // A new, current tab loading the entry; by value, since opening may record a visit.
    void OpenEntry(TListEntry entry);
    void WriteDefaultPlaylist();

    // Session.
    void SaveSession();
    void RestoreSession();
    // The open tabs or the window's state may have changed: the session file follows within
    // SessionSaveDelay, so that a kill or a crash keeps the tabs.
    void SessionChanged();
    static constexpr std::chrono::milliseconds SessionSaveDelay{1000};

    // Start-up, keys, closing.
    void FormShow();
    void FormResize();
    // True when the key is the window's alone and the focused control is not to get it.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormMouseWheel(int steps);
    void FormMouseUp();
    void FormClose();

    // Replaceable in tests: the "Confirm" / "Are you sure?" question of Close all tabs.
    std::function<bool()> ConfirmCloseAll;

    // Channels and What's new.
    // Opens a channel's videos (any link ChannelVideosURL reads) in the current tab, or in a
    // new tab behind the current one, as a thumbnail's click and middle click open a video.
    void OpenChannel(const std::string& link, bool inNewTab);
    // A new, current tab of What's new over the subscriptions.
    void OpenWhatsNew();
    void SubscribeButtonClick();   // "S+" and Control+Shift+S
    // What became of a subscription S+ asked for, shown beside S+.
    void ShowSubscribeOutcome(const TListEntry& channel, TSubscribeOutcome outcome);
    // A short note beside a button (a tooltip under it, for a few seconds), for what a click
    // did that shows nowhere else.
    void ShowNote(QWidget* beside, const QString& text);
    // What became of the page "B+" or "P+" added, said beside the button.
    void ShowBookmarkOutcome(TAddOutcome outcome);
    void ShowPlaylistOutcome(TAddOutcome outcome);
    // Set where the windows are connected: the subscribed channels a What's new load reads.
    std::function<std::vector<TListEntry>()> SubscribedChannels;

signals:
    // A load completed: its page's title and address, for the history.
    void VisitCompleted(const TListEntry& visit);
    // A tab with a finished page was closed.
    void TabClosed(const TListEntry& page);
    // Control+Z: the newest closed tab is wanted again.
    void ReopenClosedTabRequested();
    // "B+" and "P+".
    void BookmarkAdded(const TListEntry& entry);
    // "S+": the channel of the current page is to be subscribed to.
    void SubscribeRequested(const TListEntry& channel);
    void PlaylistItemAdded(const TPlaylistItem& item);
    // What the windows mirroring the current tab show: its description, its list (members,
    // title, the current video's position), the list position stepped to, its download log.
    void DescriptionChanged(const std::string& description);
    void ListChanged(const std::vector<TListMember>& members, const std::string& listTitle, int listPos);
    void ListPositionChanged(int listPos);
    void DownloadLogChanged(const std::string& log);
    // A download started for the current tab (its log is empty), and a chunk of its output.
    void DownloadStarted();
    void DownloadOutput(const std::string& chunk);
    // How far the current tab's download has come: on a tab switch, a start, news in its output, its end.
    void DownloadProgressChanged(const TDownloadProgress& progress);
    // The program closes: the default playlist is to be written now (after the session).
    void DefaultPlaylistDue();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateChannelControls();
    // The slots' texts show a channel's link: hooked once the slots are made.
    void HookSlotTexts();
    // The page bar's channel parts for the current, finished page: the channel page's or
    // What's new's name in the search box's place, a watch page's channel beside its title, S+,
    // and What's new's failed channels after its pager; every one hidden for a page of another kind.
    void ShowChannelControls(const TTabPage& page);
    void HideChannelControls();
    // Their places: a watch page's title line narrower where the window leaves no room for its
    // channel and S+ beside it, the failed channels cut to the room left. Run again when the
    // window's width changes.
    void PlaceChannelControls();
    // The slot's text with its channel's name as a link where the item names a channel.
    void ShowSlotTextAndLink(int slot, const TTabPage& page, const TResultItem& item, const std::string& separator);
    // A mouse event on a slot's text: a press and release on the channel's name open it.
    bool SlotTextMouseEvent(int slot, QEvent* event);
    // OwnerLink's middle click and keys.
    bool OwnerLinkEvent(QEvent* event);
    QPushButton* MakeButton(const char* caption, const char* hint, int left, int top, int width, int height);
    // Takes over finished loads, detaches a running load of the tab, and puts its record
    // into the loading state.
    TTabPage& PrepareLoad(int tab);
    // A free process slot; any tab's player or download index that still names it lets go.
    int32_t TakeProcessSlot();
    void StartPlayer(int tab, const std::vector<std::string>& urls);
    void ShowThumbnail(int slot, const QImage& image);
    void ShowSlots(int first, int last);   // slots first..last visible, the others hidden
    void ShowFailureLine(const TTabPage* failedPage);   // nullptr: hidden
    // Adds the item's picture to those the background loader is to get, unless it is on its way.
    void AddMissingThumbnail(std::vector<TThumbnailRequest>& missing, const TResultItem& item, QSize size);
    void HidePageBar();
    std::string AddressOf(const TTabPage& page) const;
    // What the session file is to hold; nothing before the session was restored at the first
    // show, or after the close.
    std::optional<TFileContent> SessionSnapshot() const;
    bool IsWheelTarget(QObject* watched) const;
    bool IsOwnWidget(QObject* object) const;   // a control of this window, or the window
    void FocusAddress();                      // Control+L
    void SelectNeighbourTab(int delta);       // Control+Tab and the like; round the ends

    std::unique_ptr<TThumbnailLoader> ThumbnailLoader;
    // Per slot: the channel its text links to (empty: none), and where the name sits in the
    // text box (characters).
    struct TSlotChannel {
        QString Text;
        std::string Link;
        int Start = 0;
        int Length = 0;
    };
    std::array<TSlotChannel, SlotCount> SlotChannels{};
    int PressedChannelSlot = -1;
    int TitleLineWidth = 0;   // a watch page's title line, as wide as its title
    QString ListingNoteText;  // whole, before it is cut to its room
    // Sees the slot texts' and OwnerLink's events. Not a child: it goes with the members it
    // reads, before the window's children are destroyed (and send their last events).
    std::unique_ptr<QObject> ChannelLinkFilter;
    Qt::CursorShape SlotTextCursor = Qt::IBeamCursor;   // the slot texts' own, off their links
    std::set<std::pair<std::string, std::pair<int, int>>> ThumbnailsOnTheirWay;   // code, width, height
    bool Closed = false;
    int WheelRemainder = 0;
    TDeferredSave SessionSave{SessionSaveDelay, [this] { return SessionSnapshot(); }};
    const QEvent* KeyPressHandled = nullptr;   // see eventFilter
};
