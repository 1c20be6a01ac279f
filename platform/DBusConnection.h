// Connections to a D-Bus bus (the session bus, the system bus) that give up
// in time. GIO's own connecting waits without limit for the bus to complete
// its handshake (authentication, then Hello), so a bus that accepts the
// connection and never answers (a frozen dbus-daemon) would keep the
// program waiting for ever; here connecting and the handshake share one
// timeout, after which the attempt is cancelled. Method calls on the
// connection then take their own timeouts (g_dbus_connection_call_sync's).
//
// The connecting runs on a private main context of the calling thread, so
// it neither needs nor disturbs a main loop of the caller's.
#pragma once

#include <gio/gio.h>

#include <string>

namespace Platform::DBus {

enum class Outcome {
    connected,
    noAddress, // no address for the bus (none set, none known)
    refused,   // no bus there, or it refused us: the reason says why
    timedOut,  // no handshake within the timeout
};

// A private connection to the bus, as a message-bus client (closed with
// g_dbus_connection_close_sync and g_object_unref when done), connected
// within `timeoutMilliseconds`; nullptr with `outcome` and `reason` (the
// system's or the bus's words) when not.
GDBusConnection* connectPrivately(GBusType bus, int timeoutMilliseconds, Outcome& outcome, std::string& reason);

// The process's shared connection to the bus (g_bus_get's, the one that
// libraries such as libnotify use), made within `timeoutMilliseconds`: a
// reference to it (g_object_unref when done), held while a library uses
// the bus, so that its g_bus_get_sync finds the connection made and does
// not wait on the handshake. nullptr with `outcome` and `reason` when it
// could not be made in time.
GDBusConnection* sharedConnection(GBusType bus, int timeoutMilliseconds, Outcome& outcome, std::string& reason);

} // namespace Platform::DBus
