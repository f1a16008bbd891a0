#include "platform/db/safefile.h"

#include "platform/db/enginewritelock.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace vo::db {

namespace {

constexpr std::string_view kTags[] = {tmptag::kPart, tmptag::kRebuild, tmptag::kBeforeRestore,
                                      tmptag::kNew,  tmptag::kCompact, tmptag::kImport};

bool IsDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHex(std::string_view s)
{
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string FolderOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

} // namespace

namespace {

// The longest name of a file in the folder.
std::size_t NameLimit(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::uint64_t NameHash(std::string_view name)
{
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex16(std::uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// "<name><suffix>", the name cut where it would not fit.
std::string FittedName(const std::string& name, std::string_view suffix, std::size_t limit)
{
    if (name.size() + suffix.size() <= limit)
        return name + std::string(suffix);
    const std::string mark = "~" + Hex16(NameHash(name));
    std::size_t keep = limit > suffix.size() + mark.size() ? limit - suffix.size() - mark.size() : 0;
    keep = std::min(keep, name.size());
    // Never half a character: back off over UTF-8 continuation bytes.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + mark + std::string(suffix);
}

std::string TagSuffix(std::string_view tag)
{
    return "." + std::string(tag) + "-";
}

// The hex digits a temporary sibling's name ends with.
constexpr std::size_t kTagDigits = 16;

bool IsSiblingName(std::string_view name, const std::string& prefix)
{
    return name.size() == prefix.size() + kTagDigits && name.substr(0, prefix.size()) == prefix &&
           IsHex(name.substr(prefix.size()));
}

// The name of "<name>.<tag>-" as cut for the digits that follow, in a
// folder whose names take `limit` bytes.
std::string SiblingPrefixName(const std::string& name, std::string_view tag, std::size_t limit)
{
    const std::string fitted = FittedName(name, TagSuffix(tag) + std::string(kTagDigits, '0'), limit);
    return fitted.substr(0, fitted.size() - kTagDigits);
}

// "<path>.<tag>-" as cut for the digits that follow.
std::string SiblingPrefix(const std::string& path, std::string_view tag);

// Removes the "part" siblings of a path that a cut-off write left: none is
// held by a process, so no writer is at work on it.
void RemoveLeftParts(const std::string& path)
{
    const fs::path sibling(SiblingPrefix(path, tmptag::kPart));
    const std::string prefix = sibling.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(sibling.string()), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (IsSiblingName(it->path().filename().string(), prefix) && it->is_regular_file(fec) &&
            !it->is_symlink(fec) && !IsFileInUse(it->path().string()))
            fs::remove(it->path(), fec);
    }
}

} // namespace

std::string SiblingPath(const std::string& path, std::string_view suffix)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string fitted = FittedName(name, suffix, NameLimit(FolderOf(path)));
    return p.has_parent_path() ? (p.parent_path() / fitted).string() : fitted;
}

namespace {

std::string SiblingPrefix(const std::string& path, std::string_view tag)
{
    const fs::path p(path);
    const std::string name = SiblingPrefixName(p.filename().string(), tag, NameLimit(FolderOf(path)));
    return p.has_parent_path() ? (p.parent_path() / name).string() : name;
}

} // namespace

std::string TemporarySibling(const std::string& path, std::string_view tag)
{
    if (tag == tmptag::kPart)
        RemoveLeftParts(path);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const std::string prefix = SiblingPrefix(path, tag);
    for (;;) {
        std::string name = prefix + Hex16(rng());
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec)))
            return name;
    }
}

bool IsTemporarySiblingOf(const std::string& staged, const std::string& path)
{
    const fs::path s(staged), p(path);
    if (s.parent_path().lexically_normal() != p.parent_path().lexically_normal())
        return false;
    const std::string name = s.filename().string();
    const std::string target = p.filename().string();
    const std::size_t limit = NameLimit(FolderOf(path));
    for (std::string_view tag : kTags)
        if (IsSiblingName(name, SiblingPrefixName(target, tag, limit)))
            return true;
    return false;
}

