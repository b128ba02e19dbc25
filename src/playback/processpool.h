#pragma once
// The process objects that players and downloads of all tabs share. Slots are only ever
// appended; a slot is free when its process is neither running nor holding output that has
// not been read yet (a download's last lines are read before its slot is handed out again).

#include <QProcess>

#include <cstdint>
#include <memory>
#include <vector>

class TProcessPool {
public:
    int32_t FindFreeSlot();
    QProcess* At(int32_t slot) const;      // nullptr for an index outside the pool
    // Running, or ended with output still unread.
    bool IsRunning(int32_t slot) const;
    // Asks the process to end, kills it if it is still running, and waits until it has ended.
    void Terminate(int32_t slot);
    void TerminateAll();
    void Clear();                          // terminates and frees every process
    int32_t Count() const { return int32_t(Processes.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> Processes;
};
