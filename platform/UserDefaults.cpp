#include "platform/UserDefaults.h"
#include "platform/HomeDirectory.h"
#include "platform/PrintableText.h"
#include "platform/Utf8.h"
#include "platform/WalSideFiles.h"

#include <errno.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace Platform {

namespace {

// How long a write or read waits for another process's lock. SQLite's own
// busy handler waits first; the retry loop around it also covers the few
// busy results in WAL mode that bypass the handler (recovery, snapshots).
constexpr int busyTimeoutMilliseconds = 10000;
constexpr auto busyRetryLimit = std::chrono::seconds(20);

// Schema version kept in PRAGMA user_version.
constexpr int schemaVersion = 1;

// Kinds as stored in the "kind" column.
enum StoredKind : int {
    storedBool = 1,
    storedInteger = 2,
    storedFloat = 3,
    storedText = 4,
    storedData = 5,
};

std::mutex g_directoryMutex;
std::string g_directoryOverride;

// Creates the directory and its missing parents; the directory itself
// gets mode 0700 (settings are private), parents the usual mode.
bool makeSettingsDirectory(const std::string& directory, std::string& message)
{
    struct stat st;
    if (::stat(directory.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        message = "settings directory " + directory + " is not a directory";
        return false;
    }
    // A home directory that does not exist is the system's to make, not the
    // program's: nothing is made above its own directories.
    const std::string home = HomeDirectory::path();
    if (!home.empty() && home != "/" && directory.compare(0, home.size() + 1, home + "/") == 0) {
        if (std::string problem = HomeDirectory::problem(); !problem.empty()) {
            message = problem + ": the settings directory " + directory + " is not made";
            return false;
        }
    }
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
         slash = directory.find('/', slash + 1)) {
        const std::string parent = directory.substr(0, slash);
        if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) {
            message = "cannot create directory " + parent + ": " + std::strerror(errno);
            return false;
        }
    }
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        message = "cannot create settings directory " + directory + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool isBusy(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Results that mean the file itself is bad (as opposed to a passing
// condition such as a full disk or a lock held too long).
bool isDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// What tells one file at the store's path from another (device and inode),
// and one version of its contents from the next (size and the times that
// every write moves).
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};

    static FileState of(const std::string& path)
    {
        FileState state;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return state;
        state.exists = true;
        state.device = st.st_dev;
        state.inode = st.st_ino;
        state.size = st.st_size;
        state.modified = st.st_mtim;
        state.changed = st.st_ctim;
        return state;
    }
    bool isSameFile(const FileState& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    bool isUnchanged(const FileState& other) const
    {
        return isSameFile(other) && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// SQLite gives the -wal and -shm files it creates the mode of the main file
// (and sets that mode again on empty ones it opens). A reader of a
// read-only (0400) store would thus leave read-only side files behind that
// keep the store unwritable after the main file's mode is fixed. So every
// side file gets its owner's read and write back: before a connection opens
// (side files left so by an earlier reader) and after its first statement
// (the ones SQLite has just made). Changing a mode leaves the contents and
// every open descriptor as they are.
void makeSideFilesWritableByTheOwner(const std::string& path)
{
    constexpr mode_t ownerReadWrite = S_IRUSR | S_IWUSR;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        struct stat st;
        if (::lstat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if ((st.st_mode & ownerReadWrite) != ownerReadWrite) {
            ::chmod(side.c_str(), (st.st_mode & 0777) | ownerReadWrite); // not ours to change: left as it is
        }
    }
}

} // namespace

std::string UserDefaults::Error::text() const
{
    return path.empty() ? message : path + ": " + message;
}

// One connection to one suite file, shared by every store of that suite in
// the process. All SQLite calls happen under _mutex; observers are called
// with the mutex released, so they may read and write the store.
class UserDefaults::Backend {
public:
    Backend(std::string path, std::string directory) : _path(std::move(path)), _directory(std::move(directory)) {}

    // The last checkpoint goes into the file only when it is still the one
    // that was opened and checked, unchanged since: never into a file that
    // was replaced or written over by someone else (it may be damaged now).
    ~Backend()
    {
        const FileState now = FileState::of(_path);
        const bool unchanged = now.isUnchanged(_file);
        if (_db && !unchanged) removeTheLogOfAReplacedFile(now);
        closeConnection(unchanged);
    }

    Value read(std::string_view key)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        lookAtFile();
        return readLocked(key);
    }

    // The values of the keys as one committed state of the file left them:
    // one read transaction, so never part of one write and part of another.
    std::map<std::string, Value> readAll(const std::vector<std::string>& keys)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        lookAtFile();
        std::map<std::string, Value> values;
        for (const std::string& key : keys) values[key] = Value();
        if (!ensureOpen(false) || !(_hasTable || findTable())) return values;
        const int rc = withBusyRetry([&] {
            int r = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
            for (auto it = values.begin(); r == SQLITE_OK && it != values.end(); ++it) {
                r = selectValue(it->first, it->second);
                if (r == SQLITE_ROW || r == SQLITE_DONE) r = SQLITE_OK;
            }
            if (r == SQLITE_OK) r = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
            if (r != SQLITE_OK) rollBack();
            return r;
        });
        if (rc != SQLITE_OK) {
            noteFailure(rc, "cannot read");
            for (auto& [key, value] : values) value = Value();
        }
        _failureText.clear(); // from a busy attempt that was tried again
        return values;
    }

    // Writes the values (absence removes a key) in one transaction and sends
    // the notices.
    bool write(const std::vector<std::pair<std::string, Value>>& values)
    {
        std::vector<Pending> notices;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            lookAtFile();
            if (!ensureOpen(true)) return false;
            const int rc = withBusyRetry([&] { return storeValues(values); });
            if (rc != SQLITE_DONE) {
                const bool removing = values.size() == 1 && values.front().second.isAbsent();
                noteFailure(rc, removing ? "cannot remove a value" : "cannot store a value");
                return false;
            }
            _writeError.reset();
            _failureText.clear(); // from a busy attempt that was tried again
            // A commit may have checkpointed into the main file: that change is
            // this process's own.
            noteFileState();
            for (const auto& [key, value] : values) {
                if (_seen.count(key)) _seen[key] = value;
                collectNotices(key, value, notices);
            }
        }
        deliver(notices);
        return true;
    }

