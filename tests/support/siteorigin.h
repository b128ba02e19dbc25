#pragma once
// Points the program's site origin at a stand-in for as long as it lives, then back to what it
// was, so a test never leaves its origin to the tests after it.

#include "foundation/siteaddresses.h"

#include <string>

class TSiteOriginForTest {
public:
    explicit TSiteOriginForTest(const std::string& origin) : Previous(SiteOrigin())
    {
        OverrideSiteOriginForTests(origin);
    }
    ~TSiteOriginForTest() { OverrideSiteOriginForTests(Previous); }
    TSiteOriginForTest(const TSiteOriginForTest&) = delete;
    TSiteOriginForTest& operator=(const TSiteOriginForTest&) = delete;

private:
    const std::string Previous;
};
