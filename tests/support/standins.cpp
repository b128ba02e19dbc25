#include "support/standins.h"

#include "foundation/wholefiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

TStandInProgram::TStandInProgram(const std::string& dir, const std::string& name, TOptions options)
    : Dir(dir + "/" + name + ".runs"), Script(dir + "/" + name)
{
    std::filesystem::create_directories(Dir);
    // Each run writes its record under a name that sorts in start order, renamed into place
    // so a reader never sees half of one.
    std::string body = "#!/bin/sh\n"
                       "rec=\"" + Dir + "/run-$(date +%s%N)-$$\"\n"
                       "{ pwd; if [ $# -gt 0 ]; then printf '%s\\0' \"$@\"; fi; } > \"$rec.part\" && mv \"$rec.part\" \"$rec\"\n";
    if (options.Hold) {
        body += "i=0; for last; do :; done\n"
                "while [ ! -e \"" + Dir + "/release\" ]; do\n";
        if (options.Talk)
            body += "  echo \"progress $i $last\"; i=$((i+1))\n";
        body += "  sleep 0.05\n"
                "done\n";
    }
    if (options.Talk)
        body += "echo finished\n";
    std::ofstream(Script) << body;
    ::chmod(Script.c_str(), 0755);
}

std::vector<TStandInRun> TStandInProgram::Runs() const
{
    std::vector<std::string> records;
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("run-", 0) == 0 && name.find(".part") == std::string::npos)
            records.push_back(entry.path().string());
    }
    std::sort(records.begin(), records.end());
    std::vector<TStandInRun> runs;
    for (const std::string& record : records) {
        const std::string bytes = ReadWholeFile(record).Bytes;
        TStandInRun run;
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

void TStandInProgram::Release() const
{
    std::ofstream(Dir + "/release") << "";
}
