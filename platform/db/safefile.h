#pragma once

// Files of this program are never half written under their own name: a new
// or replacing file is built under a temporary name beside its target and
// put in place by one rename once it is complete and on the disk. These are
// the pieces of that, and the cleaning of temporary files a killed run left.

#include <functional>
#include <sys/types.h>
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

// "<path><suffix>" beside a file: its name fits wherever the file's own
// name fits. A name too long for the suffix is cut at a character's end and
// given "~" and 16 hex digits of the whole name instead, so that two names
// cut alike still have siblings apart.
std::string SiblingPath(const std::string& path, std::string_view suffix);

// "<path>.<tag>-<16 hex digits>" (its name cut as SiblingPath cuts), a name
// no file has yet. A "part" sibling of the same path that a cut-off write
// left, held by no process, is removed first.
std::string TemporarySibling(const std::string& path, std::string_view tag);

// Whether `staged` is a temporary sibling of `path` (any tag), in the same
// folder as the path spells it.
bool IsTemporarySiblingOf(const std::string& staged, const std::string& path);

// Where a path leads, resolved once as the system opens a name: every
// symbolic link followed (at most 40), except that a last link leading to
// no file stays the name. A link in a sticky folder that others may write
// (/tmp) is followed only when its owner is the user or the folder's owner,
// as the system's own rule for such folders has it; any other such link
// gives permission_denied, and too many links too_many_symbolic_link_levels.
// Whatever lies past a missing folder is taken as written.
std::error_code ResolveFilePath(const std::string& path, std::string& resolved);

// The file a path names with every symbolic link followed (ResolveFilePath),
// so that a file put in place replaces the real file and not the link; the
// path itself when it cannot be resolved.
std::string RealFilePath(const std::string& path);

// The name a path leads to with every symbolic link followed, also when the
// last link leads to no file: the file that opening the path for writing
// would create. RealFilePath for a file that exists.
std::string LinkedFilePath(const std::string& path);

// Why a writer of a file the user names (a print to a file, an export, a
// backup copy) may not write `path`, empty when it may. Refused are a file
// the program keeps for itself whatever module is loaded (a database file,
// ours or another program's, by its header, and the lock file, journal, log
// and unloaded backup set beside one, also beside a year file this user may
// not read), by the name and by where its links lead; a file this user may
// not read, whose header cannot tell what it is; and what the guard a
// module puts in place refuses (a report and its
// sub-tables, whose writer asks the report's modify password).
// SetForeignWriteGuard returns the guard put in place before.
using ForeignWriteGuard = std::function<std::string(const std::string& path)>;
ForeignWriteGuard SetForeignWriteGuard(ForeignWriteGuard guard);
std::string ForeignWriteRefusal(const std::string& path);
// The same of a name and of the file it leads to, the name followed once:
// `judged` is set to that file (RealFilePath), beside which the writer
// stages what it writes, so that the file judged is the only one PutInPlace
// may replace (a name leading elsewhere by then is refused there).
std::string ForeignWriteRefusal(const std::string& path, std::string& judged);

// The program's own part of the above, without a module's guard: what no
// writer a user points at a name may write, a report window's included.
std::string KeptFileRefusal(const std::string& path);
// The same of a name and of the file it was found to lead to (`judged`,
// its RealFilePath), for a writer that stages beside that file.
std::string KeptFileRefusal(const std::string& path, const std::string& judged);

// Why a name cannot be written as a file of its own, said before anything
// is written: it is empty, it holds bytes that are no text
// (NoTextNameRefusal), its folder is not there or is a file, it names a
// folder (or ends in "/"), a pipe, a socket or a device (or leads to one),
// it is a looping link, or it is too long for the system. Empty when it
// can. Every writer of a name the user gives asks it first.
std::string UnwritableNameRefusal(const std::string& path);
// The part of it that a writer which makes the folders of its name asks
// (a report saved as a new file): the name holds bytes that are no UTF-8,
// or U+FFFD, which Qt puts for such bytes in a name it reads (a file
// dialog's): either would write another file than the one named and shown.
std::string NoTextNameRefusal(const std::string& path);

// Whether this user may write the file and create files beside it (a
// database needs both for its journal).
bool CanWriteFileAndFolder(const std::string& path);

enum class Placement {
    NewOnly,   // fails when a file of the target name exists
    Replace,   // replaces it, keeping its mode and owner
    Overwrite, // replaces it by a new file of this program's mode
};

// The refusals of PutInPlace: the target's name no longer leads to the
// file beside which `staged` was written (a link made or changed
// meanwhile), or the staged name no longer holds the file written (swapped
// for a link or another file).
std::error_code NameMovedError();
std::error_code StagedMovedError();
bool IsNameMovedError(const std::error_code& ec);

