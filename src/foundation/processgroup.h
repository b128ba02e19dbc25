#pragma once
// An external program started as the leader of a session (and so a process group) of its
// own. Players and downloaders hand work to helpers (a wrapper script's child, ffmpeg), and
// ending only the program we started leaves those running; signalling the group reaches
// them all.
//
// If this program dies without ending its groups (killed, crashed), a keeper process ends
// them: every leader registers its group with the keeper before it runs, and the keeper
// terminates whatever is still registered once this program's end of their connection
// closes. A helper that moves itself into a session or group of its own is out of reach.

#include <QProcess>
#include <QTimer>

#include <chrono>
#include <sys/types.h>
#include <vector>

class TGroupProcess : public QProcess {
public:
    // How long a group has after SIGTERM before SIGKILL ends what is left of it.
    static constexpr std::chrono::milliseconds TerminateGrace{1000};
    // How long EndAndWait waits after SIGKILL for the processes to be gone.
    static constexpr std::chrono::milliseconds KillWaitLimit{1000};

    explicit TGroupProcess(QObject* parent = nullptr);
    // Ends what is left of the group, waiting as EndAndWait does.
    ~TGroupProcess() override;

    // QProcess::start, the program leading a new session. Start only through this.
    void StartLeader(const QString& program, const QStringList& arguments, OpenMode mode = ReadWrite);

    // The program runs, its output has not all been read, or a process of its group lives
    // on after it. A group whose last process has gone is forgotten, so a later process that
    // happens to get the same id is never taken for it.
    bool IsRunning() const;
    bool GroupAlive() const;

    // Standard output not yet read beyond its newest `bytes` is dropped as it arrives, so a
    // program that prints without end cannot fill our memory between two reads (0: kept).
    void SetUnreadOutputLimit(qint64 bytes) { UnreadOutputLimit = bytes; }

    // Ends the group without waiting: SIGTERM to all of it now, SIGKILL to what is left after
    // TerminateGrace (a timer of the owning thread's event loop). Output still to come is
    // dropped. Counts as running until the last process of the group has gone.
    void Terminate();

    // Ends the groups of all `processes` together and waits until they have gone: SIGTERM
    // and up to `grace` for them to end (a zero grace skips it), then SIGKILL and up to
    // KillWaitLimit. For the program's close and for worker threads; it blocks.
    static void EndAndWait(const std::vector<TGroupProcess*>& processes, std::chrono::milliseconds grace);

private:
    void Signal(int signal) const;
    void DropOutput();

    // The session id (the leader's process id) from the start until the group has gone; 0
    // before and after. Forgotten inside the const running-tests, hence mutable.
    mutable pid_t Group = 0;
    bool DroppingOutput = false;
    qint64 UnreadOutputLimit = 0;
    QTimer KillTimer;
};
