/*
 * Asks GeoClue2 on the system bus for one position, using blocking calls, and hands back either
 * the position or a failure with its reason. locate opens a connection, obtains a client object,
 * sets its properties, starts it, polls its Location until a path turns up and reads the
 * coordinates there, then stops the client and closes the connection. Requests before the final
 * Stop share one deadline through a Call object, which also keeps the last error so that a failed
 * step can be classified and worded.
 */
#include "platform/DesktopLocation.h"

#include <gio/gio.h>

#include "platform/DBusConnection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"
#include "platform/GObjectLibrary.h"
#include "platform/GioLibrary.h"

namespace Platform {

namespace {

constexpr const char* kService = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocationInterface = "org.freedesktop.GeoClue2.Location";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// GeoClue's "unknown" altitude: the lowest double.
constexpr double kUnknownAltitude = -1.7976931348623157e308;

using Clock = std::chrono::steady_clock;

// Sends method calls to the location service against one deadline and owns the error of the latest
// call. The next call erases that error, so failure() and message() have to be read before it.
class Call {
public:
    Call(GDBusConnection* bus, Clock::time_point deadline) : _bus(bus), _deadline(deadline) {}

    // The reply, or nullptr with the error kept.
    GVariant* operator()(const char* path, const char* interface, const char* method, GVariant* parameters,
                         const GVariantType* replyType)
    {
        clearError();
        // GIO takes -1 as its own default timeout, so a deadline already passed must not reach it
        // as a negative number. With 300 ms left the call gets 300; at 20 ms past the deadline it
        // gets 1.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now()).count();
        return g_dbus_connection_call_sync(_bus, kService, path, interface, method, parameters, replyType,
                                           G_DBUS_CALL_FLAGS_NONE, static_cast<int>(std::max<long long>(left, 1)),
                                           nullptr, &_error);
    }
    GVariant* property(const char* path, const char* interface, const char* name)
    {
        GVariant* reply
            = (*this)(path, kPropertiesInterface, "Get", g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"));
        if (!reply) {
            return nullptr;
        }
        GVariant* value = nullptr;
        // Unpacking "v" yields a reference of its own, so the value outlives the reply and the
        // caller has to unref it.
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        return value;
    }
    // A freshly made, floating `value` is taken over by the tuple, so callers must not unref it.
    bool setProperty(const char* path, const char* interface, const char* name, GVariant* value)
    {
        GVariant* reply
            = (*this)(path, kPropertiesInterface, "Set", g_variant_new("(ssv)", interface, name, value), nullptr);
        if (reply) {
            g_variant_unref(reply);
        }
        return reply != nullptr;
    }
    // What the last failed call said.
    DesktopLocation::Failure failure() const
    {
        if (!_error) {
            return DesktopLocation::Failure::failed;
        }
        if (g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)
            || g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)
            || g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT)) {
            return DesktopLocation::Failure::noService;
        }
        if (g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED)
            || g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_AUTH_FAILED)) {
            return DesktopLocation::Failure::notAllowed;
        }
        // GIO reports its own expired timeout as an I/O error, while the other two are D-Bus
        // errors. All three mean that time ran out, and the polling loop in locate relies on this
        // to tell waiting from a real failure.
        if (g_error_matches(_error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)
            || g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT)
            || g_error_matches(_error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)) {
            return DesktopLocation::Failure::noFix;
        }
        return DesktopLocation::Failure::failed;
    }
    std::string message() const
    {
        if (!_error) {
            return "no answer";
        }
        // Null when the error carries no D-Bus name, as with GIO's own timeout; the text is then
        // returned unchanged.
        gchar* remote = g_dbus_error_get_remote_error(_error);
        std::string text = _error->message;
        if (remote) {
            // GIO puts the error's name before its text: "GDBus.Error:NAME: text".
            const std::string prefix = std::string("GDBus.Error:") + remote + ": ";
            if (text.rfind(prefix, 0) == 0) {
                // "GDBus.Error:org.freedesktop.DBus.Error.AccessDenied: not now" becomes "not now
                // (org.freedesktop.DBus.Error.AccessDenied)".
                text = text.substr(prefix.size()) + " (" + remote + ")";
            }
            g_free(remote);
        }
        return text;
    }
    ~Call() { clearError(); }

private:
    void clearError()
    {
        if (_error) {
            g_error_free(_error);
            _error = nullptr;
        }
    }
    // Borrowed: locate owns the connection. The destructor touches only the error, so a Call may
    // go out of scope after the connection is released, as happens at the end of locate.
    GDBusConnection* _bus;
    Clock::time_point _deadline;
    GError* _error = nullptr;
};

// Consumes the reference it is given, so results of property() can be passed straight in. Null or
// a value of another type becomes NaN, which std::isfinite catches later.
double doubleOf(GVariant* value)
{
    const double number
        = value && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE) ? g_variant_get_double(value) : NAN;
    if (value) {
        g_variant_unref(value);
    }
    return number;
}

DesktopLocation::Result failed(DesktopLocation::Failure failure, std::string reason)
{
    return {std::nullopt, failure, std::move(reason)};
}

} // namespace

