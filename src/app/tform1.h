#pragma once
// The main window: toolbar, tab strip, page bar and results area. Its handlers are split by
// subject over the tform1_*.cpp files beside this one. It tells the other windows what
// happened through its signals, which start-up connects (app/windows.cpp).

#include "browser/thumbnailpictures.h"
#include "foundation/deferredsave.h"
#include "foundation/records.h"
#include "lists/playlist.h"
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
    QLineEdit* Edit1 = nullptr;        // title line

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
    void FormKeyDown(int key, bool control);
    void FormMouseWheel(int steps);
    void FormMouseUp();
    void FormClose();

    // Replaceable in tests: the "Confirm" / "Are you sure?" question of Close all tabs.
    std::function<bool()> ConfirmCloseAll;

signals:
    // A load completed: its page's title and address, for the history.
    void VisitCompleted(const TListEntry& visit);
    // A tab with a finished page was closed.
    void TabClosed(const TListEntry& page);
    // Control+Z: the newest closed tab is wanted again.
    void ReopenClosedTabRequested();
    // "B+" and "P+".
    void BookmarkAdded(const TListEntry& entry);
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
    QPushButton* MakeButton(const char* caption, const char* hint, int left, int top, int width, int height);
    // Takes over finished loads, detaches a running load of the tab, and puts its record
    // into the loading state.
    TTabPage& PrepareLoad(int tab);
    // A free process slot; any tab's player or download index that still names it lets go.
    int32_t TakeProcessSlot();
    void StartPlayer(int tab, const std::vector<std::string>& urls);
    void ShowThumbnail(int slot, const QImage& image);
    void ShowSlots(int first, int last);   // slots first..last visible, the others hidden
    // Adds the item's picture to those the background loader is to get, unless it is on its way.
    void AddMissingThumbnail(std::vector<TThumbnailRequest>& missing, const TResultItem& item, QSize size);
    void HidePageBar();
    std::string AddressOf(const TTabPage& page) const;
    // What the session file is to hold; nothing before the session was restored at the first
    // show, or after the close.
    std::optional<TFileContent> SessionSnapshot() const;
    bool IsWheelTarget(QObject* watched) const;

    std::unique_ptr<TThumbnailLoader> ThumbnailLoader;
    std::set<std::pair<std::string, std::pair<int, int>>> ThumbnailsOnTheirWay;   // code, width, height
    bool Closed = false;
    int WheelRemainder = 0;
    TDeferredSave SessionSave{SessionSaveDelay, [this] { return SessionSnapshot(); }};
};
