// The desktop's and the drawing's libraries, opened when a command first
// calls one of their functions rather than when the program starts.
//
// Mapped at start, Cairo, Pango, GLib, GIO, libnotify, libgeonames and
// libical and the forty libraries they pull in cost most of a short
// command's time (the loader's mapping and symbol lookups), though the
// commands that scripts and bars poll call none of them. So the program is
// not linked to them: each platform source that uses one includes, after
// the library's own headers, its <Name>Library.h, which redirects every
// function (or variable) that source calls to the address looked up in the
// library at the first call. The call sites stay as the library documents
// them, its macros included (G_DBUS_ERROR, g_utf8_next_char, ...).
//
// A library that cannot be opened, or lacks a symbol, ends the process
// with a message naming it and what needed it (as the dynamic loader would
// have refused to start the program).
#pragma once

namespace Platform {

class SharedLibrary {
public:
    // soname: the name dlopen is given ("libcairo.so.2"); use: what needs
    // it, for the message ("drawing").
    constexpr SharedLibrary(const char* soname, const char* use) : _soname(soname), _use(use) {}

    // The address of name in the library (or in the libraries it depends
    // on), opening it on the first call; never null.
    void* symbol(const char* name) const;

private:
    const char* _soname;
    const char* _use;
};

} // namespace Platform

// The address of the library's function or variable `name`, typed as &name
// would be, looked up once per place of use (a function-local static).
#define CORVALA_LOADED_SYMBOL(library, name)                                                                           \
    ([]() {                                                                                                            \
        static const auto loaded = reinterpret_cast<decltype(&::name)>((library).symbol(#name));                       \
        return loaded;                                                                                                 \
    }())