// Puts the complete file `staged` (a temporary sibling of what the target
// led to when the writer started, TemporarySibling(RealFilePath(target)))
// under the target's name: given its mode (0600, or the replaced file's
// mode and owner) and synced through `written`, the descriptor it was
// written through, renamed, and the folder synced. A target that is a
// symbolic link stays one: the real file is replaced. The name is followed
// again here; where it leads elsewhere now, nothing is put in place
// (NameMovedError): the file written is put exactly where it was judged,
// and renamed within the staged file's own folder. Where the staged name
// holds anything but the file written (StagedMovedError), nothing is
// changed, and no file but the one written is ever given a mode or owner.
// Nor is anything put over what is no regular file at the name by then (a
// folder, a pipe, a device) or under a name ending in "/", nor over a
// database file another program keeps in the engine's write-ahead log
// (device_or_resource_busy), whose log would be read over the file placed;
// one left in the log is returned to the rollback journal first. A file
// replaced that an EngineWriteLock of this process holds is marked as
// replaced right before the rename (MarkHeldFileReplaced).
std::error_code PutInPlace(int written, const std::string& staged, const std::string& target,
                           Placement placement);

// Called by PutInPlace before it follows the name again (tests change the
// name there); returns the hook put in place before.
using PlacementHook = std::function<void(const std::string& staged, const std::string& target)>;
PlacementHook SetPlacementHook(PlacementHook hook);

// Keeps a file open, so that another run of this program sees it in use and
// leaves it alone.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(const std::string& path);
    // Makes the file, which must not be there yet (no link is followed),
    // with the program's private mode (exact, whatever the umask), and holds
    // it open for writing; not IsOpen when it could not be made.
    static HeldFile CreateNew(const std::string& path);
    // A staged file a cut-off run left, to be put in place now: opened
    // without following a link, and only a regular file of this user that
    // no other name shares (not a link laid to another file).
    static HeldFile OpenLeftStaged(const std::string& path);
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    // A name that opens the very file held, whatever its own name leads to
    // by then: for a writer that opens by name (a stream, the printer).
    std::string DescriptorPath() const;
    void Release();

private:
    int m_fd = -1;
};

// Makes a private staged sibling of `judged` (see TemporarySibling) and
// copies `source` into it through its descriptor; `staged` and `held` are
// set once it is made.
std::error_code StageCopy(const std::string& source, const std::string& judged, std::string& staged,
                          HeldFile& held);

// Whether any process (this one included) holds the file open or locked.
bool IsFileInUse(const std::string& path);

// Whether a descriptor of this process, other than those listed, is open on
// the file (its device and inode), read without opening the file; true when
// the process's descriptors cannot be read.
bool OpenInThisProcess(dev_t device, ino_t inode, const std::vector<int>& besides = {});

// Closes a descriptor without dropping the classic locks this process holds
// on its file through other descriptors (the engine's): closing any one
// descriptor of a file drops them all. While the file is open elsewhere in
// the process the descriptor waits, and a later call closes it once it is
// the file's last (-1 only closes what waits; asking who has a file open
// does so first, so that a waiting descriptor is never taken for a user).
// The descriptors in `lockless` hold open-file-description locks only,
// which no other close drops: one open of them keeps nothing waiting.
void CloseKeepingLocks(int fd, const std::vector<int>& lockless = {});

// A descriptor for reading a file that the engine may have open, to be
// given back through CloseKeepingLocks: one that waits for the same file is
// handed out again rather than a new one opened, so that however often a
// file open in the engine is looked into, one descriptor waits for it.
// -1 when the file cannot be opened.
int OpenKeepingLocks(const std::string& path);

// What every database file of the engine begins with.
inline constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};

// The first `size` bytes of a regular file the engine may have open, read
// through OpenKeepingLocks; shorter when the file is, empty when it is no
// regular file or cannot be read.
std::string ReadFileHead(const std::string& path, std::size_t size);

// The processes that hold a file (its device and inode) open, as far as
// this user may see them: visit gets a process id and the descriptor's
// folder entry under /proc/<pid>/fd, until it returns true; true then.
bool VisitFileOpeners(unsigned long long device, unsigned long long inode,
                      const std::function<bool(const std::string& pid, const std::string& fd)>& visit);

// Whether a file name is one of this program's temporary names beside a
// year file ("<digits>.<ext>..." with a known tag, or the compaction copy
// "_voCopy" of older runs), with or without "-journal".
bool IsStaleTemporaryName(std::string_view name);

// Whether a file name is a restore's copy of the books before it
// ("<year file>.before-restore-<digits>"): never a leftover to remove, as a
// restore cut off may have left the books nowhere else.
bool IsBooksBeforeRestore(std::string_view name);

// Removes the temporary files of this program in the folder of `file` that
// no process holds, but never a restore's copy of the books before it;
// returns their paths.
std::vector<std::string> RemoveStaleTemporaries(const std::string& file);

} // namespace vo::db
