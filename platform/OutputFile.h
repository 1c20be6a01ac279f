// Writing a whole file (a picture the user named, a contact sheet, an icon
// in the program's cache), with the system's reason when it cannot be done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class OutputFile {
public:
    // Whose name the path is, which decides what a symbolic link there means.
    enum class Owner {
        // A name the user gave (--png FILE): a link is followed, and its
        // target is replaced.
        user,
        // A file the program keeps for itself (an icon in its cache): a link
        // at the path is replaced, never followed, so that a link planted
        // there cannot make the program write over the file it points to.
        program,
    };

    // Replaces the file at `path` with the bytes, whole or not at all: they
    // go to a new file in the same directory, flushed to the disk, which is
    // then renamed over the old one. A reader sees the old file or the new
    // one, never a part, and a failed write (a full disk) leaves the old
    // file as it was and no new one. A file replaced keeps its permission
    // bits; a new one gets 0666 less the umask. A user's path that names no
    // regular file (a device such as /dev/stdout, a pipe) is written in
    // place. False with `reason` set to the system's text ("No space left on
    // device", "Is a directory"); nothing of the attempt is left behind.
    // A successful write also removes what earlier writes of the same name
    // that were killed half-way left beside it (".NAME.PID.N.tmp", whose
    // process no longer runs), and nothing else.
    static bool write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason,
                      Owner owner = Owner::user);

    // The same for a program's own file `name` (no '/') in the directory
    // open as `directory` (a descriptor, as CacheDirectory::open gives):
    // every step is made relative to it, so that the directory cannot be
    // swapped for a link half-way.
    static bool writeIn(int directory, const std::string& name, const std::vector<std::uint8_t>& bytes,
                        std::string& reason);
};

} // namespace Platform
