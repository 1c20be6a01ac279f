// GIO's functions that platform/ calls, each looked up in the library on its
// first call (platform/SharedLibrary.h). Include after every header that
// declares them; one called but missing here is an undefined reference when
// the program is linked.
#pragma once

#include <gio/gio.h>

#include "platform/SharedLibrary.h"

namespace Platform {
inline constexpr SharedLibrary kGioLibrary{CORVALA_SONAME_GIO, "the desktop's D-Bus services"};
} // namespace Platform

#define g_bus_get CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_bus_get)
#define g_bus_get_finish CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_bus_get_finish)
#define g_cancellable_cancel CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_cancellable_cancel)
#define g_cancellable_new CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_cancellable_new)
#define g_dbus_address_get_for_bus_sync CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_address_get_for_bus_sync)
#define g_dbus_connection_call_sync CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_connection_call_sync)
#define g_dbus_connection_close_sync CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_connection_close_sync)
#define g_dbus_connection_new_for_address                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_connection_new_for_address)
#define g_dbus_connection_new_for_address_finish                                                                       \
    CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_connection_new_for_address_finish)
#define g_dbus_connection_new_for_address_sync                                                                         \
    CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_connection_new_for_address_sync)
#define g_dbus_error_get_remote_error CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_error_get_remote_error)
#define g_dbus_error_quark CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_dbus_error_quark)
#define g_io_error_quark CORVALA_LOADED_SYMBOL(::Platform::kGioLibrary, g_io_error_quark)
