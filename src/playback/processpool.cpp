/*
 * Hands out process objects by index; single-slot calls go through At, so an index outside the
 * pool reads as not running and terminating it does nothing.
 */
#include "playback/processpool.h"

int32_t TProcessPool::FindFreeSlot()
{
    for (size_t i = 0; i < Processes.size(); ++i)
        if (!IsRunning(int32_t(i)))
            return int32_t(i);
    // Reached only when no existing slot is free: with 3 busy slots the new index is 3.
    Processes.push_back(std::make_unique<TGroupProcess>());
    return int32_t(Processes.size() - 1);
}

TGroupProcess* TProcessPool::At(int32_t slot) const
{
    return slot >= 0 && size_t(slot) < Processes.size() ? Processes[size_t(slot)].get() : nullptr;
}

bool TProcessPool::IsRunning(int32_t slot) const
{
    const TGroupProcess* process = At(slot);
    return process && process->IsRunning();
}

void TProcessPool::Terminate(int32_t slot)
{
    if (TGroupProcess* process = At(slot))
        process->Terminate();
}

void TProcessPool::TerminateAll()
{
    for (const auto& process : Processes)
        process->Terminate();
}

void TProcessPool::Clear()
{
    std::vector<TGroupProcess*> all;
    for (const auto& process : Processes)
        all.push_back(process.get());
    // The raw pointers own nothing, so the objects must stay in the pool until this wait is over.
    TGroupProcess::EndAndWait(all, TGroupProcess::TerminateGrace);
    Processes.clear();
}