    std::optional<Error> error()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_damage) return _damage;
        return _writeError;
    }

    void addObserver(UserDefaults* owner, KeyValueObserver* observer, std::string key, unsigned options, void* context)
    {
        if (!observer) return;
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_seen.count(key)) _seen[key] = readLocked(key);
        _registrations.push_back(Registration{++_nextId, owner, observer, std::move(key), options, context});
    }

    void removeObserver(UserDefaults* owner, KeyValueObserver* observer, std::string_view key)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = std::find_if(_registrations.begin(), _registrations.end(), [&](const Registration& r) {
            return r.owner == owner && r.observer == observer && r.key == key;
        });
        if (it != _registrations.end()) _registrations.erase(it);
        forgetUnobservedKeys();
    }

    void removeOwner(UserDefaults* owner)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _registrations.erase(std::remove_if(_registrations.begin(), _registrations.end(),
                                            [&](const Registration& r) { return r.owner == owner; }),
                             _registrations.end());
        forgetUnobservedKeys();
    }

    bool synchronize()
    {
        std::vector<Pending> notices;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            lookAtFile();
            if (_damage) return false;
            const bool wasOpen = _db != nullptr;
            if (!ensureOpen(false)) return !_damage; // no file yet: nothing changed
            if (wasOpen) {
                std::int64_t version = 0;
                if (!readDataVersion(version)) return false;
                if (version == _dataVersion) return true;
                _dataVersion = version;
            }
            for (auto& [key, last] : _seen) {
                Value now = readLocked(key);
                if (now != last) {
                    last = now;
                    collectNotices(key, now, notices);
                }
            }
        }
        deliver(notices);
        return true;
    }

