#pragma once
// Stand-in players and downloaders: shell scripts that record the working directory and the
// arguments of every run, may print progress lines in chunks, and may keep running until
// released or terminated. Never the real player, downloader or network.

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

struct TStandInRun {
    pid_t Pid = 0;   // the script's own process
    std::string WorkingDirectory;
    std::vector<std::string> Arguments;
};

class TStandInProgram {
public:
    struct TOptions {
        bool Hold = true;       // runs until Release() (or until terminated)
        bool Talk = false;      // prints "progress N LASTARGUMENT" lines while held, then "finished"
        // Starts a helper in the background, as downloaders start ffmpeg: it appends a line to
        // HelperOutput() every few milliseconds until it is ended, whatever the script does.
        bool Helper = false;
        bool IgnoreTerm = false;   // the script and its helper ignore SIGTERM: only SIGKILL ends them
        size_t Flood = 0;          // bytes of output lines printed at once, before anything else
        bool FloodWithoutLineBreaks = false;   // the flood is one line
        // Prints, while held and once released, what Say() gives it, in order (of several
        // runs, whichever looks first takes a message).
        bool Relay = false;
    };
    // Writes the script `name` into `dir` (which must exist).
    TStandInProgram(const std::string& dir, const std::string& name, TOptions options);
    TStandInProgram(const std::string& dir, const std::string& name) : TStandInProgram(dir, name, TOptions{}) {}

    const std::string& Path() const { return Script; }
    // Every run so far, in start order.
    std::vector<TStandInRun> Runs() const;
    // The helpers started so far, in start order.
    std::vector<pid_t> HelperPids() const;
    std::string HelperOutput() const { return Dir + "/output-of-helpers"; }
    // Bytes for a Relay run to print as they are (no line break added), soon and once.
    void Say(const std::string& bytes);
    // Lets every held run end by itself.
    void Release() const;
    // SIGKILL to every run and helper still alive: a failed test leaves nothing running.
    void KillLeftovers() const;

private:
    std::string Dir;
    std::string Script;
    int Said = 0;
};

// The process exists and has not ended (a zombie waiting for its reaper has ended).
bool ProcessLives(pid_t pid);
