#include "support/lookupstandin.h"

#include <condition_variable>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <netdb.h>

namespace {

struct TLookUpState {
    std::mutex Lock;
    std::condition_variable Released;
    bool Holding = false;
    uint64_t Generation = 0;   // a release frees only the look-ups held before it
    int Held = 0;
    int Instances = 0;
    std::map<std::string, int> Counts;
};

// Never destroyed: a resolver thread that libcurl left behind may still wait here while the
// program exits.
TLookUpState& State()
{
    static TLookUpState* state = new TLookUpState;
    return *state;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

using TGetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

TGetAddrInfo SystemGetAddrInfo()
{
    // RTLD_NEXT finds the definition after this program's own, so the forwarded call does not
    // recurse.
    static const auto real = reinterpret_cast<TGetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    const std::string name = node ? node : "";
    if (!EndsWith(name, ".lookup.test"))
        return SystemGetAddrInfo()(node, service, hints, result);
    TLookUpState& state = State();
    {
        std::unique_lock<std::mutex> lock(state.Lock);
        ++state.Counts[name];
        if (name.rfind("slow", 0) == 0 && state.Holding) {
            const uint64_t generation = state.Generation;
            ++state.Held;
            // The wait gives up the lock, so others can count or release meanwhile. A look-up that
            // noted generation 0 leaves once Release makes it 1; one starting afterwards notes 1
            // and waits for the next. A timeout also goes on to the answer.
            state.Released.wait_for(lock, TLookUpStandIn::HeldAtMost,
                                    [&] { return state.Generation != generation; });
            --state.Held;
        }
    }
    if (name.rfind("missing", 0) == 0)
        return EAI_NONAME;
    return SystemGetAddrInfo()("127.0.0.1", service, hints, result);
}

TLookUpStandIn::TLookUpStandIn()
{
    TLookUpState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    state.Holding = true;
    Tag = "-" + std::to_string(++state.Instances);
}

TLookUpStandIn::~TLookUpStandIn()
{
    {
        // Holding ends before the release, otherwise a slow look-up starting between the two would
        // be held with nobody left to free it.
        std::lock_guard<std::mutex> lock(State().Lock);
        State().Holding = false;
    }
    Release();
}

int TLookUpStandIn::LookUps(const std::string& host) const
{
    std::lock_guard<std::mutex> lock(State().Lock);
    const auto it = State().Counts.find(host);
    return it == State().Counts.end() ? 0 : it->second;
}

int TLookUpStandIn::Held() const
{
    std::lock_guard<std::mutex> lock(State().Lock);
    return State().Held;
}

void TLookUpStandIn::Release()
{
    {
        std::lock_guard<std::mutex> lock(State().Lock);
        ++State().Generation;
    }
    State().Released.notify_all();
}
