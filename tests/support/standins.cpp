#include "support/standins.h"

#include "foundation/wholefiles.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// The records of one kind ("run-", "helper-"), in start order; a name sorts by its start time.
std::vector<std::string> Records(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> records;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find(".part") == std::string::npos)
            records.push_back(entry.path().string());
    }
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

TStandInProgram::TStandInProgram(const std::string& dir, const std::string& name, TOptions options)
    : Dir(dir + "/" + name + ".runs"), Script(dir + "/" + name)
{
    std::filesystem::create_directories(Dir);
    // Each run writes its record under a name that sorts in start order and ends with its
    // process id, renamed into place so a reader never sees half of one.
    std::string body = "#!/bin/sh\n";
    if (options.IgnoreTerm)
        body += "trap '' TERM\n";
    body += "stamp=\"$(date +%s%N)-$$\"\n"
            "rec=\"" + Dir + "/run-$stamp\"\n"
            "{ pwd; if [ $# -gt 0 ]; then printf '%s\\0' \"$@\"; fi; } > \"$rec.part\" && mv \"$rec.part\" \"$rec\"\n";
    if (options.Flood > 0 && options.FloodWithoutLineBreaks)
        body += "head -c " + std::to_string(options.Flood) + " /dev/zero | tr '\\0' x\n";
    else if (options.Flood > 0)
        body += "yes 'downloading 0123456789 abcdefghijklmnopqrstuvwxyz 0123456789 abcdefghijklmnop' | head -c "
                + std::to_string(options.Flood) + "\n";
    if (options.Helper)
        // Off the script's output, which a test runner reads to its end.
        body += "( while :; do echo \"helper of $$\" >> \"" + HelperOutput() + "\"; sleep 0.02; done ) </dev/null >/dev/null 2>&1 &\n"
                "echo $! > \"" + Dir + "/helper-$stamp.part\" && mv \"" + Dir + "/helper-$stamp.part\" \"" + Dir + "/helper-$stamp\"\n";
    // Each message is taken by a rename, so it is printed once, whole.
    const std::string relay = "  for say in \"" + Dir + "\"/say-*; do\n"
                              "    [ -e \"$say\" ] && mv \"$say\" \"" + Dir + "/said\" && cat \"" + Dir + "/said\"\n"
                              "  done\n";
    if (options.Hold) {
        body += "i=0; for last; do :; done\n"
                "while [ ! -e \"" + Dir + "/release\" ]; do\n";
        if (options.Talk)
            body += "  echo \"progress $i $last\"; i=$((i+1))\n";
        if (options.Relay)
            body += relay;
        body += "  sleep 0.05\n"
                "done\n";
        if (options.Relay)   // what was said before the release
            body += relay;
    }
    if (options.Talk)
        body += "echo finished\n";
    std::ofstream(Script) << body;
    ::chmod(Script.c_str(), 0755);
}

std::vector<TStandInRun> TStandInProgram::Runs() const
{
    std::vector<TStandInRun> runs;
    for (const std::string& record : Records(Dir, "run-")) {
        const std::string bytes = ReadWholeFile(record).Bytes;
        TStandInRun run;
        run.Pid = pid_t(std::stol(record.substr(record.rfind('-') + 1)));
        const size_t lineEnd = bytes.find('\n');
        run.WorkingDirectory = bytes.substr(0, lineEnd);
        for (size_t at = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1; at < bytes.size();) {
            const size_t end = bytes.find('\0', at);
            run.Arguments.push_back(bytes.substr(at, end - at));
            at = end == std::string::npos ? bytes.size() : end + 1;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

std::vector<pid_t> TStandInProgram::HelperPids() const
{
    std::vector<pid_t> pids;
    for (const std::string& record : Records(Dir, "helper-")) {
        pids.push_back(pid_t(std::stol(ReadWholeFile(record).Bytes)));
    }
    return pids;
}

void TStandInProgram::Say(const std::string& bytes)
{
    // Numbered so the messages sort in the order given; written whole under another name first.
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++Said);
    const std::string part = Dir + "/part-" + number;
    std::ofstream(part, std::ios::binary) << bytes;
    std::filesystem::rename(part, Dir + "/say-" + number);
}

void TStandInProgram::Release() const
{
    std::ofstream(Dir + "/release") << "";
}

void TStandInProgram::KillLeftovers() const
{
    std::vector<pid_t> pids = HelperPids();
    for (const TStandInRun& run : Runs())
        pids.push_back(run.Pid);
    for (const pid_t pid : pids)
        if (ProcessLives(pid))
            ::kill(pid, SIGKILL);
}

bool ProcessLives(pid_t pid)
{
    if (pid <= 0)
        return false;
    const TFileRead file = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (!file.Read())
        return false;
    const std::string& stat = file.Bytes;
    // "PID (NAME) STATE ...": the state follows the last parenthesis.
    const size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] != 'Z'
           && stat[nameEnd + 2] != 'X';
}