private:
    struct Registration {
        std::uint64_t id;
        UserDefaults* owner;
        KeyValueObserver* observer;
        std::string key;
        unsigned options;
        void* context;
    };
    struct Pending {
        std::uint64_t id;
        UserDefaults* owner;
        KeyValueObserver* observer;
        std::string key;
        KeyValueChange change;
        void* context;
    };

    template<typename Step> int withBusyRetry(Step step)
    {
        const auto deadline = std::chrono::steady_clock::now() + busyRetryLimit;
        for (;;) {
            const int rc = step();
            if (!isBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    int selectValue(std::string_view key, Value& value)
    {
        sqlite3_stmt* s = _select;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) value = rowValue(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc;
    }

    // The value of the row the statement stands on: its kind column and its
    // value.
    static Value rowValue(sqlite3_stmt* s)
    {
        const int kind = sqlite3_column_int(s, 0);
        const int type = sqlite3_column_type(s, 1);
        const bool numberKind = kind == storedBool || kind == storedInteger || kind == storedFloat;
        if (numberKind && type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
            // Not what this store writes under a number's kind (another writer
            // put it there): it reads as what it is, so that a text such as
            // 'nan', '' or '51,4769' is not taken for the number SQLite would
            // make of it.
            if (type == SQLITE_TEXT) return readText(s);
            if (type == SQLITE_BLOB) return readData(s);
            // SQLite keeps a NaN as NULL.
            return kind == storedBool ? Value() : Value::ofDouble(std::nan(""));
        }
        switch (kind) {
        case storedBool:
            return Value::ofBool(sqlite3_column_int64(s, 1) != 0);
        case storedInteger:
            return Value::ofInteger(sqlite3_column_int64(s, 1));
        case storedFloat:
            return Value::ofDouble(sqlite3_column_double(s, 1));
        case storedText:
            return readText(s);
        case storedData:
            return readData(s);
        default:
            return Value(); // a kind of a later version
        }
    }

    static Value readText(sqlite3_stmt* s)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const int bytes = sqlite3_column_bytes(s, 1);
        return Value::ofText(text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string());
    }

    static Value readData(sqlite3_stmt* s)
    {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
        const int bytes = sqlite3_column_bytes(s, 1);
        return blob ? Value::ofData(Data(blob, blob + bytes)) : Value::ofData(Data());
    }

    int storeValue(const Value& value, std::string_view key)
    {
        sqlite3_stmt* s = value.isAbsent() ? _delete : _upsert;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (value.kind()) {
        case Value::Kind::absent:
            break;
        case Value::Kind::boolean:
            sqlite3_bind_int(s, 2, storedBool);
            sqlite3_bind_int(s, 3, value.boolValue() ? 1 : 0);
            break;
        case Value::Kind::integer:
            sqlite3_bind_int(s, 2, storedInteger);
            sqlite3_bind_int64(s, 3, value.integerValue());
            break;
        case Value::Kind::floating:
            sqlite3_bind_int(s, 2, storedFloat);
            sqlite3_bind_double(s, 3, value.doubleValue());
            break;
        case Value::Kind::text: {
            const std::string& text = *value.textIfPresent();
            sqlite3_bind_int(s, 2, storedText);
            sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case Value::Kind::data: {
            const Data& data = *value.dataIfPresent();
            sqlite3_bind_int(s, 2, storedData);
            sqlite3_bind_blob64(s, 3, data.data(), data.size(), SQLITE_TRANSIENT);
            break;
        }
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc;
    }

    // One transaction for all the values; SQLITE_DONE when committed. Busy
    // results come back for withBusyRetry with the transaction rolled back.
    // A value equal to the stored one is not written again, and a
    // transaction that changes nothing commits without touching the disk: a
    // widget that is asked for an update every few seconds and shows the
    // same text makes no write and no sync for it.
    int storeValues(const std::vector<std::pair<std::string, Value>>& values)
    {
        int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        for (const auto& [key, value] : values) {
            Value stored;
            rc = selectValue(key, stored);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) break;
            if (stored == value) {
                rc = SQLITE_DONE;
                continue;
            }
            rc = storeValue(value, key);
            if (rc != SQLITE_DONE) break;
        }
        if (rc == SQLITE_DONE) {
            rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return SQLITE_DONE;
        }
        rollBack();
        return rc;
    }

    // Ends a failed transaction, keeping the failure's text for noteFailure:
    // the rollback replaces SQLite's own.
    void rollBack()
    {
        _failureText = sqlite3_errmsg(_db);
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // Follows the file at the store's path, at the start of every operation.
    // A file deleted, replaced (another device or inode) or written by another
    // process since this one last looked is opened afresh and checked again
    // before anything reads it or writes to it; the connection to the old
    // state closes without a checkpoint, so that nothing is written into a
    // file that is gone or no longer passes the check. A damaged file that
    // has changed since is looked at again.
    void lookAtFile()
    {
        if (_mainFileAlone) closeConnection(false);
        if (!_db && !_damage) return; // nothing held: the next open looks afresh
        const FileState now = FileState::of(_path);
        if (now.isUnchanged(_file)) return;
        _damage.reset();
        if (_db) removeTheLogOfAReplacedFile(now);
        closeConnection(false);
    }

    // The main file at the path is no longer what this connection last saw.
    // When it was replaced (another file renamed onto the path, deleted, or
    // written over in place with no checkpoint to explain it) the log and its
    // index beside it, still the files this connection uses, hold pages of
    // the old file: the next connection, of this process or any other, would
    // lay them over the new one. They go before the connection closes, so
    // that nobody opens the new file with them in between; the connection
    // itself closes without a checkpoint and deletes nothing by name. Side
    // files made since by someone else are the new file's and stay.
    void removeTheLogOfAReplacedFile(const FileState& now)
    {
        if (!_walMode) return;
        const WalSideFiles sides = WalSideFiles::of(_path, _db);
        if (!sides.areSameFilesAs(_sideFiles)) return;
        if (now.isSameFile(_file) && sides.checkpointedSince(_sideFiles)) return;
        std::string reason;
        if (!WalSideFiles::remove(_path, reason)) {
            // Opened with the old log, the new file would show the old contents.
            fail("replaced while in use, and the old file's log stays beside it (" + reason
                 + "); it is left untouched");
        }
    }

    // What this process last saw of the file and its side files: after
    // opening and checking it, and after each of its own writes.
    void noteFileState()
    {
        _file = FileState::of(_path);
        _sideFiles = _walMode ? WalSideFiles::of(_path, _db) : WalSideFiles();
    }

    bool isInWalMode()
    {
        sqlite3_stmt* s = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(_db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW) {
            const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            wal = mode && std::strcmp(mode, "wal") == 0;
        }
        sqlite3_finalize(s);
        return wal;
    }

    Value readLocked(std::string_view key)
    {
        if (!ensureOpen(false) || !(_hasTable || findTable())) return Value();
        Value value;
        const int rc = withBusyRetry([&] { return selectValue(key, value); });
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            noteFailure(rc, "cannot read");
            return Value();
        }
        return value;
    }

    bool readDataVersion(std::int64_t& version)
    {
        sqlite3_stmt* s = _dataVersionStatement;
        sqlite3_reset(s);
        const int rc = withBusyRetry([&] {
            sqlite3_reset(s);
            return sqlite3_step(s);
        });
        if (rc == SQLITE_ROW) version = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        if (rc != SQLITE_ROW) {
            noteFailure(rc, "cannot check for changes");
            return false;
        }
        return true;
    }

    void collectNotices(const std::string& key, const Value& value, std::vector<Pending>& out)
    {
        for (const Registration& r : _registrations) {
            if (r.key != key) continue;
            Pending p{r.id, r.owner, r.observer, r.key, {}, r.context};
            if (r.options & keyValueObservingOptionNew) p.change.newValue = value;
            out.push_back(std::move(p));
        }
    }

    void deliver(const std::vector<Pending>& notices)
    {
        for (const Pending& p : notices) {
            {
                // A registration removed by an earlier observer of this round is
                // skipped: its observer may be gone already.
                std::lock_guard<std::mutex> lock(_mutex);
                const bool live = std::any_of(_registrations.begin(), _registrations.end(),
                                              [&](const Registration& r) { return r.id == p.id; });
                if (!live) continue;
            }
            p.observer->observeValueForKeyPath(p.key, *p.owner, p.change, p.context);
        }
    }

    void forgetUnobservedKeys()
    {
        for (auto it = _seen.begin(); it != _seen.end();) {
            const bool observed = std::any_of(_registrations.begin(), _registrations.end(),
                                              [&](const Registration& r) { return r.key == it->first; });
            it = observed ? std::next(it) : _seen.erase(it);
        }
    }

    // What keeps SQLite from writing beside or into a sound file, from the
    // system's error behind its last failure: a read-only directory (or file
    // system) or a full disk. Empty for any other cause.
    std::string placeProblem(int rc, sqlite3* db = nullptr) const
    {
        if (!db) db = _db;
        const int primary = rc & 0xFF;
        if (!db
            || (primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR && primary != SQLITE_READONLY
                && primary != SQLITE_FULL))
            return "";
        int error = sqlite3_system_errno(db);
        if (primary == SQLITE_FULL || error == ENOSPC || error == EDQUOT)
            return std::string("the disk is full") + (error ? std::string(" (") + std::strerror(error) + ")" : "");
        // A side file that cannot be made ends in SQLite's attempt to open it
        // read-only, so the last error may only say that it is not there.
        if (error != EROFS && error != EACCES && error != EPERM && ::access(_directory.c_str(), W_OK) != 0)
            error = errno;
        if (error == EROFS || error == EACCES || error == EPERM)
            return "the settings directory " + _directory + " is read-only (" + std::strerror(error) + ")";
        return "";
    }

    void noteFailure(int rc, const char* what)
    {
        const std::string place = placeProblem(rc);
        std::string message = std::string(what) + ": "
            + (!place.empty()              ? place
                   : !_failureText.empty() ? _failureText
                   : _db                   ? sqlite3_errmsg(_db)
                                           : sqlite3_errstr(rc));
        _failureText.clear();
        if (isDamage(rc)) {
            // A file found damaged while in use is left exactly as it is: no
            // further statement runs on it in this process.
            _damage = Error{_path, "damaged settings file (" + message + "); it is left untouched"};
            _file = FileState::of(_path);
            closeConnection(false);
            return;
        }
        _writeError = Error{_path, message};
    }

    void fail(const std::string& message)
    {
        _damage = Error{_path, message};
        _file = FileState::of(_path);
        closeConnection(false);
    }

    // Opens the connection when the file exists (or, for a write, after
    // creating the directory and the file) and checks that the file is a
    // sound settings store before anything is written to it.
    bool ensureOpen(bool forWriting)
    {
        if (_damage) return false;
        if (_db) {
            if (!forWriting || _schemaReady) return true;
            if (_mainFileAlone) {
                _writeError = Error{_path, _placeProblem};
                return false;
            }
            if (!ensureSchema()) return false;
            noteFileState();
            return true;
        }

        struct stat st;
        const bool exists = ::stat(_path.c_str(), &st) == 0;
        if (exists && !S_ISREG(st.st_mode)) {
            fail("not a regular file; it is left untouched");
            return false;
        }
        if (!exists || st.st_size == 0) {
            // Side files beside a missing or empty main file belong to a database
            // that is gone (one in WAL mode has its first page written before it
            // has side files): a new file opened with them would take over the
            // old one's log and index, which another process may still have
            // mapped, and lose what it writes.
            std::string ignored;
            WalSideFiles::remove(_path, ignored);
        }
        if (!exists) {
            if (!forWriting) return false;
            std::string message;
            if (!makeSettingsDirectory(_directory, message)) {
                _writeError = Error{_path, message};
                return false;
            }
        }
        if (exists && ::access(_path.c_str(), R_OK) != 0) {
            fail(std::string("cannot be read (") + std::strerror(errno) + "); it is left untouched");
            return false;
        }
        if (exists) makeSideFilesWritableByTheOwner(_path);

        const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(_path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            const std::string place = db ? placeProblem(rc, db) : std::string();
            sqlite3_close(db);
            if (exists) {
                fail("cannot be opened (" + message + "); it is left untouched");
            } else {
                _writeError = Error{_path, "cannot create the settings file: " + (place.empty() ? message : place)};
            }
            return false;
        }
        _db = db;
        sqlite3_extended_result_codes(_db, 1);
        sqlite3_busy_timeout(_db, busyTimeoutMilliseconds);

        _placeProblem.clear();
        if (!inspect()) {
            if (_placeProblem.empty()) return false;
            if (forWriting) {
                _writeError = Error{_path, _placeProblem};
                return false;
            }
            return openMainFileAlone();
        }
        _walMode = isInWalMode();
        makeSideFilesWritableByTheOwner(_path);
        if (!prepare(_dataVersionStatement, "PRAGMA data_version")) return false;
        std::int64_t version = 0;
        if (!readDataVersion(version)) return false;
        _dataVersion = version;
        if (_hasTable && !prepareValueStatements()) return false;
        if (forWriting && !ensureSchema()) return false;
        noteFileState();
        return true;
    }

    // A sound file whose directory cannot take the side files SQLite needs
    // (read-only, or on a full disk) is still read. With no log beside it the
    // main file holds every committed value, and SQLite reads it as it
    // stands, needing no side files (immutable). Such a connection would see
    // no later change: it serves one operation, and the next opens afresh.
    // Writes fail, naming the place's problem.
    bool openMainFileAlone()
    {
        struct stat log;
        if (::stat((_path + "-wal").c_str(), &log) == 0 && log.st_size > 0) {
            // Values committed to the log would be missed.
            _writeError = Error{_path, "cannot be read: " + _placeProblem};
            return false;
        }
        std::string uri = _path.front() == '/' ? "file://" : "file:";
        for (const char c : _path) {
            if (c == '%' || c == '?' || c == '#') {
                static const char hex[] = "0123456789ABCDEF";
                uri += '%';
                uri += hex[static_cast<unsigned char>(c) >> 4];
                uri += hex[c & 15];
            } else {
                uri += c;
            }
        }
        uri += "?immutable=1";
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            _writeError = Error{_path, std::string("cannot be read: ") + (db ? sqlite3_errmsg(db) : "out of memory")};
            sqlite3_close(db);
            return false;
        }
        _db = db;
        sqlite3_extended_result_codes(_db, 1);
        if (!inspect()) return false;
        if (!prepare(_dataVersionStatement, "PRAGMA data_version")) return false;
        std::int64_t version = 0;
        if (!readDataVersion(version)) return false;
        _dataVersion = version;
        if (_hasTable && !prepareValueStatements()) return false;
        _mainFileAlone = true;
        _file = FileState::of(_path);
        return true;
    }

    // Refuses files that are not ours before any statement writes to them.
    bool inspect()
    {
        std::vector<std::string> tables;
        int userVersion = 0;
        std::string check;
        const int rc = withBusyRetry([&] {
            tables.clear();
            sqlite3_stmt* s = nullptr;
            int r = sqlite3_prepare_v2(_db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
            if (r != SQLITE_OK) return r;
            while ((r = sqlite3_step(s)) == SQLITE_ROW) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                tables.emplace_back(name ? name : "");
            }
            sqlite3_finalize(s);
            if (r != SQLITE_DONE) return r;
            r = sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &s, nullptr);
            if (r != SQLITE_OK) return r;
            r = sqlite3_step(s);
            if (r == SQLITE_ROW) userVersion = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
            if (r != SQLITE_ROW) return r;
            r = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &s, nullptr);
            if (r != SQLITE_OK) return r;
            check.clear();
            while ((r = sqlite3_step(s)) == SQLITE_ROW) {
                const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                if (!check.empty()) check += "; ";
                check += line ? line : "";
            }
            sqlite3_finalize(s);
            return r == SQLITE_DONE ? SQLITE_OK : r;
        });
        if (rc != SQLITE_OK) {
            if (isBusy(rc)) {
                _writeError = Error{_path, std::string("settings file stayed locked: ") + sqlite3_errmsg(_db)};
                closeConnection(false);
            } else if (const std::string place = placeProblem(rc); !place.empty()) {
                // Nothing wrong with the file: SQLite could not make its side
                // files (a read-only directory, a full disk).
                _placeProblem = place;
                closeConnection(false);
            } else {
                fail(std::string("not a usable settings file (") + sqlite3_errmsg(_db) + "); it is left untouched");
            }
            return false;
        }
        if (check != "ok") {
            fail("corrupt settings file (" + check.substr(0, 200) + "); it is left untouched");
            return false;
        }
        _hasTable = std::find(tables.begin(), tables.end(), "defaults") != tables.end();
        if (userVersion > schemaVersion) {
            fail("written by a newer version (schema " + std::to_string(userVersion) + "); it is left untouched");
            return false;
        }
        if (!_hasTable && !tables.empty()) {
            fail("a database of something else, not a settings store; it is left untouched");
            return false;
        }
        return true;
    }

    bool prepare(sqlite3_stmt*& statement, const char* sql)
    {
        if (statement) return true;
        const int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK) {
            if (isBusy(rc)) {
                _writeError = Error{_path, std::string("settings file stayed locked: ") + sqlite3_errmsg(_db)};
            } else {
                fail(std::string("not a settings store (") + sqlite3_errmsg(_db) + "); it is left untouched");
            }
            statement = nullptr;
            return false;
        }
        return true;
    }

    // Another process may have created the table since the file was opened.
    bool findTable()
    {
        sqlite3_stmt* s = nullptr;
        bool found = false;
        const int rc = withBusyRetry([&] {
            sqlite3_finalize(s);
            s = nullptr;
            int r = sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'defaults'",
                                       -1, &s, nullptr);
            if (r != SQLITE_OK) return r;
            r = sqlite3_step(s);
            found = r == SQLITE_ROW;
            return r == SQLITE_ROW ? SQLITE_DONE : r;
        });
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            noteFailure(rc, "cannot read");
            return false;
        }
        if (!found) return false;
        _hasTable = true;
        return prepareValueStatements();
    }

    bool prepareValueStatements()
    {
        return prepare(_select, "SELECT kind, value FROM defaults WHERE key = ?1")
            && prepare(_upsert, "INSERT OR REPLACE INTO defaults (key, kind, value) VALUES (?1, ?2, ?3)")
            && prepare(_delete, "DELETE FROM defaults WHERE key = ?1");
    }

    bool exec(const char* sql)
    {
        const int rc = withBusyRetry([&] { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); });
        if (rc != SQLITE_OK) {
            noteFailure(rc, "cannot set up the settings file");
            return false;
        }
        return true;
    }

    // WAL journal and the table, created by the first write.
    bool ensureSchema()
    {
        if (_schemaReady) return true;
        if (!isInWalMode() && !exec("PRAGMA journal_mode = WAL")) return false;
        _walMode = true;
        if (!exec("PRAGMA synchronous = FULL")) return false;
        if (!_hasTable) {
            if (!exec("BEGIN IMMEDIATE")) return false;
            const bool ok = exec("CREATE TABLE IF NOT EXISTS defaults ("
                                 " key TEXT PRIMARY KEY NOT NULL,"
                                 " kind INTEGER NOT NULL,"
                                 " value"
                                 ") WITHOUT ROWID");
            const bool versioned = ok && exec("PRAGMA user_version = 1");
            if (!versioned) {
                if (_db) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
            if (!exec("COMMIT")) {
                if (_db) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
            _hasTable = true;
            if (!prepareValueStatements()) return false;
        }
        _schemaReady = true;
        return true;
    }

    // `checkpoint` false: the last connection of all processes leaves the WAL
    // as it is instead of copying it into the main file.
    void closeConnection(bool checkpoint)
    {
        for (sqlite3_stmt** s : {&_select, &_upsert, &_delete, &_dataVersionStatement}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (_db && !checkpoint) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (_db) sqlite3_close_v2(_db);
        _db = nullptr;
        _hasTable = false;
        _schemaReady = false;
        _walMode = false;
        _mainFileAlone = false;
    }

    std::mutex _mutex;
    const std::string _path;
    const std::string _directory;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _dataVersionStatement = nullptr;
    bool _hasTable = false;
    bool _schemaReady = false;
    bool _walMode = false;       // the connection's journal is the WAL (side files to follow)
    bool _mainFileAlone = false; // read without side files (openMainFileAlone)
    std::string _placeProblem;   // why SQLite could not make the side files
    std::int64_t _dataVersion = 0;
    FileState _file;                  // the file as this process last opened, checked or wrote it
    WalSideFiles _sideFiles;          // its log and index at the same moments
    std::string _failureText;         // SQLite's text of a failure whose transaction was rolled back
    std::optional<Error> _damage;     // until the file is replaced or changes
    std::optional<Error> _writeError; // until the next successful write
    std::vector<Registration> _registrations;
    std::map<std::string, Value> _seen; // observed keys: the value last reported
    std::uint64_t _nextId = 0;
};

namespace {

std::mutex g_backendsMutex;
std::map<std::string, std::weak_ptr<UserDefaults::Backend>>& backends()
{
    static auto* map = new std::map<std::string, std::weak_ptr<UserDefaults::Backend>>();
    return *map;
}

} // namespace

bool UserDefaults::isValidSuiteName(std::string_view name)
{
    if (name.empty() || name.size() > 200) return false;
    if (name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    }
    return isValidUtf8(name);
}

std::optional<std::string> UserDefaults::settingsDirectoryProblem(const std::string& directory)
{
    std::error_code error;
    const auto status = std::filesystem::status(directory, error);
    if (error == std::errc::not_a_directory) return "is below a file";
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return "is not a directory";
    return std::nullopt;
}

void UserDefaults::setSettingsDirectory(std::string directory)
{
    std::lock_guard<std::mutex> lock(g_directoryMutex);
    g_directoryOverride = std::move(directory);
}

std::string UserDefaults::settingsDirectory()
{
    {
        std::lock_guard<std::mutex> lock(g_directoryMutex);
        if (!g_directoryOverride.empty()) return g_directoryOverride;
    }
    if (const char* dir = std::getenv("CORVALA_SETTINGS_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::string(xdg) + "/corvala";
    }
    const std::string home = HomeDirectory::path();
    if (home.empty()) return ".local/share/corvala";
    return home + "/.local/share/corvala";
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static const std::shared_ptr<UserDefaults> store = initWithSuiteName(standardSuiteName);
    return *store;
}

std::shared_ptr<UserDefaults> UserDefaults::initWithSuiteName(std::string_view suiteName)
{
    const std::string directory = settingsDirectory();
    if (!isValidSuiteName(suiteName)) {
        Error refusal{directory,
                      "refused suite name \"" + printableText(suiteName)
                          + "\": it must be a non-empty plain file name (no '/', '.' or '..', "
                            "no control characters, valid UTF-8, at most 200 bytes)"};
        return std::shared_ptr<UserDefaults>(
            new UserDefaults(std::string(suiteName), std::string(), nullptr, std::move(refusal)));
    }
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    path += suiteName;
    path += ".sqlite";

    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> lock(g_backendsMutex);
        auto& slot = backends()[path];
        backend = slot.lock();
        if (!backend) {
            backend = std::make_shared<Backend>(path, directory);
            slot = backend;
        }
    }
    return std::shared_ptr<UserDefaults>(
        new UserDefaults(std::string(suiteName), std::move(path), std::move(backend), std::nullopt));
}

UserDefaults::UserDefaults(std::string suiteName, std::string path, std::shared_ptr<Backend> backend,
                           std::optional<Error> refusal)
    : _suiteName(std::move(suiteName)), _path(std::move(path)), _backend(std::move(backend)),
      _refusal(std::move(refusal))
{}

UserDefaults::~UserDefaults()
{
    if (_backend) _backend->removeOwner(this);
}

std::optional<UserDefaults::Error> UserDefaults::error() const
{
    if (_refusal) return _refusal;
    return _backend->error();
}

Value UserDefaults::objectForKey(std::string_view key) const
{
    if (!_backend) return Value();
    return _backend->read(key);
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    return objectForKey(key).boolValue();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    return objectForKey(key).stringValue();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const
{
    return objectForKey(key).integerValue();
}

float UserDefaults::floatForKey(std::string_view key) const
{
    return objectForKey(key).floatValue();
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    return objectForKey(key).doubleValue();
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (const Data* data = value.dataIfPresent()) return *data;
    return std::nullopt;
}

bool UserDefaults::setObject(const Value& value, std::string_view key)
{
    if (!_backend) return false;
    return _backend->write({{std::string(key), value}});
}

std::map<std::string, Value> UserDefaults::dictionaryWithValuesForKeys(const std::vector<std::string>& keys) const
{
    if (!_backend) {
        std::map<std::string, Value> values;
        for (const std::string& key : keys) values[key] = Value();
        return values;
    }
    return _backend->readAll(keys);
}

bool UserDefaults::setValuesForKeysWithDictionary(const std::map<std::string, Value>& values)
{
    if (!_backend) return false;
    if (values.empty()) return true;
    return _backend->write(std::vector<std::pair<std::string, Value>>(values.begin(), values.end()));
}

bool UserDefaults::removeObjectForKey(std::string_view key)
{
    return setObject(Value(), key);
}

void UserDefaults::addObserver(KeyValueObserver* observer, std::string_view keyPath, unsigned options, void* context)
{
    if (!_backend) return;
    _backend->addObserver(this, observer, std::string(keyPath), options, context);
}

void UserDefaults::removeObserver(KeyValueObserver* observer, std::string_view keyPath)
{
    if (!_backend) return;
    _backend->removeObserver(this, observer, keyPath);
}

bool UserDefaults::synchronize()
{
    if (!_backend) return false;
    return _backend->synchronize();
}

} // namespace Platform
