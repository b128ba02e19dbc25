#pragma once
// The Prefs window: edits the five settings, saves them to the config file, shows the
// cache size and empties the cache. While it is open the other windows are hidden.

#include "foundation/settings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    enum class TMessageKind { Information, Warning };
    // The modal message box; tests replace it to record the text instead of waiting.
    static std::function<void(QWidget* parent, TMessageKind kind, const QString& text)> ShowMessage;
    // Deletes one cache file for "Empty cache"; empty means unlink. Tests replace it to
    // have a file that cannot be deleted.
    static std::function<bool(const std::string& path)> RemoveCacheFile;

    static constexpr int MaxRestorableWindows = 7;   // the six list and link windows, and Subscriptions

    TForm3();

    // The main window and the windows hidden while Prefs is open and restored when it closes.
    void SetMainWindow(QWidget* window);
    void RegisterRestorableWindow(QWidget* window);

    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void SaveConfig();
    void Button1Click();   // "OK"
    void Button2Click();   // "Empty cache"
    void UEDLChange();

    QLineEdit* TMP = nullptr;
    QLineEdit* CMD = nullptr;
    QLineEdit* YDL = nullptr;
    QLineEdit* EDL = nullptr;
    QCheckBox* UEDL = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* ConfigFailedLabel = nullptr;   // "Cannot save config!"
    QLabel* ConfigSavedLabel = nullptr;    // "Config saved."
    QLabel* CacheFailedLabel = nullptr;    // "Cannot write cache!"
    QLabel* CacheOkLabel = nullptr;        // "Cache OK."
    QLabel* CacheSizeValue = nullptr;

    bool ConfigLoading = false;   // set while FormCreate fills the controls; SaveConfig then does nothing

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TSettings SettingsFromControls() const;
    void HideStatusLabels();
    void RestoreWindows();

    QPointer<QWidget> MainWindow;
    std::vector<QPointer<QWidget>> RestorableWindows;
    std::array<bool, MaxRestorableWindows> WasVisible{};
    // A close was refused only because the config could not be saved; the next attempt
    // lets the window go, or the other windows would stay hidden for good.
    bool CloseRefusedForConfig = false;
};
