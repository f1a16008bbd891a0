#include "platform/db/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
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

std::string TemporarySibling(const std::string& path, std::string_view tag)
{
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (;;) {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
        std::string name = path + "." + std::string(tag) + "-" + buf;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec)))
            return name;
    }
}

std::string RealFilePath(const std::string& path)
{
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    return ec ? path : real.string();
}

std::string LinkedFilePath(const std::string& path)
{
    std::error_code ec;
    fs::path name(path);
    // As many links as the system follows in one open.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(name, ec)); ++hops) {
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

} // namespace

ForeignWriteGuard SetForeignWriteGuard(ForeignWriteGuard guard)
{
    return std::exchange(Guard(), std::move(guard));
}

std::string ForeignWriteRefusal(const std::string& path)
{
    return Guard() && !path.empty() ? Guard()(path) : std::string();
}

bool CanWriteFileAndFolder(const std::string& path)
{
    // Judged by the ids the process acts with, as the engine's writes are.
    const std::string real = RealFilePath(path);
    return ::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, FolderOf(real).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool SyncPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::error_code PutInPlace(const std::string& staged, const std::string& target, Placement placement)
{
    const std::string real = RealFilePath(target);
    struct stat old {};
    const bool replacing = placement == Placement::Replace && ::stat(real.c_str(), &old) == 0;
    // Overwrite: a new file's mode, whatever the file it replaces had.
    if (replacing) {
        if (::chmod(staged.c_str(), old.st_mode & 07777) != 0)
            return {errno, std::generic_category()};
        struct stat mine {};
        // Only a privileged user can give the file to another owner; the
        // mode above still keeps it from others.
        if (::stat(staged.c_str(), &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid))
            (void)::chown(staged.c_str(), old.st_uid, old.st_gid);
    } else if (::chmod(staged.c_str(), kPrivateFileMode) != 0) {
        return {errno, std::generic_category()};
    }
    if (!SyncPath(staged))
        return std::make_error_code(std::errc::io_error);
    if (placement == Placement::NewOnly) {
        // A hard link fails when the name is taken, where rename would replace.
        if (::link(staged.c_str(), real.c_str()) != 0)
            return {errno, std::generic_category()};
        ::unlink(staged.c_str());
    } else if (::rename(staged.c_str(), real.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    SyncPath(FolderOf(real));
    return {};
}

HeldFile::HeldFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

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

bool IsFileInUse(const std::string& path)
{
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return false;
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

std::vector<std::string> RemoveStaleTemporaries(const std::string& file)
{
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(RealFilePath(file)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fec;
        if (!IsStaleTemporaryName(name) || !it->is_regular_file(fec) || IsFileInUse(it->path().string()))
            continue;
        if (fs::remove(it->path(), fec))
            removed.push_back(it->path().string());
    }
    return removed;
}

} // namespace vo::db
