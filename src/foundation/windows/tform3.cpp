/*
 * Runs the settings window: it loads the stored settings into its controls, and on OK or on
 * closing it normalises the cache folder, publishes the settings, saves them and tests the folder.
 * The status labels hold the outcome, and closing reads them back to decide whether the window may
 * go. Showing the window records which registered windows are visible and hides them; an accepted
 * close brings those back. So the main window and the others have to be registered before the
 * first show.
 */
#include "foundation/windows/tform3.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

std::function<void(QWidget*, TForm3::TMessageKind, const QString&)> TForm3::ShowMessage =
    [](QWidget* parent, TMessageKind kind, const QString& text) {
        if (kind == TMessageKind::Warning)
            QMessageBox::warning(parent, {}, text, QMessageBox::Ok);
        else
            QMessageBox::information(parent, {}, text, QMessageBox::Ok);
    };

std::function<bool(const std::string&)> TForm3::RemoveCacheFile;

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Hidden explicitly, because Qt shows a child along with its parent otherwise. A red label and its
// plain counterpart share one `y`, so just one of the two may be shown at a time.
QLabel* StatusLabel(QWidget* parent, const char* text, int y, bool red)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(8, y, 180, 18);
    if (red) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
    label->hide();
    return label;
}

} // namespace

TForm3::TForm3()
{
    setWindowTitle("Prefs");
    // Qt::CustomizeWindowHint drops the default title bar buttons, so only the listed ones appear
    // and there is none to maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(377, 210);
    setAttribute(Qt::WA_QuitOnClose, false);   // only the main window ends the program

    const char* const captions[] = {"TMP:", "CMD:", "YDL:", "EDL:"};
    QLineEdit** const edits[] = {&TMP, &CMD, &YDL, &EDL};
    // Rows are 25 apart: the last edit box starts at 8 + 75 = 83 and ends at 106, above the labels
    // at 112.
    for (int row = 0; row < 4; ++row) {
        auto* caption = new QLabel(captions[row], this);
        caption->setGeometry(8, 11 + 25 * row, 40, 18);
        *edits[row] = new QLineEdit(this);
        (*edits[row])->setGeometry(49, 8 + 25 * row, 320, 23);
    }

    ConfigFailedLabel = StatusLabel(this, "Cannot save config!", 112, true);
    ConfigSavedLabel = StatusLabel(this, "Config saved.", 112, false);
    CacheFailedLabel = StatusLabel(this, "Cannot write cache!", 132, true);
    CacheOkLabel = StatusLabel(this, "Cache OK.", 132, false);

    Button2 = new QPushButton("Empty cache", this);
    Button2->setGeometry(196, 112, 92, 25);
    Button1 = new QPushButton("OK", this);
    Button1->setGeometry(294, 112, 75, 25);

    auto* sizeCaption = new QLabel("Cache size:", this);
    sizeCaption->setGeometry(8, 182, 72, 18);
    CacheSizeValue = new QLabel(this);
    CacheSizeValue->setGeometry(80, 182, 140, 18);
    UEDL = new QCheckBox("Use ext. downloader", this);
    UEDL->setGeometry(222, 180, 150, 22);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(UEDL, &QCheckBox::toggled, this, &TForm3::UEDLChange);

    FormCreate();
}

void TForm3::SetMainWindow(QWidget* window)
{
    MainWindow = window;
}

// A null window or an eighth one is ignored, which keeps every index into RestorableWindows valid
// for WasVisible.
void TForm3::RegisterRestorableWindow(QWidget* window)
{
    if (window && RestorableWindows.size() < MaxRestorableWindows)
        RestorableWindows.emplace_back(window);
}

void TForm3::FormCreate()
{
    ConfigLoading = true;
    // The box shows TMP as read; workers get it with its final "/".
    const TSettings loaded = ReadAndPublishSettings();
    TMP->setText(ToQString(loaded.TMP));
    CMD->setText(ToQString(loaded.CMD));
    YDL->setText(ToQString(loaded.YDL));
    EDL->setText(ToQString(loaded.EDL));
    // The signals are already connected, so a change of the box here runs UEDLChange, which
    // publishes the loaded value without looking at ConfigLoading.
    UEDL->setChecked(loaded.UEDL);
    ConfigLoading = false;
}

TSettings TForm3::SettingsFromControls() const
{
    TSettings settings;
    settings.TMP = TMP->text().toStdString();
    settings.CMD = CMD->text().toStdString();
    settings.YDL = YDL->text().toStdString();
    settings.EDL = EDL->text().toStdString();
    settings.UEDL = UEDL->isChecked();
    return settings;
}

