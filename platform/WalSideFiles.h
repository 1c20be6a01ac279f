// The side files of a SQLite database in WAL journal mode, <path>-wal (the
// log) and <path>-shm (its index, shared by every connection), as one look
// saw them: which files they are, and how far checkpoints had copied the
// log into the main file.
//
// SQLite ties a log to its main file by nothing but the name. A main file
// replaced under a connection (copied over, or another file renamed onto
// its path) is therefore paired with the old file's log by whoever opens
// it next, and the old pages are laid over the new file: the old contents
// come back, or the new file reads as malformed. Only a process that saw
// the old file can tell: when the main file changed since its last look,
// either a checkpoint of another process copied this same log into it
// (then the log belongs to it), or the file was replaced (then the log,
// still the same files, is the old file's and must go).
//
// The counters come from the index's header and checkpoint record, as
// SQLite's documentation of the WAL format lays them out (every version of
// the library that shares a database reads the same layout): mxFrame at
// byte 16, the salts at 32, nBackfill at 96, in the machine's byte order.
// They are read through the connection's own mapping of the index, never by
// opening the file: closing any descriptor of a file drops every POSIX lock
// the process holds on it, SQLite's locks on the index among them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct sqlite3;

namespace Platform {

class WalSideFiles {
public:
    // The side files of the database at `databasePath` as they are now, with
    // the counters of the index that `connection` has mapped. The connection
    // must be open on that database in WAL mode: one in another journal mode
    // would make an index to map.
    static WalSideFiles of(const std::string& databasePath, sqlite3* connection);

    // Whether both looks found the same log and the same index (device and
    // inode), the index readable both times.
    bool areSameFilesAs(const WalSideFiles& earlier) const;

    // Whether, with the same files, a checkpoint has copied frames of the log
    // into the main file since `earlier`: nBackfill moved on; or the log was
    // started anew (salt-1 counts the restarts) once, with frames that
    // `earlier` saw not yet copied (a restart waits for them all), or more
    // than once (the frames between two restarts were copied too).
    bool checkpointedSince(const WalSideFiles& earlier) const;

    // Removes both side files. False with the system's reason when one of
    // them is there and cannot be removed.
    static bool remove(const std::string& databasePath, std::string& reason);

private:
    struct FileIdentity {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    FileIdentity _log;
    FileIdentity _index;
    bool _indexRead = false;         // the counters below hold
    std::uint32_t _framesInLog = 0;  // mxFrame
    std::uint32_t _framesCopied = 0; // nBackfill
    std::uint32_t _restartCount = 0; // salt-1, big-endian in the index
};

} // namespace Platform