namespace {

constexpr int kMaxLinks = 40; // as many as the system follows in one open

// The system's rule for links in sticky folders that others may write: a
// link there is followed only for its owner or when the folder's owner made
// it, so that nobody can lay one in /tmp for another user to write through.
bool LinkMayBeFollowed(const fs::path& folder, const struct stat& link)
{
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0)
        return true;
    const bool openSticky = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !openSticky || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

std::error_code Resolve(const fs::path& given, fs::path& out, int& hops)
{
    std::error_code ec;
    const fs::path absolute = given.is_absolute() ? given : fs::current_path(ec) / given;
    if (ec)
        return ec;
    std::vector<fs::path> parts;
    for (const fs::path& part : absolute.relative_path())
        if (!part.empty() && part != ".")
            parts.push_back(part);
    fs::path at = absolute.root_path();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "..") {
            at = at.has_relative_path() ? at.parent_path() : at;
            continue;
        }
        const fs::path next = at / parts[i];
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            // Nothing there: the rest is a name still to be made.
            fs::path rest = next;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                rest /= parts[j];
            out = rest.lexically_normal();
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        if (!LinkMayBeFollowed(at, st))
            return std::make_error_code(std::errc::permission_denied);
        if (++hops > kMaxLinks)
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        const fs::path target = fs::read_symlink(next, ec);
        if (ec)
            return ec;
        fs::path joined = target.is_absolute() ? target : at / target;
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            joined /= parts[j];
        if (i + 1 < parts.size())
            return Resolve(joined, out, hops);
        fs::path reached;
        if (const std::error_code e = Resolve(joined, reached, hops))
            return e;
        // A last link that leads to no file is the name a file replaces.
        struct stat real {};
        out = ::stat(reached.c_str(), &real) == 0 ? reached : next;
        return {};
    }
    out = at;
    return {};
}

} // namespace