void TForm3::HideStatusLabels()
{
    ConfigFailedLabel->hide();
    ConfigSavedLabel->hide();
    CacheFailedLabel->hide();
    CacheOkLabel->hide();
}

void TForm3::SaveConfig()
{
    if (ConfigLoading)
        return;
    HideStatusLabels();
    // The normalised folder goes back into the box first, since SettingsFromControls reads it from
    // there: the box, the published settings and the file then agree.
    TMP->setText(ToQString(NormaliseCacheDir(TMP->text().toStdString())));
    const TSettings settings = SettingsFromControls();
    PublishSettings(settings);
    (SaveConfigFile(settings) ? ConfigSavedLabel : ConfigFailedLabel)->show();
    // Checked even when the config failed, so the user learns of both at once.
    (CheckCacheDir(settings.TMP) ? CacheOkLabel : CacheFailedLabel)->show();
}

void TForm3::FormShow()
{
    HideStatusLabels();
    CloseRefusedForConfig = false;
    // Recorded before the hiding below, or every flag would be false. A window destroyed since it
    // was registered reads as null and counts as not visible.
    for (size_t i = 0; i < RestorableWindows.size(); ++i)
        WasVisible[i] = RestorableWindows[i] && RestorableWindows[i]->isVisible();
    if (MainWindow)
        MainWindow->hide();
    for (const QPointer<QWidget>& window : RestorableWindows)
        if (window)
            window->hide();

    const std::optional<float> size = CacheSizeBytes(NormaliseCacheDir(TMP->text().toStdString()));
    CacheSizeValue->setText(size ? ToQString(FormatCacheSize(*size)) : QString("Failed to determine."));
}

// The main window is shown whether or not it was visible before; the others only when FormShow
// found them so.
void TForm3::RestoreWindows()
{
    if (MainWindow)
        MainWindow->show();
    for (size_t i = 0; i < RestorableWindows.size(); ++i)
        if (WasVisible[i] && RestorableWindows[i])
            RestorableWindows[i]->show();
}

// A failed cache check refuses every close, a failed config save only the first in a row. With the
// cache fine and the config failing, the first attempt sets CloseRefusedForConfig and is refused,
// the second passes. When both fail the flag stays false, so once the cache works the config still
// gets its one refusal.
void TForm3::FormCloseQuery(bool& canClose)
{
    SaveConfig();
    // isHidden tells what SaveConfig did to the label itself; isVisible would also be false while
    // the whole window is hidden.
    const bool cacheFailed = !CacheFailedLabel->isHidden();
    const bool configFailed = !ConfigFailedLabel->isHidden();
    if (cacheFailed || (configFailed && !CloseRefusedForConfig)) {
        CloseRefusedForConfig = configFailed && !cacheFailed;
        canClose = false;
        return;
    }
    CloseRefusedForConfig = false;
    RestoreWindows();
    canClose = true;
}

// The window stays open; closing it saves once more.
void TForm3::Button1Click()
{
    SaveConfig();
}

// Works on the folder in the box, saved or not, and stops before deleting when that folder fails
// the check. The config labels keep their last state.
void TForm3::Button2Click()
{
    const std::string dir = NormaliseCacheDir(TMP->text().toStdString());
    const bool usable = CheckCacheDir(dir);
    CacheOkLabel->setVisible(usable);
    CacheFailedLabel->setVisible(!usable);
    if (!usable)
        return;
    const bool listed = RemoveCacheFile ? EmptyCacheDir(dir, RemoveCacheFile) : EmptyCacheDir(dir);
    if (!listed) {
        ShowMessage(this, TMessageKind::Warning, "Cache emptying failed.");
        return;
    }
    ShowMessage(this, TMessageKind::Information, "Cache emptied.");
    CacheSizeValue->setText("0 B");
}

// The choice takes effect at the toggle; the config file gets it with the next SaveConfig.
void TForm3::UEDLChange()
{
    PublishExternalDownloader(UEDL->isChecked());
}

void TForm3::showEvent(QShowEvent* event)
{
    // Running FormShow again while the others are hidden would record them as not visible, and
    // RestoreWindows would then leave them hidden.
    if (!event->spontaneous())   // not on a restore from minimized
        FormShow();
    QWidget::showEvent(event);
}

void TForm3::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}
