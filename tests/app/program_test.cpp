// The program binary itself, headless, in a home of its own: the signals of a logout or a
// shutdown close it as its window's close does, a kill after the save delay keeps the tabs,
// and a second start in the same home raises the first and ends without touching its files.
// The restored tabs are searches on the local stand-in site, so nothing leaves the machine.

#include "app/program.h"
#include "app/tform1.h"
#include "foundation/singleinstance.h"
#include "localsite/localsite.h"
#include "localsite/sitepages.h"
#include "support/mainwindowfixture.h"
#include "support/testapp.h"
#include "support/testfiles.h"
#include "support/waitfor.h"

#include "dialogs/windows/tform7.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions();   // tests/sanitizeroptions.cpp

// The program under ThreadSanitizer gets the suppressions of the test programs (Qt is not
// built with it), so that what it reports is about the program's own threads.
void PassSuppressions(QProcessEnvironment& environment, const std::string& home)
{
    const std::string file = home + "/tsan-suppressions";
    WriteFile(file, __tsan_default_suppressions());
    environment.insert("TSAN_OPTIONS", QString::fromStdString("halt_on_error=1 suppressions=" + file));
}
#else
void PassSuppressions(QProcessEnvironment&, const std::string&) {}
#endif

// One run of the program in `home`, ended (killed) with its owner at the latest.
class TProgramRun {
public:
    explicit TProgramRun(const std::string& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        PassSuppressions(environment, home);
        Process.setProcessEnvironment(environment);
        Process.setWorkingDirectory(QString::fromStdString(home));
        Process.start(QUBO_PROGRAM, {});
        EXPECT_TRUE(Process.waitForStarted());
    }
    ~TProgramRun()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished();
        }
    }
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    void Send(int signal) { ::kill(pid_t(Process.processId()), signal); }
    bool Running() const { return Process.state() != QProcess::NotRunning; }
    bool Ends() { return WaitFor([&] { return !Running(); }); }
    // Ended on its own, with status 0.
    bool EndedWell() const { return Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0; }
    std::string Errors() { return Process.readAllStandardError().toStdString(); }

private:
    QProcess Process;
};

// What the per-user directory holds, down to each file's identity and time: a file written
// again, even with the same bytes, is another file.
struct TFileState {
    std::string Bytes;
    ino_t Inode = 0;
    int64_t ModifiedNs = 0;
    bool operator==(const TFileState&) const = default;
};

std::map<std::string, TFileState> DirectoryState(const std::string& dir)
{
    std::map<std::string, TFileState> state;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        const std::string name = entry.path().filename().string();
        state[name] = {S_ISREG(info.st_mode) ? FileContent(entry.path().string()) : std::string(), info.st_ino,
                       int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    return state;
}

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        ASSERT_TRUE(Temp.isValid());
        fs::create_directory(UserDir);
        // A cache of this home's own; players that do nothing.
        WriteFile(UserDir + "config", Home + "/cache/\n/bin/true {URL}\n/bin/true {TARGET} {URL}\n"
                                      "/bin/true {TARGET} {URL}\n0\n");
        TSiteAnswer notFound;
        notFound.Status = 404;
        Site.ServeDefault(notFound);
        A = Serve("a");
        B = Serve("b");
        Tabs = "0\n0\n" + A + "\n0\n" + B + "\n";
    }

    std::string Serve(const std::string& words)
    {
        Site.Serve("/results?q=" + words, 200, SearchResultsPage(words, NumberedResults(words, 2, Site.HttpOrigin())));
        return Site.HttpOrigin() + "/results?q=" + words;
    }
    // Both tabs were asked for `times` times: a start loaded them (the cache is emptied
    // before each start, so each start asks the site).
    bool TabsLoaded(int times)
    {
        return WaitFor([&] {
            return Site.RequestCount("/results?q=a") == times && Site.RequestCount("/results?q=b") == times;
        });
    }
    void EmptyCache() { fs::remove_all(Home + "/cache"); }
    std::string File(const std::string& name) const { return FileContent(UserDir + name); }
    bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(UserDir + name)); }

    QTemporaryDir Temp;
    const std::string Home = Temp.path().toStdString();
    const std::string UserDir = Home + "/.qubo/";
    TLocalSite Site;
    std::string A, B, Tabs;
};

} // namespace

TEST_F(ProgramProcess, EachCloseSignalClosesItAsItsWindowDoesAndTheNextStartFindsTheTabs)
{
    WriteFile(UserDir + "session", Tabs);
    int starts = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EmptyCache();
        fs::remove(UserDir + "playlist");
        TProgramRun run(Home);
        ASSERT_TRUE(TabsLoaded(++starts)) << signal;
        run.Send(signal);
        ASSERT_TRUE(run.Ends()) << signal;
        EXPECT_TRUE(run.EndedWell()) << signal << ": " << run.Errors();
        EXPECT_EQ(File("session"), Tabs) << signal;
        // Only the close writes an unchanged playlist.
        EXPECT_EQ(File("playlist"), "; QUBO playlist\n") << signal;
        EXPECT_FALSE(Exists(TSingleInstance::SocketName)) << signal;
    }
}