std::error_code ResolveFilePath(const std::string& path, std::string& resolved)
{
    if (path.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    int hops = 0;
    fs::path out;
    if (const std::error_code ec = Resolve(fs::path(path), out, hops))
        return ec;
    resolved = out.string();
    return {};
}

std::string RealFilePath(const std::string& path)
{
    std::string resolved;
    return ResolveFilePath(path, resolved) ? path : resolved;
}

std::string LinkedFilePath(const std::string& path)
{
    std::error_code ec;
    fs::path name(path);
    // As many links as the system follows in one open.
    for (int hops = 0; hops < kMaxLinks && fs::is_symlink(fs::symlink_status(name, ec)); ++hops) {
        const fs::path target = fs::read_symlink(name, ec);
        if (ec)
            break;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    const fs::path real = fs::canonical(name, ec);
    return ec ? name.string() : real.string();
}

namespace {

ForeignWriteGuard& Guard()
{
    static ForeignWriteGuard guard;
    return guard;
}

std::string Quoted(const std::string& path)
{
    return "“" + path + "”";
}

bool EndsWith(std::string_view s, std::string_view tail)
{
    return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Whether a regular file begins as every database file of the engine does:
// ours, another program's, a hard link of either. Read through a descriptor
// that keeps the engine's locks, as the file may be open here.
bool IsDatabaseFile(const std::string& path)
{
    return ReadFileHead(path, kDatabaseHeader.size()) == kDatabaseHeader;
}

// Whether a regular file is there that this user may not read: what it is
// cannot be told by its header.
bool IsUnreadableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0;
}

// What a database file of the program is, told by its name: a year file
// "<year>.<extension>", a log "<year>_<extension>.vlg", the settings
// database "*.PST"; any other is a database file.
std::string DatabaseKind(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && IsDigits(std::string_view(name).substr(0, dot)) &&
        name.find('.', dot + 1) == std::string::npos && dot + 1 < name.size())
        return "年度文件";
    if (EndsWith(name, ".vlg"))
        return "日志文件";
    if (EndsWith(name, ".PST"))
        return "设置数据库";
    return "数据库文件";
}

// Whether a database file is there, or a year file told by its name that
// this user may not read (another user's, private as every file of ours):
// what lies beside one is the program's either way.
bool IsDatabaseBeside(const std::string& base, const std::string& kind)
{
    return IsDatabaseFile(base) || (kind == "年度文件" && IsUnreadableFile(base));
}

// The year file "<year>.<extension>" whose log "<year>_<extension>.vlg" a
// name is, empty for any other name.
std::string YearFileOfLog(const std::string& path)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::size_t bar = name.find('_');
    if (bar == std::string::npos || !IsDigits(std::string_view(name).substr(0, bar)) ||
        !EndsWith(name, ".vlg"))
        return {};
    const std::string ext = name.substr(bar + 1, name.size() - bar - 1 - 4);
    if (ext.empty() || ext.find('.') != std::string::npos)
        return {};
    return (p.parent_path() / (name.substr(0, bar) + "." + ext)).string();
}

// What the engine and the program keep beside a database file is, told by
// the name of one spelling of the path ("年度文件“…”的锁文件"); empty for
// any other name.
std::string BesideKind(const std::string& path)
{
    struct Beside {
        std::string_view suffix;
        const char* what;
        bool yearFileOnly;
    };
    static constexpr Beside kBeside[] = {
        {".lck", "的锁文件", false},   {"-journal", "的回滚日志", false}, {"-wal", "的回滚日志", false},
        {"-shm", "的回滚日志", false}, {".bak", "卸出的备份件", true},
    };
    for (const Beside& b : kBeside) {
        if (!EndsWith(path, b.suffix))
            continue;
        const std::string base = path.substr(0, path.size() - b.suffix.size());
        const std::string kind = DatabaseKind(base);
        if ((!b.yearFileOnly || kind == "年度文件") && IsDatabaseBeside(base, kind))
            return kind + Quoted(base) + b.what;
    }
    if (const std::string year = YearFileOfLog(path); !year.empty() && IsDatabaseBeside(year, "年度文件"))
        return "年度文件" + Quoted(year) + "的日志文件";
    return {};
}

// Why a name cannot be a file of its own here: a folder's name, a pipe's,
// a socket's or a device's (which a file put in place would replace), a
// looping link, too long for the system, or in a folder that is not there.
std::string NameRefusal(const std::string& path)
{
    const std::string folderName = Quoted(path) + "是文件夹名，不是文件名！";
    if (path.back() == '/')
        return folderName;
    const std::string tooLong = "文件名" + Quoted(path) + "太长，系统不能建立此文件！";
    if (path.size() >= PATH_MAX)
        return tooLong;
    const fs::path p(path);
    const std::string folder = FolderOf(path);
    struct stat st {};
    const bool folderThere = ::stat(folder.c_str(), &st) == 0;
    const int folderError = folderThere ? 0 : errno;
    if (folderError == ENAMETOOLONG)
        return tooLong;
    if (folderError == ELOOP)
        return Quoted(folder) + "是循环的符号链接，不是文件夹！";
    // A folder this user may not look into is for the write to refuse.
    if (!folderThere && folderError != ENOENT && folderError != ENOTDIR)
        return {};
    const std::size_t limit = folderThere ? NameLimit(folder) : 255;
    for (const fs::path& part : p)
        if (part.native().size() > limit)
            return tooLong;
    if (!folderThere)
        return Quoted(folder) + "不存在！";
    if (!S_ISDIR(st.st_mode))
        return Quoted(folder) + "不是文件夹！";
    // What the name leads to: a link to a regular file is that file.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ELOOP ? Quoted(path) + "是循环的符号链接，不是文件名！" : std::string();
    if (S_ISDIR(st.st_mode))
        return folderName;
    if (S_ISFIFO(st.st_mode))
        return Quoted(path) + "是管道名，不是文件名！";
    if (S_ISSOCK(st.st_mode))
        return Quoted(path) + "是套接字名，不是文件名！";
    if (!S_ISREG(st.st_mode))
        return Quoted(path) + "是设备名，不是文件名！";
    return {};
}

} // namespace