// Blocks the calling thread. Success is told by `position` alone, since a result with a position
// also carries Failure::failed and an empty reason.
DesktopLocation::Result DesktopLocation::locate(const std::string& desktopId, double timeoutSeconds,
                                                unsigned accuracyLevel)
{
    const Clock::time_point deadline
        = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    // A private connection, closed again when done, as for the portal;
    // connecting and the handshake count against the timeout as well.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    DBus::Outcome outcome;
    std::string why;
    GDBusConnection* bus
        = DBus::connectPrivately(G_BUS_TYPE_SYSTEM, static_cast<int>(std::max<long long>(left, 1)), outcome, why);
    if (!bus) {
        if (outcome == DBus::Outcome::timedOut) {
            return failed(Failure::noBus,
                          "the system bus did not answer within the timeout, so the location "
                          "service could not be asked");
        }
        return failed(Failure::noBus, "no system bus to ask the location service on: " + why);
    }

    // The empty reason marks that nothing is decided yet; the timeout check after the loop depends
    // on it.
    Result result = failed(Failure::failed, "");
    Call call(bus, deadline);
    std::string client;
    if (GVariant* reply = call(kManagerPath, kManagerInterface, "GetClient", nullptr, G_VARIANT_TYPE("(o)"))) {
        const gchar* path = nullptr;
        // "&o" lends a pointer into the reply, so the path is copied into `client` before the
        // reply is released.
        g_variant_get(reply, "(&o)", &path);
        client = path;
        g_variant_unref(reply);
    } else {
        const Failure failure = call.failure();
        result = failed(
            failure,
            failure == Failure::noService        ? "no location service (GeoClue) on the system bus: " + call.message()
                : failure == Failure::notAllowed ? "the location service does not allow it: " + call.message()
                                                 : "the location service failed: " + call.message());
    }
    bool started = false;
    if (!client.empty()) {
        // The || stops at the first property that fails, so the error read below belongs to that
        // one and is not erased by a second call.
        if (!call.setProperty(client.c_str(), kClientInterface, "DesktopId", g_variant_new_string(desktopId.c_str()))
            || !call.setProperty(client.c_str(), kClientInterface, "RequestedAccuracyLevel",
                                 g_variant_new_uint32(accuracyLevel))) {
            result = failed(call.failure() == Failure::notAllowed ? Failure::notAllowed : Failure::failed,
                            "the location service refused the request: " + call.message());
        } else if (GVariant* reply = call(client.c_str(), kClientInterface, "Start", nullptr, nullptr)) {
            g_variant_unref(reply);
            started = true;
        } else {
            const Failure failure = call.failure();
            result = failed(failure,
                            failure == Failure::noFix ? "the location service gave no position in time"
                                : failure == Failure::notAllowed
                                ? "the location service does not allow it: " + call.message()
                                : "the location service failed: " + call.message());
        }
    }
    // The first position: the client's Location is "/" until it has one.
    while (started && Clock::now() < deadline) {
        GVariant* value = call.property(client.c_str(), kClientInterface, "Location");
        std::string location;
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) {
            location = g_variant_get_string(value, nullptr);
        }
        if (value) {
            g_variant_unref(value);
        }
        // `value` is only compared with null here, its reference being gone. A timed-out read is
        // not final: polling goes on until the deadline ends the loop, while any other error stops
        // it at once.
        if (!value && call.failure() != Failure::noFix) {
            result = failed(Failure::failed, "the location service failed: " + call.message());
            break;
        }
        if (!location.empty() && location != "/") {
            DesktopPosition position;
            position.latitude = doubleOf(call.property(location.c_str(), kLocationInterface, "Latitude"));
            position.longitude = doubleOf(call.property(location.c_str(), kLocationInterface, "Longitude"));
            position.accuracy = doubleOf(call.property(location.c_str(), kLocationInterface, "Accuracy"));
            const double altitude = doubleOf(call.property(location.c_str(), kLocationInterface, "Altitude"));
            // The marker for an unknown altitude is itself finite, so it needs its own comparison;
            // the NaN of a failed read falls to the first test. Either way the optional stays
            // empty.
            if (std::isfinite(altitude) && altitude != kUnknownAltitude) {
                position.altitude = altitude;
            }
            if (std::isfinite(position.latitude) && std::isfinite(position.longitude)) {
                result = {position, Failure::failed, ""};
            } else {
                result = failed(Failure::failed, "the location service gave a position without coordinates");
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A service error or a position without coordinates has already set its own reason, which must
    // not be replaced by the timeout's.
    if (started && !result.position && result.reason.empty()) {
        result = failed(Failure::noFix, "the location service gave no position within the timeout");
    }
    // Stop gets 500 ms of its own, because after a timeout the shared deadline would leave it 1
    // ms.
    if (started) {
        // A stop that the service does not answer in time changes nothing here.
        Call stop(bus, Clock::now() + std::chrono::milliseconds(500));
        if (GVariant* reply = stop(client.c_str(), kClientInterface, "Stop", nullptr, nullptr)) {
            g_variant_unref(reply);
        }
    }
    // Once connected, every outcome comes through here: the loop leaves by break, not by return,
    // so the connection is closed and its reference dropped.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return result;
}

} // namespace Platform
