#include "platform/WalSideFiles.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

constexpr int kIndexRegionBytes = 32768;    // SQLite maps its index in regions of this size
constexpr std::size_t kHeaderBytes = 48;    // one copy of the index header
constexpr std::size_t kFramesInLogAt = 16;  // mxFrame
constexpr std::size_t kSaltAt = 32;         // salt-1, then salt-2
constexpr std::size_t kFramesCopiedAt = 96; // nBackfill, after the header's two copies
constexpr std::size_t kBytesRead = kFramesCopiedAt + 4;

std::uint32_t nativeWord(const unsigned char* bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint32_t bigEndianWord(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
        | std::uint32_t{bytes[3]};
}

} // namespace

WalSideFiles WalSideFiles::of(const std::string& databasePath, sqlite3* connection)
{
    WalSideFiles files;
    struct stat st;
    if (::stat((databasePath + "-wal").c_str(), &st) == 0) files._log = {true, st.st_dev, st.st_ino};
    if (::stat((databasePath + "-shm").c_str(), &st) == 0) files._index = {true, st.st_dev, st.st_ino};
    if (!files._log.exists || !files._index.exists || !connection) return files;

    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return files;
    // The first region, already mapped by the connection's read of the log;
    // without extending, nothing is created.
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kIndexRegionBytes, 0, &region) != SQLITE_OK || !region) return files;
    const auto* index = static_cast<const volatile unsigned char*>(region);
    unsigned char bytes[kBytesRead];
    // A writer updates the header's second copy after the first; a look
    // between the two is taken again.
    for (int attempt = 0; attempt < 3 && !files._indexRead; ++attempt) {
        for (std::size_t i = 0; i < kBytesRead; ++i) bytes[i] = index[i];
        if (std::memcmp(bytes, bytes + kHeaderBytes, kHeaderBytes) != 0) continue;
        files._indexRead = true;
        files._framesInLog = nativeWord(bytes + kFramesInLogAt);
        files._restartCount = bigEndianWord(bytes + kSaltAt);
        files._framesCopied = nativeWord(bytes + kFramesCopiedAt);
    }
    return files;
}

bool WalSideFiles::areSameFilesAs(const WalSideFiles& earlier) const
{
    return _log.exists && _index.exists && _log == earlier._log && _index == earlier._index && _indexRead
        && earlier._indexRead;
}

bool WalSideFiles::checkpointedSince(const WalSideFiles& earlier) const
{
    if (!areSameFilesAs(earlier)) return false;
    const std::uint32_t restarts = _restartCount - earlier._restartCount;
    if (restarts == 0) return _framesCopied > earlier._framesCopied;
    if (restarts == 1) return earlier._framesCopied < earlier._framesInLog || _framesCopied > 0;
    return true;
}

bool WalSideFiles::remove(const std::string& databasePath, std::string& reason)
{
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = databasePath + suffix;
        if (::unlink(side.c_str()) != 0 && errno != ENOENT) {
            reason = "cannot remove " + side + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace Platform