ForeignWriteGuard SetForeignWriteGuard(ForeignWriteGuard guard)
{
    return std::exchange(Guard(), std::move(guard));
}

namespace {

// What a file the program keeps for itself is, as its refusal names it
// ("年度文件", "年度文件“…”的锁文件"); empty for any other file.
std::string KeptFileKind(const std::string& path)
{
    if (path.empty())
        return {};
    // What the name leads to: a link's own name says nothing of that.
    const std::string linked = LinkedFilePath(path);
    if (IsDatabaseFile(linked))
        return DatabaseKind(linked);
    std::string kind = BesideKind(path);
    if (kind.empty() && linked != path)
        kind = BesideKind(linked);
    return kind;
}

} // namespace

std::string KeptFileRefusal(const std::string& path)
{
    if (const std::string kind = KeptFileKind(path); !kind.empty())
        return Quoted(path) + "是" + kind + "，不能覆盖！";
    // Another user's file that this user may replace in a folder both may
    // write, but not read: it may be any of the above.
    if (!path.empty() && IsUnreadableFile(LinkedFilePath(path)))
        return Quoted(path) + "不能读取，无法判断是什么文件，不能覆盖！";
    return {};
}

std::string KeptFileRefusal(const std::string& path, const std::string& judged)
{
    std::string refusal = KeptFileRefusal(path);
    if (refusal.empty() && judged != path)
        refusal = KeptFileRefusal(judged);
    return refusal;
}

std::string ForeignWriteRefusal(const std::string& path)
{
    if (path.empty())
        return {};
    if (std::string refusal = KeptFileRefusal(path); !refusal.empty())
        return refusal;
    return Guard() ? Guard()(path) : std::string();
}

std::string ForeignWriteRefusal(const std::string& path, std::string& judged)
{
    judged = RealFilePath(path);
    std::string refusal = ForeignWriteRefusal(path);
    if (refusal.empty() && judged != path)
        refusal = ForeignWriteRefusal(judged);
    return refusal;
}

std::string NoTextNameRefusal(const std::string& path)
{
    // Shown with each such byte as U+FFFD, as the file dialog showed it.
    std::string shown;
    bool lost = false;
    for (std::size_t at = 0; at < path.size();) {
        const char32_t c = vo::text::NextCodePoint(path, at);
        lost = lost || c == 0xFFFD;
        vo::text::AppendUtf8(shown, c);
    }
    return lost ? "文件名" + Quoted(shown) + "含有不是文字的字节，不能写入！" : std::string();
}

std::string UnwritableNameRefusal(const std::string& path)
{
    if (path.empty())
        return "文件名为空！";
    std::string refusal = NoTextNameRefusal(path);
    return refusal.empty() ? NameRefusal(path) : refusal;
}

bool CanWriteFileAndFolder(const std::string& path)
{
    // Judged by the ids the process acts with, as the engine's writes are.
    const std::string real = RealFilePath(path);
    return ::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, FolderOf(real).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

namespace {

class NameMovedCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "vorn.placement"; }
    std::string message(int code) const override
    {
        return code == kStagedMoved ? "临时文件已被替换，未写入。" : "文件名已指向别处，未写入。";
    }
    static constexpr int kNameMoved = 1;
    static constexpr int kStagedMoved = 2;
};

const NameMovedCategory& NameMoved()
{
    static const NameMovedCategory category;
    return category;
}

PlacementHook& Hook()
{
    static PlacementHook hook;
    return hook;
}

// A folder's descriptor, closed with it.
struct FolderFd {
    explicit FolderFd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    int fd;
};

} // namespace

