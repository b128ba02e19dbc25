#pragma once
// The process objects that players and downloads of all tabs share. Slots are only ever
// appended; a slot is free when its program is not running, holds no output that has not
// been read yet (a download's last lines are read before its slot is handed out again), and
// no process of its group lives on.

#include "foundation/processgroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class TProcessPool {
public:
    int32_t FindFreeSlot();
    TGroupProcess* At(int32_t slot) const;   // nullptr for an index outside the pool
    // Running, ended with output still unread, or its group not yet gone.
    bool IsRunning(int32_t slot) const;
    // Ends the slot's group without waiting (TGroupProcess::Terminate); the slot stays busy
    // until the group has gone.
    void Terminate(int32_t slot);
    void TerminateAll();
    // Ends every group, waiting a bounded time (the program's close), and frees every process.
    void Clear();
    int32_t Count() const { return int32_t(Processes.size()); }

private:
    std::vector<std::unique_ptr<TGroupProcess>> Processes;
};
