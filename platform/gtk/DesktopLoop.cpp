/*
 * Wraps each std::function in a heap Call that GLib carries as the source's data. callReadable and
 * callSignalled keep their source, callOnce ends it; for descriptors and timeouts deleteCall frees
 * the Call when the source goes. The sources sit on the default main context, which run and
 * iterate both serve.
 */
#include "platform/gtk/DesktopLoop.h"

#include <glib-unix.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <csignal>
#include <memory>

namespace Platform {

namespace {

using Call = std::function<void()>;

gboolean callReadable(gint, GIOCondition, gpointer data)
{
    (*static_cast<Call*>(data))();
    return G_SOURCE_CONTINUE;
}

gboolean callOnce(gpointer data)
{
    (*static_cast<Call*>(data))();
    return G_SOURCE_REMOVE;
}

void deleteCall(gpointer data)
{
    delete static_cast<Call*>(data);
}

} // namespace

DesktopLoop::Source DesktopLoop::watchReadable(int fd, std::function<void()> ready)
{
    return g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, G_IO_IN, callReadable, new Call(std::move(ready)), deleteCall);
}

DesktopLoop::Source DesktopLoop::after(unsigned int milliseconds, std::function<void()> due)
{
    // The id is spent once due has run and must not be given to remove() after that.
    return g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, callOnce, new Call(std::move(due)), deleteCall);
}

void DesktopLoop::remove(Source source)
{
    if (source != 0) g_source_remove(source);
}

namespace {

gboolean callSignalled(gpointer data)
{
    (*static_cast<Call*>(data))();
    return G_SOURCE_CONTINUE;
}

} // namespace

void DesktopLoop::onTermination(std::function<void()> signalled)
{
    // One Call serves both signals and stays for the life of the program, so no deleteCall is
    // passed.
    auto* call = new Call(std::move(signalled));
    g_unix_signal_add(SIGINT, callSignalled, call);
    g_unix_signal_add(SIGTERM, callSignalled, call);
}

void DesktopLoop::run()
{
    gtk_main();
}

void DesktopLoop::quit()
{
    // gtk_main_quit needs a running loop, so a quit before run() does nothing.
    if (gtk_main_level() > 0) gtk_main_quit();
}

void DesktopLoop::iterate()
{
    while (g_main_context_iteration(nullptr, FALSE)) {}
}

} // namespace Platform
