#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace Platform {

namespace {

[[noreturn]] void cannotLoad(const char* what, const char* use)
{
    const char* reason = dlerror();
    std::fflush(stdout);
    std::fprintf(stderr, "cannot load %s, needed for %s: %s\n", what, use, reason ? reason : "unknown error");
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void* SharedLibrary::symbol(const char* name) const
{
    // dlopen counts its openings and hands back the same handle: each place
    // of use asks once (CORVALA_LOADED_SYMBOL), so no table of handles is
    // kept here. Local: the program's own symbols stay first in the lookup.
    void* handle = dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) cannotLoad(_soname, _use);
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) cannotLoad(name, _use);
    return address;
}

} // namespace Platform
