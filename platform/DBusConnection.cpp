#include "platform/DBusConnection.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"
#include "platform/GObjectLibrary.h"
#include "platform/GioLibrary.h"

namespace Platform::DBus {

namespace {

// What an asynchronous connecting gives back.
struct Attempt {
    GDBusConnection* connection = nullptr;
    GError* error = nullptr;
    bool done = false;
    bool timedOut = false;
    bool abandoned = false; // not even the cancelling ended it in time
};

void privateConnected(GObject*, GAsyncResult* result, gpointer data)
{
    auto* attempt = static_cast<Attempt*>(data);
    attempt->connection = g_dbus_connection_new_for_address_finish(result, &attempt->error);
    attempt->done = true;
}

void sharedConnected(GObject*, GAsyncResult* result, gpointer data)
{
    auto* attempt = static_cast<Attempt*>(data);
    attempt->connection = g_bus_get_finish(result, &attempt->error);
    attempt->done = true;
}

struct Timer {
    Attempt* attempt;
    GCancellable* cancellable;
};

gboolean timeUp(gpointer data)
{
    auto* timer = static_cast<Timer*>(data);
    timer->attempt->timedOut = true;
    g_cancellable_cancel(timer->cancellable);
    return G_SOURCE_REMOVE;
}

gboolean giveUp(gpointer data)
{
    static_cast<Attempt*>(data)->abandoned = true;
    return G_SOURCE_REMOVE;
}

// How long a cancelled attempt may take to end before it is left behind.
constexpr guint kGraceMilliseconds = 2000;

GSource* timeoutOn(GMainContext* context, guint milliseconds, GSourceFunc callback, gpointer data)
{
    GSource* source = g_timeout_source_new(milliseconds);
    g_source_set_callback(source, callback, data, nullptr);
    g_source_attach(source, context);
    return source;
}

void destroy(GSource* source)
{
    g_source_destroy(source);
    g_source_unref(source);
}

// Starts the connecting with `start` on a private main context and runs
// that context until it ends, cancelled once the timeout has passed. The
// attempt is the caller's to delete, unless it was abandoned: then the
// connecting may still finish into it, and it is left to that.
template<typename Start> Attempt* run(int timeoutMilliseconds, Start start)
{
    auto* attempt = new Attempt;
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    Timer timer{attempt, cancellable};
    const guint limit = static_cast<guint>(timeoutMilliseconds > 0 ? timeoutMilliseconds : 1);
    GSource* timeout = timeoutOn(context, limit, timeUp, &timer);
    GSource* grace = timeoutOn(context, limit + kGraceMilliseconds, giveUp, attempt);
    start(cancellable, attempt);
    while (!attempt->done && !attempt->abandoned) g_main_context_iteration(context, TRUE);
    destroy(timeout);
    destroy(grace);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    if (attempt->done) {
        // What the finished work still has queued on the context goes with it.
        while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
    }
    g_main_context_unref(context);
    return attempt;
}

// The connection of the attempt (the caller's), or nullptr with `outcome`
// and `reason`; the attempt is gone afterwards, unless abandoned.
GDBusConnection* finish(Attempt* attempt, int timeoutMilliseconds, Outcome& outcome, std::string& reason)
{
    if (attempt->abandoned && !attempt->done) {
        outcome = Outcome::timedOut;
        reason = "the bus did not answer within " + std::to_string(timeoutMilliseconds) + " ms";
        return nullptr;
    }
    GDBusConnection* connection = attempt->connection;
    // One made just as the time ran out is taken all the same.
    if (connection) {
        outcome = Outcome::connected;
    } else if (attempt->timedOut) {
        outcome = Outcome::timedOut;
        reason = "the bus did not answer within " + std::to_string(timeoutMilliseconds) + " ms";
    } else {
        outcome = Outcome::refused;
        reason = attempt->error ? attempt->error->message : "no reason given";
    }
    if (attempt->error) g_error_free(attempt->error);
    delete attempt;
    return connection;
}

} // namespace

GDBusConnection* connectPrivately(GBusType bus, int timeoutMilliseconds, Outcome& outcome, std::string& reason)
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(bus, nullptr, &error);
    if (!address) {
        outcome = Outcome::noAddress;
        reason = error ? error->message : "no address";
        if (error) g_error_free(error);
        return nullptr;
    }
    Attempt* attempt = run(timeoutMilliseconds, [address](GCancellable* cancellable, Attempt* into) {
        g_dbus_connection_new_for_address(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, privateConnected, into);
    });
    g_free(address);
    return finish(attempt, timeoutMilliseconds, outcome, reason);
}

GDBusConnection* sharedConnection(GBusType bus, int timeoutMilliseconds, Outcome& outcome, std::string& reason)
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(bus, nullptr, &error);
    if (!address) {
        outcome = Outcome::noAddress;
        reason = error ? error->message : "no address";
        if (error) g_error_free(error);
        return nullptr;
    }
    g_free(address);
    Attempt* attempt = run(timeoutMilliseconds, [bus](GCancellable* cancellable, Attempt* into) {
        g_bus_get(bus, cancellable, sharedConnected, into);
    });
    return finish(attempt, timeoutMilliseconds, outcome, reason);
}

} // namespace Platform::DBus
