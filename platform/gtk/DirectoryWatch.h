// Changes to the files of one directory, as the kernel reports them
// (GIO's file monitor, inotify on Linux): the settings stores' directory,
// so that a location stored by another process is seen within a second
// without reading the store again and again while nothing changes.
//
// Runs in GLib's main loop (DesktopLoop.h); changes close together are
// reported together.
#pragma once

#include <functional>
#include <string>

namespace Platform {

class DirectoryWatch {
public:
    // Watches `directory` (which must exist); `changed` is called after a
    // file in it was created, written, removed or had its permissions
    // changed. watching() is false when the directory cannot be watched.
    DirectoryWatch(const std::string& directory, std::function<void()> changed);
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    bool watching() const { return _monitor != nullptr; }

private:
    void* _monitor = nullptr; // GFileMonitor
    std::function<void()> _changed;
};

} // namespace Platform
