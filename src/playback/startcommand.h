#pragma once
// Starting a player or a downloader: a command template becomes a program and its arguments
// (never through a shell) and is started without waiting for it, leading a process group of
// its own.

#include "foundation/commandline.h"
#include "foundation/processgroup.h"

#include <functional>
#include <string>
#include <vector>

struct TStartOptions {
    // Downloads: standard output piped to us (error output stays the program's own).
    // Players: no pipes at all; input and output stay those of our own process.
    bool PipeOutput = false;
    // With PipeOutput: unread output beyond its newest this many bytes is dropped (0: kept).
    qint64 UnreadOutputLimit = 0;
    std::string WorkingDirectory;   // empty: our own
};

// Builds the command from `templ` with `urls` and `target` and starts it in `process`.
// `failed` runs on this thread when the program cannot be started: at once for a template
// without a program or a program that is not an executable file, else as soon as the
// launcher reports it. Every start sets the channels anew, so a slot last used by a
// download carries no pipes into a player.
void StartCommand(TGroupProcess& process, const std::string& templ, const std::vector<std::string>& urls,
                  const std::string& target, const TStartOptions& options, std::function<void()> failed);
