// The program as users run it, pointed at the local stand-in site the end-to-end test starts
// (its origin in QUBO_E2E_SITE_ORIGIN): the program itself has its site built in.

#include "app/program.h"
#include "foundation/siteaddresses.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (const char* origin = std::getenv("QUBO_E2E_SITE_ORIGIN"))
        OverrideSiteOriginForTests(origin);
    return RunProgram(argc, argv);
}
