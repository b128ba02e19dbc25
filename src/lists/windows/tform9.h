#pragma once
// The Custom playlist window: the user's own list of videos, played by the player command
// all at once, saved to and loaded from playlist files, and kept in the file "playlist"
// from run to run (written shortly after each change, and at the close).

#include "foundation/deferredsave.h"
#include "lists/keptlistfile.h"
#include "lists/windows/listwidgets.h"
#include "foundation/processgroup.h"
#include "foundation/records.h"
#include "lists/addnotes.h"
#include "lists/playlist.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QLabel;
class QPushButton;
class QTimer;

class TForm9 : public QWidget {
    Q_OBJECT
public:
    TForm9();    // FormCreate: the player object and the default playlist
    ~TForm9() override;   // FormDestroy

    // "P+" of the main window: appends the item and its row.
    void AddItem(const TPlaylistItem& item);
    // "P+" of the main window: AddItem, and says what became of it (also that the playlist
    // already ended with it: a second click).
    void AddItemFromPage(const TPlaylistItem& item);
    // The playlist in its file form at `path`, a file the user chose: written in place, so
    // that its mode and links stay; false when it could not be written.
    bool SavePlaylistFile(const std::string& path) const;
    // The default file "playlist" in the per-user directory, written when the program closes.
    bool SaveDefaultPlaylist() const;
    // The same when the program closes, after a write still under way; a failure says
    // "Cannot save playlist.". No later change is written.
    void SaveDefaultPlaylistAtClose();
    // How soon after a change the default file follows.
    static constexpr std::chrono::milliseconds PlaylistSaveDelay{1000};

    void ListBox1Click();
    void ListBox1DblClick();
    void Button1Click();    // "Add"
    void Button2Click();    // "Store"
    void Button3Click();    // "Delete"
    void Button9Click() { MoveSelected(-1); }    // "Up"
    void Button10Click() { MoveSelected(+1); }   // "Down"
    void Button11Click();   // "Clear"
    void Button4Click();    // ">"   Play
    void Button5Click();    // ">A"  Play all videos
    void Button12Click();   // ">IA" Play all videos, from this video
    void Button6Click();    // "S"   Stop
    void Button7Click();    // "Load"
    void Button8Click();    // "Save"
    void CheckBox1Change() { Filter.InsideChanged(SearchPos); }
    void Edit1Change() { Filter.TextChanged(SearchPos); }
    void Button13Click() { Filter.Previous(SearchPos); }   // "<"
    void Button14Click() { Filter.Next(SearchPos); }       // ">"
    void Timer1Timer();
    void FormResize();

    // Replaceable in tests: the file dialogs of "Load" and "Save"; empty when cancelled.
    std::function<std::string()> AskPlaylistToLoad;
    std::function<std::string()> AskPlaylistToSave;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* title = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* code = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;
    TListBox* ListBox1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;   // made on first use
    QFileDialog* SaveDialog1 = nullptr;
    QTimer* Timer1 = nullptr;

    std::vector<TPlaylistItem> PlaylistItems;
    std::unique_ptr<TGroupProcess> PlaylistPlayer;
    int SearchPos = -1;

signals:
    // A double click or Return on an item: its video is to open in a new tab.
    void EntryChosen(const TListEntry& entry);
    void ItemAddedFromPage(TAddOutcome outcome);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveSelected(int step);
    void ShowItems();
    void Play(const std::vector<std::string>& urls);
    void SetPlaying(bool playing);
    void PlaylistChanged() { PlaylistSave.Changed(); }

    TKeptListFile File{"playlist"};
    TListFilterRow Filter;
    // A file that could not be read at start is never written over.
    TDeferredSave PlaylistSave{PlaylistSaveDelay, [this]() -> std::optional<TFileContent> {
        if (File.IsBlocked())
            return std::nullopt;
        return TFileContent{File.Path(), PlaylistFileText(PlaylistItems)};
    }};
};
