// A persistent key-value settings store shared between processes, the
// platform layer's counterpart of the phone platform's user defaults.
//
// Storage: one SQLite database per suite, <settings dir>/<suite>.sqlite,
// in WAL journal mode with a busy timeout, so that several processes (the
// main application setting the location, the widget storing its text) read
// and write the same suite at once. Every write is one transaction; a
// writer killed at any moment leaves every committed value readable.
//
// The settings directory, first match wins:
//   setSettingsDirectory()        (the host program's --settings-dir)
//   $CORVALA_SETTINGS_DIR
//   $XDG_DATA_HOME/corvala        (when XDG_DATA_HOME is an absolute path)
//   $HOME/.local/share/corvala
// It is created, mode 0700, by the first write; reads never create it.
//
// Reads go to the database every time, so a value committed by another
// process is seen by the next read. Values that belong together (a
// location's latitude, longitude and elevation) are written with
// setValuesForKeysWithDictionary() and read with
// dictionaryWithValuesForKeys(): one transaction each way, so a reader
// sees all of one write or none of it, never a mix of two, and a writer
// killed at any moment leaves the old values or the new ones. Change
// notices for writes of this process arrive at once; those of other
// processes when synchronize() is next called (it compares SQLite's data
// version).
//
// The store follows its file: every operation first looks at the file at
// its path, and one deleted, replaced by another (device and inode) or
// written by another process since this one last looked is opened afresh
// and checked again (a quick integrity check) before it is used. A file
// replaced under an open connection (copied over in place, or another
// file renamed onto the path) is never read with the old file's log: the
// -wal and -shm beside it hold the old file's pages, so they are removed
// before the connection closes (without a checkpoint) and the new file is
// opened alone. A checkpoint by another process, which changes the main
// file too, is told apart by the log's own counters and keeps the log.
// Side files beside a missing or empty main file (a database in WAL mode
// always has its first page) are a deleted store's, and go before a store
// is opened there.
//
// Bad files: a suite file that is corrupt, not a SQLite database, not a
// settings store, or cannot be opened is never overwritten or deleted, and
// no checkpoint copies anything into it, not even at exit. Reads then give
// absence, writes fail (return false), and error() holds the file's path
// and the reason, until the file is replaced or changes. A refused suite
// name (see isValidSuiteName) gives a store in the same failed state that
// never touches the disk.
//
// Side files: SQLite's -wal and -shm files stay usable by the next writer,
// even when a reader opened a read-only (0400) store; side files left
// read-only by others get the owner's write back once the main file is
// writable.
//
// Values another program wrote: one kept under a number's kind but whose
// column holds a text or bytes (an SQL UPDATE by hand) reads as that text
// or those bytes, never as the number SQLite would make of it ('nan' and
// '' would read as 0, '51,4769' as 51); a NULL there reads as NaN (false's
// kind: absent).
//
// Thread safety: a store may be used from several threads at once; stores
// of the same suite in one process share one connection.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyValueObserver.h"
#include "platform/Value.h"

namespace Platform {

class UserDefaults {
public:
    struct Error {
        std::string path;    // the suite's file (or the refused suite name)
        std::string message; // what went wrong
        // "<path>: <message>", ready to print.
        std::string text() const;
    };

    // The suite of the application's own store.
    static constexpr const char* standardSuiteName = "app.corvala";

    // The application's own store, created on first use, kept for the
    // process.
    static UserDefaults& standardUserDefaults();

    // A store for the suite. Never null: a refused name or a bad file gives
    // a store whose error() says why.
    static std::shared_ptr<UserDefaults> initWithSuiteName(std::string_view suiteName);

    // A plain, non-empty file-name component of at most 200 bytes of valid
    // UTF-8: no '/', no NUL or other control character, not "." or "..".
    static bool isValidSuiteName(std::string_view suiteName);

    // Overrides the environment for stores created afterwards; an empty
    // text removes the override.
    static void setSettingsDirectory(std::string directory);
    // The directory stores created now would use.
    static std::string settingsDirectory();
    // What keeps `directory` from holding the stores as it stands: "is not
    // a directory" (something else is there) or "is below a file" (a file
    // stands where a parent should be); none when it is a directory or not
    // there yet (the first write makes it).
    static std::optional<std::string> settingsDirectoryProblem(const std::string& directory);

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& suiteName() const { return _suiteName; }
    // The suite's database file (empty for a refused name).
    const std::string& path() const { return _path; }

    // The store's failure, if any: a refused name or a bad file (both for
    // good), or a write that failed with no write succeeding since.
    std::optional<Error> error() const;

    // Reading. Absent keys (and every key of a failed store) read as
    // absence, false, 0 or nothing.
    Value objectForKey(std::string_view key) const;
    Value valueForKey(std::string_view key) const { return objectForKey(key); }
    bool boolForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;
    // The values of the keys (absence for an absent key) from one committed
    // state of the suite: never part of one write and part of another.
    std::map<std::string, Value> dictionaryWithValuesForKeys(const std::vector<std::string>& keys) const;

    // Writing: each call is one committed transaction. Writing an absent
    // value removes the key. Returns false (and sets error()) when the
    // value could not be stored.
    bool setObject(const Value& value, std::string_view key);
    bool setValue(const Value& value, std::string_view key) { return setObject(value, key); }
    bool setBool(bool value, std::string_view key) { return setObject(Value::ofBool(value), key); }
    bool setInteger(std::int64_t value, std::string_view key) { return setObject(Value::ofInteger(value), key); }
    bool setDouble(double value, std::string_view key) { return setObject(Value::ofDouble(value), key); }
    bool setFloat(float value, std::string_view key) { return setObject(Value::ofDouble(value), key); }
    bool removeObjectForKey(std::string_view key);
    // Writes every value (absence removes its key) in one transaction: other
    // processes see all of them or none. False (and error() set) when they
    // could not be stored; then none is.
    bool setValuesForKeysWithDictionary(const std::map<std::string, Value>& values);

    // Change notices for one key. The observer must stay alive until it is
    // removed. The same observer may be registered for several keys.
    void addObserver(KeyValueObserver* observer, std::string_view keyPath,
                     unsigned options = keyValueObservingOptionNone, void* context = nullptr);
    // Removes one registration of the observer for the key (nothing when
    // there is none).
    void removeObserver(KeyValueObserver* observer, std::string_view keyPath);

    // Looks for changes committed by other processes since the last look
    // and sends the notices for observed keys whose value changed. Returns
    // false for a failed store.
    bool synchronize();

    class Backend; // shared per suite file within the process

private:
    UserDefaults(std::string suiteName, std::string path, std::shared_ptr<Backend> backend,
                 std::optional<Error> refusal);
    std::string _suiteName;
    std::string _path;
    std::shared_ptr<Backend> _backend; // null for a refused name
    std::optional<Error> _refusal;
};

} // namespace Platform
