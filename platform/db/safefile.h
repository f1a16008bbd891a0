#pragma once

// Files of this program are never half written under their own name: a new
// or replacing file is built under a temporary name beside its target and
// put in place by one rename once it is complete and on the disk. These are
// the pieces of that, and the cleaning of temporary files a killed run left.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vo::db {

// Mode of every file this program creates: its user's data only.
inline constexpr unsigned kPrivateFileMode = 0600;

// The tags of this program's temporary files.
namespace tmptag {
inline constexpr std::string_view kPart = "part";                    // a copy or set being written
inline constexpr std::string_view kRebuild = "rebuild";              // a year file rebuilt from a set
inline constexpr std::string_view kBeforeRestore = "before-restore"; // the safety copy of a restore
inline constexpr std::string_view kNew = "new";                      // a new year file being built
inline constexpr std::string_view kCompact = "compact";              // a compacted copy
inline constexpr std::string_view kImport = "import";                // a year file built by an import
} // namespace tmptag

// "<path>.<tag>-<16 hex digits>", a name no file has yet.
std::string TemporarySibling(const std::string& path, std::string_view tag);

// The file a path names with every symbolic link followed, so that a file
// put in place replaces the real file and not the link; the path itself
// when it does not exist.
std::string RealFilePath(const std::string& path);

// The name a path leads to with every symbolic link followed, also when the
// last link leads to no file: the file that opening the path for writing
// would create. RealFilePath for a file that exists.
std::string LinkedFilePath(const std::string& path);

// Files that only their own writer replaces (a report and its sub-tables,
// whose writer asks the report's modify password): what writes a file the
// user names for something else (a print to a file, a text export) asks
// here first. The guard answers why a path may not be written, empty when
// it may; SetForeignWriteGuard returns the guard put in place before.
using ForeignWriteGuard = std::function<std::string(const std::string& path)>;
ForeignWriteGuard SetForeignWriteGuard(ForeignWriteGuard guard);
std::string ForeignWriteRefusal(const std::string& path);

// Whether this user may write the file and create files beside it (a
// database needs both for its journal).
bool CanWriteFileAndFolder(const std::string& path);

// Writes what the system holds of a file or folder to the disk.
bool SyncPath(const std::string& path);

enum class Placement {
    NewOnly,   // fails when a file of the target name exists
    Replace,   // replaces it, keeping its mode and owner
    Overwrite, // replaces it by a new file of this program's mode
};

// Puts the complete file `staged` (beside the target, same folder) under the
// target's name: synced, given its mode (0600, or the replaced file's mode
// and owner), renamed, and the folder synced. A target that is a symbolic
// link stays one: the real file is replaced.
std::error_code PutInPlace(const std::string& staged, const std::string& target, Placement placement);

// Keeps a file open, so that another run of this program sees it in use and
// leaves it alone.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void Release();

private:
    int m_fd = -1;
};

// Whether any process (this one included) holds the file open or locked.
bool IsFileInUse(const std::string& path);

// The processes that hold a file (its device and inode) open, as far as
// this user may see them: visit gets a process id and the descriptor's
// folder entry under /proc/<pid>/fd, until it returns true; true then.
bool VisitFileOpeners(unsigned long long device, unsigned long long inode,
                      const std::function<bool(const std::string& pid, const std::string& fd)>& visit);

// Whether a file name is one of this program's temporary names beside a
// year file ("<digits>.<ext>..." with a known tag, or the compaction copy
// "_voCopy" of older runs), with or without "-journal".
bool IsStaleTemporaryName(std::string_view name);

// Removes the temporary files of this program in the folder of `file` that
// no process holds; returns their paths.
std::vector<std::string> RemoveStaleTemporaries(const std::string& file);

} // namespace vo::db
