#pragma once
// Stand-in players and downloaders: shell scripts that record the working directory and the
// arguments of every run, may print progress lines in chunks, and may keep running until
// released or terminated. Never the real player, downloader or network.

#include <string>
#include <vector>

struct TStandInRun {
    std::string WorkingDirectory;
    std::vector<std::string> Arguments;
};

class TStandInProgram {
public:
    struct TOptions {
        bool Hold = true;       // runs until Release() (or until terminated)
        bool Talk = false;      // prints "progress N LASTARGUMENT" lines while held, then "finished"
    };
    // Writes the script `name` into `dir` (which must exist).
    TStandInProgram(const std::string& dir, const std::string& name, TOptions options);
    TStandInProgram(const std::string& dir, const std::string& name) : TStandInProgram(dir, name, TOptions{}) {}

    const std::string& Path() const { return Script; }
    // Every run so far, in start order.
    std::vector<TStandInRun> Runs() const;
    // Lets every held run end by itself.
    void Release() const;

private:
    std::string Dir;
    std::string Script;
};
