#include "support/programwindows.h"

#include <memory>

namespace {

std::unique_ptr<TWindows>& Current()
{
    static std::unique_ptr<TWindows> windows;
    return windows;
}

} // namespace

TWindows& Windows()
{
    return *Current();
}

void CreateWindows()
{
    Current() = std::make_unique<TWindows>();
}

void DestroyWindows()
{
    Current().reset();
}
