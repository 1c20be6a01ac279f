// Runs the host program with one directory of its own that cannot be
// written: read-only, or on a full disk. The directory is a small tmpfs
// mounted in a mount namespace of the run's own (`unshare -rm`, Debian
// util-linux; no privilege needed where user namespaces are allowed), filled
// with a copy of a source directory's files, then remounted read-only or
// filled to its last block. The namespace, and with it the mount, ends with
// the run.
#pragma once

#include <string>
#include <vector>

#include "tests/host/HostRunner.h"

namespace HostTest {

enum class Confinement { readOnly, full };

// Why confined runs cannot be made here; empty when they can.
inline std::string confinementUnavailable()
{
    const RunResult probe = runCommand({"unshare", "-rm", "sh", "-c", "mount -t tmpfs tmpfs /mnt"});
    if (probe.status != 0)
        return "cannot mount a tmpfs in a mount namespace of its own (unshare -rm, util-linux): " + probe.err;
    return "";
}

// The program with `arguments`, `mountPoint` (an existing directory)
// holding a copy of `source`'s files, read-only or full.
inline RunResult runConfined(Confinement confinement, const std::string& source, const std::string& mountPoint,
                             const std::vector<std::string>& arguments)
{
    static const char* script = "set -e; mode=$1; source=$2; target=$3; shift 3\n"
                                "mount -t tmpfs -o size=512k tmpfs \"$target\"\n"
                                "cp -a \"$source\"/. \"$target\"/\n"
                                "if [ \"$mode\" = full ]; then\n"
                                "  dd if=/dev/zero of=\"$target/filler\" bs=4096 2>/dev/null || true\n"
                                "else\n"
                                "  mount --bind \"$target\" \"$target\"; mount -o remount,bind,ro \"$target\"\n"
                                "fi\n"
                                "exec \"$@\"\n";
    std::vector<std::string> command = {"unshare",
                                        "-rm",
                                        "sh",
                                        "-c",
                                        script,
                                        "sh",
                                        confinement == Confinement::full ? "full" : "read-only",
                                        source,
                                        mountPoint,
                                        CORVALA_HOST_EXE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runCommand(command);
}

} // namespace HostTest
