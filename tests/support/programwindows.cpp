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
    Current()->CreateRemaining();   // every window at hand, as the program has them once drawn
}

void DestroyWindows()
{
    Current().reset();
}