std::error_code NameMovedError()
{
    return {NameMovedCategory::kNameMoved, NameMoved()};
}

std::error_code StagedMovedError()
{
    return {NameMovedCategory::kStagedMoved, NameMoved()};
}

bool IsNameMovedError(const std::error_code& ec)
{
    return ec.category() == NameMoved();
}

PlacementHook SetPlacementHook(PlacementHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::error_code PutInPlace(int written, const std::string& staged, const std::string& target,
                           Placement placement)
{
    if (Hook())
        Hook()(staged, target);
    struct stat mine {};
    if (written < 0 || ::fstat(written, &mine) != 0 || !S_ISREG(mine.st_mode))
        return std::make_error_code(std::errc::bad_file_descriptor);
    // The name as it leads now must still lead to the file the writer judged
    // and wrote beside: a link laid or changed meanwhile is not followed.
    std::string real;
    if (const std::error_code ec = ResolveFilePath(target, real))
        return ec;
    std::string stagedFolder;
    if (const std::error_code ec = ResolveFilePath(FolderOf(staged), stagedFolder))
        return ec;
    if (!IsTemporarySiblingOf((fs::path(stagedFolder) / fs::path(staged).filename()).string(), real))
        return NameMovedError();
    const FolderFd folder(stagedFolder);
    if (folder.fd < 0)
        return {errno, std::generic_category()};
    const std::string stagedName = fs::path(staged).filename().string();
    const std::string realName = fs::path(real).filename().string();
    // "x/" names a folder, never the file x; and a folder, a pipe, a socket
    // or a device at the name is no file to replace (a last link leading
    // to no file is the name a file replaces).
    struct stat there {};
    if (!target.empty() && target.back() == '/')
        return std::make_error_code(std::errc::not_a_directory);
    if (::fstatat(folder.fd, realName.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(there.st_mode) &&
        !S_ISLNK(there.st_mode))
        return std::make_error_code(S_ISDIR(there.st_mode) ? std::errc::is_a_directory
                                                           : std::errc::operation_not_supported);
    // The staged name must still hold the very file written, not a link or
    // another file laid in its place by whoever may write the folder: only
    // that file is given a mode, an owner and a place.
    struct stat named {};
    if (::fstatat(folder.fd, stagedName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, mine))
        return StagedMovedError();
    struct stat old {};
    const bool replacing = placement == Placement::Replace &&
                           ::fstatat(folder.fd, realName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                           S_ISREG(old.st_mode);
    // Overwrite: a new file's mode, whatever the file it replaces had.
    if (replacing) {
        if (::fchmod(written, old.st_mode & 07777) != 0)
            return {errno, std::generic_category()};
        // Only a privileged user can give the file to another owner; the
        // mode above still keeps it from others.
        if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)
            (void)::fchown(written, old.st_uid, old.st_gid);
    } else if (::fchmod(written, kPrivateFileMode) != 0) {
        return {errno, std::generic_category()};
    }
    // A database file at the name that another program keeps in the
    // engine's write-ahead log has its log beside the name, where the engine
    // would read it over the file put in place: the file is returned to the
    // rollback journal first, and not replaced while that program keeps it
    // in the log.
    if (placement != Placement::NewOnly && ReturnToRollbackJournal(real) == LogReturn::Kept)
        return std::make_error_code(std::errc::device_or_resource_busy);
    if (::fsync(written) != 0)
        return std::make_error_code(std::errc::io_error);
    // The file replaced, where this program holds the engine's lock on it,
    // is marked before its name goes to the new one: a program waiting on
    // the lock is refused however soon after this the run ends. The lock
    // takes the mark back where the name stays the file's.
    if (struct stat replaced {};
        placement != Placement::NewOnly &&
        ::fstatat(folder.fd, realName.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(replaced.st_mode))
        MarkHeldFileReplaced(replaced.st_dev, replaced.st_ino);
    // Within the folder the staged file lies in: whatever its path leads to
    // by now, the file goes nowhere else.
    if (placement == Placement::NewOnly) {
        // A hard link fails when the name is taken, where rename would replace.
        if (::linkat(folder.fd, stagedName.c_str(), folder.fd, realName.c_str(), 0) != 0)
            return {errno, std::generic_category()};
        ::unlinkat(folder.fd, stagedName.c_str(), 0);
    } else if (::renameat(folder.fd, stagedName.c_str(), folder.fd, realName.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    ::fsync(folder.fd);
    // Swapped between the look above and the rename: whatever was moved is
    // not the file written, and the writer is told so.
    struct stat placed {};
    if (::fstatat(folder.fd, realName.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(placed, mine))
        return StagedMovedError();
    return {};
}

HeldFile::HeldFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

HeldFile HeldFile::CreateNew(const std::string& path)
{
    HeldFile made;
    made.m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    // The umask may have narrowed the mode, never widened it; make it exact.
    if (made.m_fd >= 0)
        ::fchmod(made.m_fd, kPrivateFileMode);
    return made;
}

HeldFile HeldFile::OpenLeftStaged(const std::string& path)
{
    HeldFile left;
    left.m_fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (left.m_fd >= 0 && (::fstat(left.m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
                           st.st_nlink != 1))
        left.Release();
    return left;
}

HeldFile::HeldFile(HeldFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

std::string HeldFile::DescriptorPath() const
{
    return "/proc/self/fd/" + std::to_string(m_fd);
}

HeldFile::~HeldFile()
{
    Release();
}

void HeldFile::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::error_code StageCopy(const std::string& source, const std::string& judged, std::string& staged,
                          HeldFile& held)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return {errno, std::generic_category()};
    staged = TemporarySibling(judged, tmptag::kPart);
    held = HeldFile::CreateNew(staged);
    std::error_code ec;
    if (!held.IsOpen())
        ec = {errno, std::generic_category()};
    char buffer[1 << 16];
    while (!ec) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno != EINTR)
                ec = {errno, std::generic_category()};
            continue;
        }
        for (ssize_t done = 0; done < n && !ec;) {
            const ssize_t w = ::write(held.Descriptor(), buffer + done, static_cast<std::size_t>(n - done));
            if (w > 0)
                done += w;
            else if (w == 0 || errno != EINTR)
                ec = w == 0 ? std::make_error_code(std::errc::io_error)
                            : std::error_code(errno, std::generic_category());
        }
    }
    ::close(in);
    return ec;
}

bool OpenInThisProcess(dev_t device, ino_t inode, const std::vector<int>& besides)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return true; // unknown: as if it were
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat held {};
        if (end == entry->d_name || *end != 0 || fd == ::dirfd(dir) ||
            std::find(besides.begin(), besides.end(), fd) != besides.end() ||
            ::fstat(static_cast<int>(fd), &held) != 0)
            continue;
        if (held.st_dev == device && held.st_ino == inode) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

namespace {

struct WaitingDescriptors {
    std::mutex mutex;
    std::vector<int> fds;
};

WaitingDescriptors& Waiting()
{
    static WaitingDescriptors waiting;
    return waiting;
}

} // namespace

void CloseKeepingLocks(int fd, const std::vector<int>& lockless)
{
    WaitingDescriptors& w = Waiting();
    const std::lock_guard<std::mutex> lock(w.mutex);
    if (fd >= 0)
        w.fds.push_back(fd);
    std::vector<int> all = w.fds;
    all.insert(all.end(), lockless.begin(), lockless.end());
    std::erase_if(w.fds, [&all](int waiting) {
        struct stat st {};
        if (::fstat(waiting, &st) == 0 && OpenInThisProcess(st.st_dev, st.st_ino, all))
            return false;
        ::close(waiting);
        return true;
    });
}

int OpenKeepingLocks(const std::string& path)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0) {
        WaitingDescriptors& w = Waiting();
        const std::lock_guard<std::mutex> lock(w.mutex);
        for (auto it = w.fds.begin(); it != w.fds.end(); ++it) {
            struct stat st {};
            if (::fstat(*it, &st) == 0 && SameFile(st, file) &&
                (::fcntl(*it, F_GETFL) & O_ACCMODE) == O_RDONLY) {
                const int fd = *it;
                w.fds.erase(it);
                return fd;
            }
        }
    }
    // Not held up by what is no regular file (a pipe laid at the name).
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

std::string ReadFileHead(const std::string& path, std::size_t size)
{
    const int fd = OpenKeepingLocks(path);
    if (fd < 0)
        return {};
    std::string head(size, '\0');
    struct stat st {};
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, head.data(), size, 0) : -1;
    CloseKeepingLocks(fd);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return head;
}

bool IsFileInUse(const std::string& path)
{
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return false;
    CloseKeepingLocks(-1);
    // Open here (a year file in the engine): in use, and not to be opened
    // for the question, as closing any descriptor of a file drops every
    // classic lock this process holds on it, the engine's among them.
    if (OpenInThisProcess(target.st_dev, target.st_ino))
        return true;
    // A lock another program holds on the file (a database at work).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::close(fd);
        if (locked)
            return true;
    }
    // Any process of this user that holds it open, this one included.
    return VisitFileOpeners(target.st_dev, target.st_ino,
                            [](const std::string&, const std::string&) { return true; });
}

bool VisitFileOpeners(unsigned long long device, unsigned long long inode,
                      const std::function<bool(const std::string& pid, const std::string& fd)>& visit)
{
    CloseKeepingLocks(-1);
    std::error_code ec;
    for (fs::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
        const std::string pid = proc->path().filename().string();
        if (!IsDigits(pid))
            continue;
        std::error_code fec;
        for (fs::directory_iterator fdIt(proc->path() / "fd", fec), fdEnd; !fec && fdIt != fdEnd;
             fdIt.increment(fec)) {
            struct stat held {};
            if (::stat(fdIt->path().c_str(), &held) == 0 && held.st_dev == device && held.st_ino == inode &&
                visit(pid, fdIt->path().filename().string()))
                return true;
        }
    }
    return false;
}

bool IsStaleTemporaryName(std::string_view name)
{
    constexpr std::string_view kJournal = "-journal";
    if (name.size() > kJournal.size() && name.substr(name.size() - kJournal.size()) == kJournal)
        name.remove_suffix(kJournal.size());
    // Only beside a year file: the name begins with its year and a dot.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || !IsDigits(name.substr(0, dot)))
        return false;
    constexpr std::string_view kOldCopy = "_voCopy";
    const std::size_t copy = name.rfind(kOldCopy);
    if (copy != std::string_view::npos && name.size() == copy + kOldCopy.size() + 6)
        return true;
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != 16 || !IsHex(name.substr(dash + 1)))
        return false;
    const std::string_view head = name.substr(0, dash);
    for (std::string_view tag : kTags)
        if (head.size() > tag.size() + 1 && head.substr(head.size() - tag.size()) == tag &&
            head[head.size() - tag.size() - 1] == '.')
            return true;
    return false;
}

bool IsBooksBeforeRestore(std::string_view name)
{
    const std::string tag = TagSuffix(tmptag::kBeforeRestore);
    return name.size() > tag.size() + kTagDigits &&
           name.substr(name.size() - kTagDigits - tag.size(), tag.size()) == tag;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& file)
{
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(RealFilePath(file)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fec;
        if (!IsStaleTemporaryName(name) || IsBooksBeforeRestore(name) || !it->is_regular_file(fec) ||
            IsFileInUse(it->path().string()))
            continue;
        if (fs::remove(it->path(), fec))
            removed.push_back(it->path().string());
    }
    return removed;
}

} // namespace vo::db
