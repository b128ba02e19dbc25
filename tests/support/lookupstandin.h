#pragma once
// A stand-in for the system's name look-up in the test programs that use it: getaddrinfo is
// replaced for the whole program (libcurl's resolver thread calls it too). Names ending in
// ".lookup.test" resolve to 127.0.0.1 and are counted; those beginning with "slow" are held
// until the test releases them (at most HeldAtMost, like a look-up that takes long), and those
// beginning with "missing" are not found, as a name the network does not know. Every
// other name goes to the system's resolver. Each stand-in hands out names of its own, so that
// no look-up cache carries one test's answer into the next.

#include <chrono>
#include <string>

class TLookUpStandIn {
public:
    static constexpr std::chrono::seconds HeldAtMost{15};

    TLookUpStandIn();    // starts holding slow names; resets the counts
    ~TLookUpStandIn();   // releases every held look-up
    TLookUpStandIn(const TLookUpStandIn&) = delete;
    TLookUpStandIn& operator=(const TLookUpStandIn&) = delete;

    std::string SlowHost() const { return "slow" + Tag + ".lookup.test"; }
    std::string QuickHost() const { return "quick" + Tag + ".lookup.test"; }
    std::string MissingHost() const { return "missing" + Tag + ".lookup.test"; }
    // How many look-ups of `host` have begun.
    int LookUps(const std::string& host) const;
    // How many look-ups are being held right now.
    int Held() const;
    void Release();

private:
    std::string Tag;
};
