// libnotify's functions that platform/ calls, each looked up in the library
// on its first call (platform/SharedLibrary.h). Include after every header
// that declares them; one called but missing here is an undefined reference
// when the program is linked.
#pragma once

#include <libnotify/notify.h>

#include "platform/SharedLibrary.h"

namespace Platform {
inline constexpr SharedLibrary kNotifyLibrary{CORVALA_SONAME_NOTIFY, "reminders"};
} // namespace Platform

#define notify_get_server_caps CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_get_server_caps)
#define notify_get_server_info CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_get_server_info)
#define notify_init CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_init)
#define notify_notification_new CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_notification_new)
#define notify_notification_set_hint_string                                                                            \
    CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_notification_set_hint_string)
#define notify_notification_show CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_notification_show)
#define notify_uninit CORVALA_LOADED_SYMBOL(::Platform::kNotifyLibrary, notify_uninit)