TEST_F(ProgramProcess, AKillAfterTheSaveDelayKeepsTheTabs)
{
    // Lines ended by CR LF and a blank tab: the running program writes the file plainly, as it
    // holds the tabs, without being closed.
    WriteFile(UserDir + "session", "0\r\n0\r\n" + A + "\r\n0\r\n\r\n0\r\n" + B + "\r\n");
    {
        TProgramRun run(Home);
        ASSERT_TRUE(WaitFor([&] { return File("session") == Tabs; },
                            TForm1::SessionSaveDelay + std::chrono::seconds(10)));
        ASSERT_TRUE(TabsLoaded(1));
        run.Send(SIGKILL);
        ASSERT_TRUE(run.Ends());
    }
    EXPECT_EQ(File("session"), Tabs);
    EXPECT_FALSE(Exists("playlist"));   // no close ran

    EmptyCache();
    TProgramRun restart(Home);
    EXPECT_TRUE(TabsLoaded(2));
    restart.Send(SIGTERM);
    ASSERT_TRUE(restart.Ends());
    EXPECT_TRUE(restart.EndedWell()) << restart.Errors();
}

TEST_F(ProgramProcess, ASecondStartRaisesTheFirstAndEndsWithoutTouchingItsFiles)
{
    WriteFile(UserDir + "session", "0\r\n0\r\n" + A + "\r\n0\r\n" + B + "\r\n");
    TProgramRun first(Home);
    // The first is settled: its tabs loaded (each visit is in the history) and the session
    // written as it holds it.
    ASSERT_TRUE(TabsLoaded(1));
    ASSERT_TRUE(WaitFor([&] {
        const std::string history = File("history");
        return File("session") == Tabs && history.find(A) != std::string::npos && history.find(B) != std::string::npos;
    }));
    ASSERT_TRUE(Exists(TSingleInstance::SocketName));
    // A temporary as a killed save leaves it, after the first had cleared those at its start.
    WriteFile(UserDir + "session.tmp-AbCdEf", "half");
    const auto before = DirectoryState(UserDir);

    TProgramRun second(Home);
    ASSERT_TRUE(second.Ends());
    EXPECT_TRUE(second.EndedWell());
    EXPECT_EQ(second.Errors().find("does not answer"), std::string::npos);
    EXPECT_EQ(DirectoryState(UserDir), before);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(Site.RequestCount("/results?q=a"), 1);   // the second loaded nothing

    first.Send(SIGTERM);
    ASSERT_TRUE(first.Ends());
    EXPECT_TRUE(first.EndedWell()) << first.Errors();
    EXPECT_EQ(File("session"), Tabs);
    // The temporary was one a first start removes.
    TProgramRun third(Home);
    EXPECT_TRUE(WaitFor([&] { return !Exists("session.tmp-AbCdEf"); }));
    third.Send(SIGTERM);
    ASSERT_TRUE(third.Ends());
}

TEST_F(ProgramProcess, ALaterStartEndsWithoutTouchingTheFilesEvenWhenTheHolderDoesNotAnswer)
{
    // The lock held by a run that cannot answer (stopped, or still closing).
    WriteFile(UserDir + "session", Tabs);
    const TFileDescriptor held(::open((UserDir + TSingleInstance::LockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(held.Get(), LOCK_EX | LOCK_NB), 0);
    const auto before = DirectoryState(UserDir);

    TProgramRun later(Home);
    ASSERT_TRUE(later.Ends());
    EXPECT_TRUE(later.EndedWell());
    EXPECT_NE(later.Errors().find("does not answer"), std::string::npos);
    EXPECT_EQ(DirectoryState(UserDir), before);
    EXPECT_TRUE(Site.Requests().empty());
}

namespace {

class LaterStartTest : public MainWindowTest {};

} // namespace

TEST_F(LaterStartTest, ALaterStartOfTheProgramRaisesTheRunningWindow)
{
    // This process is the running one, wired as the program wires itself.
    TSingleInstance instance(Home + "/.qubo/");
    ASSERT_TRUE(instance.IsFirst());
    instance.OnLaterStart([this] { RaiseForLaterStart(Form); });

    // Hidden comes last: the headless platform activates no window shown again after a hide,
    // so there only its coming back is checked.
    const struct {
        const char* name;
        std::function<void()> away;
        bool activated;
    } cases[] = {
        {"minimized", [this] { Form->showMinimized(); }, true},
        {"behind another window", [] { Windows().Form7->show(); Windows().Form7->activateWindow(); }, true},
        {"hidden", [this] { Form->hide(); }, false},
    };
    for (const auto& c : cases) {
        c.away();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() != Form; })) << c.name;
        TProgramRun later(Home);
        ASSERT_TRUE(later.Ends()) << c.name;
        EXPECT_TRUE(later.EndedWell()) << c.name << ": " << later.Errors();
        EXPECT_TRUE(WaitFor([&] {
            return Form->isVisible() && !Form->isMinimized() && (!c.activated || QApplication::activeWindow() == Form);
        })) << c.name;
    }
}
