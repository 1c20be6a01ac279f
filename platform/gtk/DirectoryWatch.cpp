/*
 * Turns GIO's change signal for one directory into plain calls of a function: the constructor
 * connects the handler, the handler filters the events, and the destructor disconnects it before
 * releasing the monitor.
 */
#include "platform/gtk/DirectoryWatch.h"

#include <gio/gio.h>

namespace Platform {

namespace {

void fileChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data)
{
    switch (event) {
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_DELETED:
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
    case G_FILE_MONITOR_EVENT_MOVED_OUT:
    case G_FILE_MONITOR_EVENT_RENAMED:
    case G_FILE_MONITOR_EVENT_CHANGED:
        (*static_cast<std::function<void()>*>(data))();
        break;
    default:
        break;
    }
}

} // namespace

DirectoryWatch::DirectoryWatch(const std::string& directory, std::function<void()> changed)
    : _changed(std::move(changed))
{
    GFile* file = g_file_new_for_path(directory.c_str());
    // With this flag a rename arrives as RENAMED, MOVED_IN or MOVED_OUT, which the handler
    // accepts, instead of as a delete and create pair.
    GFileMonitor* monitor = g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    g_object_unref(file);
    if (!monitor) return;
    // Writes in quick succession (a store's file and its journal) come as one.
    g_file_monitor_set_rate_limit(monitor, 200);
    // The handler gets the address of _changed, not a copy, so the connection must end before this
    // object does; the destructor disconnects by that same address.
    g_signal_connect(monitor, "changed", G_CALLBACK(fileChanged), &_changed);
    _monitor = monitor;
}

DirectoryWatch::~DirectoryWatch()
{
    if (!_monitor) return;
    auto* monitor = static_cast<GFileMonitor*>(_monitor);
    g_signal_handlers_disconnect_by_data(monitor, &_changed);
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
}

} // namespace Platform
