#include "playback/processpool.h"

#include "playback/startcommand.h"

int32_t TProcessPool::FindFreeSlot()
{
    for (size_t i = 0; i < Processes.size(); ++i)
        if (!IsRunning(int32_t(i)))
            return int32_t(i);
    Processes.push_back(std::make_unique<QProcess>());
    return int32_t(Processes.size() - 1);
}

QProcess* TProcessPool::At(int32_t slot) const
{
    return slot >= 0 && size_t(slot) < Processes.size() ? Processes[size_t(slot)].get() : nullptr;
}

bool TProcessPool::IsRunning(int32_t slot) const
{
    const QProcess* process = At(slot);
    return process && (process->state() != QProcess::NotRunning || process->bytesAvailable() > 0);
}

void TProcessPool::Terminate(int32_t slot)
{
    if (QProcess* process = At(slot))
        TerminateProcess(*process);
}

void TProcessPool::TerminateAll()
{
    for (size_t i = 0; i < Processes.size(); ++i)
        Terminate(int32_t(i));
}

void TProcessPool::Clear()
{
    TerminateAll();
    Processes.clear();
}
