// A second program for the bundle tests: prints the resources directory it
// would choose, so that a test can run a copy of it from another place.
// Usage: platform_bundle_helper (no arguments). Exit status 0.
#include <cstdio>

#include "platform/Bundle.h"

int main()
{
    std::printf("%s\n", Platform::Bundle::defaultResourcesDirectory().c_str());
    return 0;
}
