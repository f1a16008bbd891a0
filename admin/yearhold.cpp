#include "admin/yearhold.h"

#include "platform/db/database.h"
#include "platform/db/enginewritelock.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"

#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A year file is held by two locks. The lock file beside the file's real
// name (every symbolic link, "./" and relative name of it meets the same
// one) says who holds it; an open-file-description lock on one byte of the
// file holds the file itself, so that a hard link of it meets the hold too.
// Every program working in the file shares the byte, whichever came first
// and by whichever name; only the lock file is one program's. The byte lies
// far past what SQLite locks (from 0x40000000 up): classic locks elsewhere
// do not meet it, and SQLite closing its own descriptors leaves it in place.
constexpr off_t kHoldByte = off_t(1) << 62;

constexpr const char* kUnknownHolder = "进程 未知，计算机 未知";

struct YearFileHold {
    std::unique_ptr<QLockFile> lock;
    int fd = -1; // holds kHoldByte; -1 where the file cannot be opened for writing
    dev_t dev = 0;
    ino_t ino = 0;
};

YearFileHold& Held()
{
    static YearFileHold hold;
    return hold;
}

QString LockPathOf(const std::string& path)
{
    return QString::fromStdString(vo::db::RealFilePath(path)) + QStringLiteral(".lck");
}

// The byte a login on its way locks shared while it reads the file before
// it holds it; the last look of a replacement locks it alone, so that no
// such read falls on the look, which would take the reader for a program
// at work.
constexpr off_t kReadingByte = kHoldByte + 1;

struct flock ByteLock(off_t at, short type)
{
    struct flock byte = {};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_start = at;
    byte.l_len = 1;
    return byte;
}

struct flock HoldByte(short type)
{
    return ByteLock(kHoldByte, type);
}

bool SameInode(const struct stat& st, dev_t dev, ino_t ino)
{
    return st.st_dev == dev && st.st_ino == ino;
}

std::string LocalProcess(const std::string& pid)
{
    return "进程 " + pid + "，计算机 " + QSysInfo::machineHostName().toStdString();
}

// Closing any descriptor of a file drops every classic lock this process
// holds on it, SQLite's among them: a descriptor of ours waits while the
// file is open elsewhere in the process (vo::db::CloseKeepingLocks). The
// hold's own descriptor has its byte by an open-file-description lock,
// which no other close drops: it keeps nothing waiting. -1 closes only
// what waits.
void CloseKeepingLocks(int fd)
{
    vo::db::CloseKeepingLocks(fd, Held().fd >= 0 ? std::vector<int>{Held().fd} : std::vector<int>{});
}

// Whether kHoldByte of the file is locked by another than this program's
// own hold: asked through the hold's descriptor, whose own lock does not
// answer, or else through a descriptor of the question's.
bool ByteTakenByAnother(const std::string& path, const struct stat& file)
{
    const YearFileHold& held = Held();
    const bool own = held.fd >= 0 && SameInode(file, held.dev, held.ino);
    const int fd = own ? held.fd : vo::db::OpenKeepingLocks(path);
    if (fd < 0)
        return false;
    struct flock byte = HoldByte(F_WRLCK);
    const bool taken = ::fcntl(fd, F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK;
    if (!own)
        CloseKeepingLocks(fd);
    return taken;
}

// Who holds the lock file of that name, unless this program does; empty
// when nobody does.
std::string LockFileHolder(const QString& name)
{
    const YearFileHold& held = Held();
    if (held.lock && held.lock->fileName() == name)
        return {};
    QLockFile probe(name);
    // Only a program that is gone leaves a stale lock, whatever its age.
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return {};
    }
    qint64 pid = 0;
    QString host;
    QString program;
    if (!probe.getLockInfo(&pid, &host, &program))
        return {};
    return "进程 " + std::to_string(pid) + "，计算机 " + host.toStdString();
}

// Who holds kHoldByte of the file: the process (not this one) that has it
// open with that lock on its descriptor, else one that has it open at all.
std::string ByteHolder(const struct stat& file)
{
    const std::string self = std::to_string(::getpid());
    const std::string start = " " + std::to_string(kHoldByte) + " ";
    std::string holder, opened;
    vo::db::VisitFileOpeners(file.st_dev, file.st_ino, [&](const std::string& pid, const std::string& fd) {
        if (pid == self)
            return false;
        std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
        for (std::string line; std::getline(info, line);)
            if (line.rfind("lock:", 0) == 0 && line.find("OFDLCK") != std::string::npos &&
                line.find(start) != std::string::npos) {
                holder = pid;
                return true;
            }
        if (opened.empty())
            opened = pid;
        return false;
    });
    return holder.empty() ? opened : holder;
}

void GiveBackByte(int fd)
{
    const struct flock byte = HoldByte(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &byte);
}

} // namespace

std::string YearFileHolder(const std::string& path)
{
    CloseKeepingLocks(-1);
    // A program replacing the file moves its hold to the file it puts in
    // place, and one giving the file up lets go of both locks in turn: the
    // holder is looked for again while the file is held and nobody here
    // has it open, before it is taken for one elsewhere.
    for (int look = 0; look < 20; ++look) {
        if (std::string holder = LockFileHolder(LockPathOf(path)); !holder.empty())
            return holder;
        // Held through another name of the same file (a hard link), or by a
        // program that found the lock file taken.
        struct stat file;
        if (::stat(path.c_str(), &file) != 0 || !ByteTakenByAnother(path, file))
            return {};
        const std::string pid = ByteHolder(file);
        // The file replaced during the search: its number may by now be
        // another file's, open in another program.
        struct stat again;
        if (::stat(path.c_str(), &again) != 0 || !SameInode(again, file.st_dev, file.st_ino))
            continue;
        if (!pid.empty())
            return LocalProcess(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Nobody here has the file open: the holder works on another computer
    // (a shared folder) or as another user.
    return kUnknownHolder;
}

std::string YearFileInUseText(const std::string& holder)
{
    return "该年度文件正被另一个程序使用（" + holder + "）。";
}

std::string YearFileReplacedText(const std::string& holder)
{
    return "另一个程序正在整理或恢复该年度文件（" + holder + "）";
}

// ---- the books a cut-off restore left ----------------------------------------------

namespace {

// Enough of a database file's head to hold the engine's change counter,
// which every commit to the file counts up.
constexpr std::size_t kHeadBytes = 100;

// The 16 hex digits that tell a database file as it is now: the file itself
// (device and inode) and its length and head, which every commit changes.
std::string BooksMark(const std::string& path)
{
    struct stat file;
    if (::stat(path.c_str(), &file) != 0)
        return {};
    std::uint64_t hash = 14695981039346656037ULL;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
    };
    for (const std::uint64_t n :
         {static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino),
          static_cast<std::uint64_t>(file.st_size)})
        mix(std::string_view(reinterpret_cast<const char*>(&n), sizeof n));
    mix(vo::db::ReadFileHead(path, kHeadBytes));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string mark(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        mark[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
    return mark;
}

// The same bytes, but for the change counter in a database file's head and
// the number it is valid for: no content, and counted up where the mark of
// a replacement whose run ended before the rename was taken back.
bool SameBytes(const std::string& a, const std::string& b)
{
    std::ifstream x(a, std::ios::binary);
    std::ifstream y(b, std::ios::binary);
    if (!x || !y)
        return false;
    char bx[65536], by[65536];
    for (bool head = true;; head = false) {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (head && x.gcount() >= static_cast<std::streamsize>(kHeadBytes))
            for (const std::size_t at : {24, 92})
                for (std::size_t i = at; i < at + 4; ++i)
                    bx[i] = by[i] = 0;
        if (x.gcount() != y.gcount() || std::string_view(bx, x.gcount()) != std::string_view(by, y.gcount()))
            return false;
        if (x.gcount() == 0 || !x || !y)
            return !x && !y && x.eof() && y.eof();
    }
}

// A copy of the books beside the year file `real`; `atWork` while a restore
// holds it still (the restore's own, not yet a leftover).
struct BooksBeforeRestore {
    std::string latest;
    bool atWork = false;
};

// A copy held open (HeldFile::OpenLeftStaged: a regular file of this
// user, no other file's name) that begins as every database file does.
bool HoldsDatabase(const vo::db::HeldFile& left)
{
    return left.IsOpen() && vo::db::ReadFileHead(left.DescriptorPath(), vo::db::kDatabaseHeader.size()) ==
                                vo::db::kDatabaseHeader;
}

// What the copy can be put back from.
bool CanBePutBack(const std::string& copy)
{
    return HoldsDatabase(vo::db::HeldFile::OpenLeftStaged(copy));
}

BooksBeforeRestore FindBooksBeforeRestore(const std::string& real)
{
    BooksBeforeRestore found;
    fs::file_time_type latest;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(real).parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().string();
        std::error_code fec;
        if (!vo::db::IsBooksBeforeRestore(it->path().filename().string()) ||
            !vo::db::IsTemporarySiblingOf(name, real) || !it->is_regular_file(fec) || it->is_symlink(fec))
            continue;
        if (vo::db::IsFileInUse(name)) {
            found.atWork = true;
            continue;
        }
        if (!CanBePutBack(name))
            continue;
        const fs::file_time_type when = it->last_write_time(fec);
        if (found.latest.empty() || when > latest) {
            found.latest = name;
            latest = when;
        }
    }
    return found;
}

int Tell(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

// What became of the books a cut-off restore left, put back by the program
// that holds the year file alone.
struct PutBack {
    enum Outcome {
        Done, // put back, or kept under a name of their own: the hold goes on
        Wait, // the file cannot be replaced now; `text` says why
        Fail, // the books cannot be put back; `text` says why
    } outcome = Done;
    std::string text;
};

// The books go back only without undoing anything: the year file is the
// file the restore put in place, unwritten since, or it holds what the
// books hold. Otherwise the user decides, and books he keeps out of the
// file are kept under a name of their own.
PutBack PutBooksBack(const std::string& path, const std::string& copy, int aloneFd)
{
    namespace msg = vo::fw::msg;
    const std::string real = vo::db::RealFilePath(path);
    // The year file as it is judged: anything stored into it from here on
    // (by a program without the hold) makes the placement below refuse.
    FileBeforeReplacing before(real, "核对恢复前的数据之后");
    // The books are judged by the very file that goes in place.
    const vo::db::HeldFile left = vo::db::HeldFile::OpenLeftStaged(copy);
    if (!HoldsDatabase(left))
        return {PutBack::Fail, "上次的数据恢复没有完成，恢复前的数据“" + copy + "”已不能读取，未予复原。"};
    const std::string name = fs::path(copy).filename().string();
    const bool unchanged = (name.size() > 16 && name.substr(name.size() - 16) == BooksMark(real)) ||
                           SameBytes(left.DescriptorPath(), real);
    if (!unchanged) {
        const std::string question =
            "上次的数据恢复没有完成，恢复前的数据保存在“" + copy + "”。\n此后“" + path +
            "”又存入了数据，复原为恢复前的数据将失去这些数据。\n\n要复原为恢复前的数据吗？";
        if (Tell(question, msg::YesNo | msg::IconQuestion | msg::DefaultSecond) != msg::IdYes) {
            const std::string kept = vo::db::SiblingPath(copy, ".kept");
            std::error_code ec;
            if (fs::exists(fs::symlink_status(kept, ec)) || (fs::rename(copy, kept, ec), ec))
                return {PutBack::Fail,
                        "上次的数据恢复没有完成，恢复前的数据保存在“" + copy + "”，无法改名保存。"};
            Tell("恢复前的数据已改名保存为“" + kept + "”，“" + path + "”保持现状。",
                 msg::Ok | msg::IconInformation);
            return {};
        }
    }
    // What this program looked into the file through waits to be closed
    // while the hold's descriptor is open, which holds no lock a close drops.
    vo::db::CloseKeepingLocks(-1, {aloneFd});
    struct stat file;
    if (::stat(real.c_str(), &file) == 0 && vo::db::OpenInThisProcess(file.st_dev, file.st_ino, {aloneFd}))
        return {PutBack::Fail,
                "上次的数据恢复没有完成，“" + path + "”仍在本程序中打开，不能复原为恢复前的数据。"};
    if (const std::string refusal = before.Refusal(); !refusal.empty())
        return {PutBack::Wait, "上次的数据恢复没有完成，须将该年度文件复原为恢复前的数据。" + refusal};
    if (const std::error_code ec = vo::db::PutInPlace(left.Descriptor(), copy, path, vo::db::Placement::Replace))
        return {PutBack::Fail, "上次的数据恢复没有完成，将“" + path + "”复原为恢复前的数据失败：" +
                                   ec.message() + "。\n恢复前的数据保存在“" + copy + "”。"};
    before.Release();
    Tell("上次的数据恢复没有完成，已将“" + path + "”复原为恢复前的数据。", msg::Ok | msg::IconInformation);
    return {};
}

enum class ByteHold { Held, NoLock, Refused };

enum class Take {
    Taken,  // the byte is held through a descriptor that may write the file
    Other,  // another program holds it against what is wanted
    Moved,  // the name leads to another file by now
    NoLock, // the file cannot be opened for writing, or locked at all
};

// Takes kHoldByte for `type` once `look`, a descriptor that only reads the
// file, found it free. A run that waits at the hold keeps nothing open on
// the file but for reading, which the last look of a replacement tells from
// a program at work (OtherOpener); the descriptor this program works
// through, which may write, is opened only after that. The byte shared is
// taken through the look first, so that no replacement can begin before
// that descriptor holds it too; the byte alone is only looked at.
Take TakeAfterLook(const std::string& path, int look, const struct stat& file, short type, int& fdOut)
{
    fdOut = -1;
    struct flock byte = HoldByte(type);
    int error = 0;
    if (type == F_RDLCK)
        error = ::fcntl(look, F_OFD_SETLK, &byte) == 0 ? 0 : errno;
    else
        error = ::fcntl(look, F_OFD_GETLK, &byte) != 0 ? errno : byte.l_type == F_UNLCK ? 0 : EAGAIN;
    if (error == EAGAIN || error == EACCES)
        return Take::Other;
    if (error != 0)
        return Take::NoLock;
    Take take = Take::Taken;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    struct stat opened;
    if (fd < 0) {
        take = Take::NoLock;
    } else if (::fstat(fd, &opened) != 0 || !SameInode(opened, file.st_dev, file.st_ino)) {
        take = Take::Moved;
    } else {
        const struct flock mine = HoldByte(type);
        error = ::fcntl(fd, F_OFD_SETLK, &mine) == 0 ? 0 : errno;
        if (error == EAGAIN || error == EACCES)
            take = Take::Other;
        else if (error != 0)
            take = Take::NoLock;
    }
    if (type == F_RDLCK)
        GiveBackByte(look);
    if (take != Take::Taken) {
        if (fd >= 0)
            CloseKeepingLocks(fd);
        return take;
    }
    fdOut = fd;
    return take;
}

// Who holds the file alone for the text of a wait, `named` the last found:
// false when it let go meanwhile, to be looked at again at once rather than
// shown as held by nobody.
bool NameReplacer(const std::string& path, std::string& named, int& letGo, std::string& holder)
{
    const std::string found = YearFileHolder(path);
    if (found.empty() && named.empty() && ++letGo < 10)
        return false;
    if (!found.empty() && found != kUnknownHolder)
        named = found;
    holder = named.empty() ? kUnknownHolder : named;
    return true;
}

// Takes kHoldByte shared on the file the name leads to once it is taken,
// waiting while another program holds it alone; books a cut-off restore
// left are put back first, alone. NoLock: the file cannot be opened for
// writing or lies on a file system without these locks.
ByteHold TakeSharedByte(const std::string& path, const YearFileWait& wait, int& fdOut, struct stat& fileOut,
                        std::string& refusal)
{
    const std::string real = vo::db::RealFilePath(path);
    std::string named; // the last program found holding the file alone
    int letGo = 0;
    for (;;) {
        // Not held up by what is no regular file (a pipe laid at the name).
        const int look = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat file;
        if (look < 0 || ::fstat(look, &file) != 0) {
            if (look >= 0)
                CloseKeepingLocks(look);
            return ByteHold::NoLock;
        }
        // Books to put back want the file alone; while a restore is at work
        // nobody may come in, not even into the file it has just put in
        // place, which it may still have to put its books back over.
        const BooksBeforeRestore books = FindBooksBeforeRestore(real);
        const bool putBack = !books.atWork && !books.latest.empty();
        std::string text;
        int fd = -1;
        const Take take =
            books.atWork ? Take::Other : TakeAfterLook(path, look, file, putBack ? F_WRLCK : F_RDLCK, fd);
        if (take == Take::NoLock || take == Take::Moved) {
            CloseKeepingLocks(look);
            if (take == Take::NoLock)
                return ByteHold::NoLock;
            continue;
        }
        if (take == Take::Taken) {
            CloseKeepingLocks(look);
            struct stat now;
            const bool same = ::stat(path.c_str(), &now) == 0 && SameInode(now, file.st_dev, file.st_ino);
            // Books left meanwhile by a restore that was cut off between
            // the look above and the lock: put back before anything else.
            if (same && !putBack && FindBooksBeforeRestore(real).latest.empty()) {
                fdOut = fd;
                fileOut = file;
                return ByteHold::Held;
            }
            PutBack back;
            if (same && putBack)
                back = PutBooksBack(path, books.latest, fd);
            GiveBackByte(fd);
            CloseKeepingLocks(fd);
            if (back.outcome == PutBack::Fail) {
                refusal = back.text;
                return ByteHold::Refused;
            }
            if (back.outcome == PutBack::Done)
                continue;
            text = back.text;
        } else {
            // Books to put back while other programs work in the file: they
            // go back once those have left it.
            struct flock alone = HoldByte(F_RDLCK);
            const bool shared = putBack && ::fcntl(look, F_OFD_GETLK, &alone) == 0 && alone.l_type == F_UNLCK;
            CloseKeepingLocks(look);
            // Held alone: the file is being replaced, or its books put back.
            // It is not kept open while this waits, and looked at only to
            // read it, as the program replacing it refuses a file another
            // program has open to write it. The holder is
            // asked anew each time: the file found locked may by now be
            // replaced, its holder holding the new one.
            std::string holder;
            if (!NameReplacer(path, named, letGo, holder))
                continue;
            text = shared ? "上次的数据恢复没有完成，须待另一个程序（" + holder +
                                "）退出该年度文件，才能将它复原为恢复前的数据，"
                          : YearFileReplacedText(holder) + "，";
        }
        if (!wait || !wait(text + "请稍候……")) {
            refusal = text + "现在不能打开！";
            return ByteHold::Refused;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

std::string HoldYearFile(const std::string& path, const YearFileWait& wait)
{
    CloseKeepingLocks(-1);
    const QString name = LockPathOf(path);
    YearFileHold& held = Held();
    if (held.lock && held.lock->fileName() == name)
        return {};
    auto lock = std::make_unique<QLockFile>(name);
    lock->setStaleLockTime(0);
    struct stat file;
    const bool exists = ::stat(path.c_str(), &file) == 0;
    if (held.fd >= 0 && exists && SameInode(file, held.dev, held.ino)) {
        // The file held, by another name: its hold stays, the lock file
        // follows the name where it is free.
        if (lock->tryLock(0))
            held.lock = std::move(lock);
        return {};
    }
    ReleaseYearFile();
    int fd = -1;
    std::string refusal;
    // Without these locks (or without the right to write the file) the
    // lock file holds it where it can.
    if (exists && TakeSharedByte(path, wait, fd, file, refusal) == ByteHold::Refused)
        return refusal;
    if (fd >= 0) {
        held.fd = fd;
        held.dev = file.st_dev;
        held.ino = file.st_ino;
    }
    // Taken by another program that works in the file: it names the holder,
    // and this program holds the file beside it all the same.
    if (lock->tryLock(0))
        held.lock = std::move(lock);
    return {};
}

std::string ReadYearFileBeforeHold(const std::string& path, const YearFileWait& wait,
                                   const std::function<void()>& read)
{
    CloseKeepingLocks(-1);
    const std::string real = vo::db::RealFilePath(path);
    std::string named;
    int letGo = 0;
    for (;;) {
        // Looked at only to read it, as a run waiting at the hold does.
        const int look = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat file;
        if (look < 0 || ::fstat(look, &file) != 0 || !S_ISREG(file.st_mode)) {
            if (look >= 0)
                CloseKeepingLocks(look);
            // The open of the read says what is wrong with the name.
            read();
            return {};
        }
        struct flock reading = ByteLock(kReadingByte, F_RDLCK);
        const int error = ::fcntl(look, F_OFD_SETLK, &reading) == 0 ? 0 : errno;
        // A last look under way holds the byte alone: the file is being
        // replaced as surely as when it is held alone.
        bool replaced = error == EAGAIN || error == EACCES;
        bool moved = false;
        if (error == 0) {
            struct flock alone = HoldByte(F_RDLCK);
            replaced = (::fcntl(look, F_OFD_GETLK, &alone) == 0 && alone.l_type != F_UNLCK) ||
                       FindBooksBeforeRestore(real).atWork;
            struct stat now;
            moved = ::stat(path.c_str(), &now) != 0 || !SameInode(now, file.st_dev, file.st_ino);
        }
        if (!replaced && !moved) {
            // Without these locks (a file system that has none) the read
            // goes ahead as it did before them.
            struct Unlock {
                int fd;
                bool locked;
                ~Unlock()
                {
                    if (locked) {
                        const struct flock free = ByteLock(kReadingByte, F_UNLCK);
                        ::fcntl(fd, F_OFD_SETLK, &free);
                    }
                    CloseKeepingLocks(fd);
                }
            } unlock{look, error == 0};
            read();
            return {};
        }
        if (error == 0) {
            const struct flock free = ByteLock(kReadingByte, F_UNLCK);
            ::fcntl(look, F_OFD_SETLK, &free);
        }
        CloseKeepingLocks(look);
        std::string holder;
        if (moved || !NameReplacer(path, named, letGo, holder))
            continue;
        const std::string text = YearFileReplacedText(holder) + "，";
        if (!wait || !wait(text + "请稍候……"))
            return text + "现在不能打开！";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void ReleaseYearFile()
{
    YearFileHold& held = Held();
    if (held.fd >= 0) {
        GiveBackByte(held.fd);
        const int fd = std::exchange(held.fd, -1);
        CloseKeepingLocks(fd);
    }
    held.lock.reset();
}

std::string MarkBooksBeforeRestore(const std::string& copy, const std::string& placed)
{
    const std::string mark = BooksMark(placed);
    if (mark.size() != 16 || copy.size() <= 16)
        return {};
    const std::string marked = copy.substr(0, copy.size() - 16) + mark;
    if (marked == copy)
        return copy;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(marked, ec)))
        return {};
    fs::rename(copy, marked, ec);
    return ec ? std::string() : marked;
}

// ---- holding the file alone ------------------------------------------------------

YearFileAlone::YearFileAlone(const std::string& path) : m_path(path)
{
    CloseKeepingLocks(-1);
    struct stat file;
    if (::stat(path.c_str(), &file) != 0)
        return;
    const YearFileHold& held = Held();
    const bool own = held.fd >= 0 && SameInode(file, held.dev, held.ino);
    // This program's shared lock becomes an exclusive one in one step, or
    // stays as it was when another program shares it.
    const int fd = own ? held.fd : ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    int error = 0;
    if (fd >= 0) {
        const struct flock byte = HoldByte(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) {
            m_fd = fd;
            m_own = own;
        } else {
            error = errno;
            if (!own)
                CloseKeepingLocks(fd);
        }
    }
    if (error == EAGAIN || error == EACCES) {
        m_holder = YearFileHolder(path);
        // It let go meanwhile: refused all the same, the next try finds
        // the file free.
        if (m_holder.empty())
            m_holder = kUnknownHolder;
        return;
    }
    // A holder the byte does not show: by the lock file alone (a file
    // system without these locks), or one this program could not lock.
    m_holder = m_fd >= 0 ? LockFileHolder(LockPathOf(path)) : YearFileHolder(path);
    if (!m_holder.empty())
        GiveBack();
}

YearFileAlone::~YearFileAlone()
{
    Follow();
    GiveBack();
}

void YearFileAlone::Follow()
{
    if (m_fd < 0)
        return;
    struct stat now;
    struct stat was;
    if (::stat(m_path.c_str(), &now) != 0 || ::fstat(m_fd, &was) != 0 ||
        SameInode(now, was.st_dev, was.st_ino))
        return;
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0) {
        if (fd >= 0)
            CloseKeepingLocks(fd);
        return;
    }
    struct flock byte = HoldByte(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &byte) != 0) {
        // A program came in between the placement and this: it works in the
        // new file beside this one.
        byte = HoldByte(F_RDLCK);
        ::fcntl(fd, F_OFD_SETLK, &byte);
    }
    const int old = std::exchange(m_fd, fd);
    if (m_own) {
        YearFileHold& held = Held();
        held.fd = fd;
        held.dev = opened.st_dev;
        held.ino = opened.st_ino;
    }
    GiveBackByte(old);
    CloseKeepingLocks(old);
}

void YearFileAlone::GiveBack()
{
    if (m_fd < 0)
        return;
    if (m_own) {
        const struct flock byte = HoldByte(F_RDLCK);
        ::fcntl(m_fd, F_OFD_SETLK, &byte);
    } else {
        GiveBackByte(m_fd);
        CloseKeepingLocks(m_fd);
    }
    m_fd = -1;
}

// ---- the last look before a replacement -------------------------------------------

namespace {

enum class Opened { Gone, ToRead, ToWrite };

// How a descriptor of another process, found open on the file (its inode),
// has it open: Gone when it was closed since, or is another file's by now;
// ToWrite when that cannot be read. A descriptor closed while its
// information is read (a run waiting at the hold ends each look at once)
// leaves nothing to read: asked again, it is gone or shows what it is now.
Opened HowOpened(const std::string& pid, const std::string& fd, ino_t inode)
{
    const std::string at = "/proc/" + pid + "/fdinfo/" + fd;
    for (int tries = 0; tries < 5; ++tries) {
        const int info = ::open(at.c_str(), O_RDONLY | O_CLOEXEC);
        if (info < 0)
            return errno == ENOENT ? Opened::Gone : Opened::ToWrite;
        std::string text(4096, '\0');
        const ssize_t got = ::read(info, text.data(), text.size());
        const int error = got < 0 ? errno : 0;
        ::close(info);
        if (error == ENOENT)
            return Opened::Gone;
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        // "flags:" in octal, "ino:" in decimal, a line each.
        std::optional<unsigned long long> flags, ino;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const bool isFlags = line.rfind("flags:", 0) == 0;
            if (!isFlags && line.rfind("ino:", 0) != 0)
                continue;
            const char* value = line.c_str() + (isFlags ? 6 : 4);
            char* end = nullptr;
            const unsigned long long n = std::strtoull(value, &end, isFlags ? 8 : 10);
            if (end != value)
                (isFlags ? flags : ino) = n;
        }
        if (ino && *ino != static_cast<unsigned long long>(inode))
            return Opened::Gone;
        if (flags)
            return (*flags & O_ACCMODE) == O_RDONLY ? Opened::ToRead : Opened::ToWrite;
    }
    return Opened::ToWrite;
}

// Another process that has the file open to write it, or a lock of the
// engine on it that no process here shows (another user's, another
// computer's). A descriptor that only reads is no program at work: a run
// waiting at the hold looks at the file through one (TakeAfterLook), and
// nothing read through one is stored. The engine's locks are asked as a
// classic lock asks, which this process's own (the write lock of the last
// look among them) never answer; a reader in the midst of reading through
// the engine is named by them.
std::string OtherOpener(const std::string& path, const struct stat& file)
{
    const std::string self = std::to_string(::getpid());
    std::string opener, reader;
    vo::db::VisitFileOpeners(file.st_dev, file.st_ino, [&](const std::string& pid, const std::string& fd) {
        if (pid == self)
            return false;
        switch (HowOpened(pid, fd, file.st_ino)) {
        case Opened::Gone:
            return false;
        case Opened::ToRead:
            if (reader.empty())
                reader = pid;
            return false;
        case Opened::ToWrite:
            break;
        }
        opener = pid;
        return true;
    });
    if (!opener.empty())
        return LocalProcess(opener);
    const int fd = vo::db::OpenKeepingLocks(path);
    if (fd < 0)
        return {};
    // The bytes the engine locks to read and to write a database file.
    struct flock engine = {};
    engine.l_type = F_WRLCK;
    engine.l_whence = SEEK_SET;
    engine.l_start = 0x40000000;
    engine.l_len = 512;
    const bool locked = ::fcntl(fd, F_GETLK, &engine) == 0 && engine.l_type != F_UNLCK;
    CloseKeepingLocks(fd);
    if (!locked)
        return {};
    return reader.empty() ? std::string(kUnknownHolder) : LocalProcess(reader);
}

LastLookHook& LastLook()
{
    static LastLookHook hook;
    return hook;
}

} // namespace

LastLookHook SetLastLookHook(LastLookHook hook)
{
    return std::exchange(LastLook(), std::move(hook));
}

FileBeforeReplacing::FileBeforeReplacing(const std::string& path, std::string since, vo::db::Database* own)
    : m_path(path), m_since(std::move(since))
{
    // The file judged from here on is the file alone: what another program
    // left in the engine's write-ahead log is written into it first, so that
    // a copy of it holds those lines and the last look has nothing to return.
    // A mark of a replacement whose run ended before the rename is no change.
    vo::db::TakeBackLeftMark(path);
    // This program's own connection, working in the log the other program
    // kept the file in, would keep it there: it returns the file itself once
    // the others left (the engine does so only for the file's last one).
    if (own != nullptr && own->IsOpen() && !own->IsReadOnly() && vo::db::InWriteAheadLog(path)) {
        try {
            own->ExecuteSqlite("PRAGMA journal_mode=DELETE");
        } catch (const vo::db::DbError&) {
            // Kept there by another: the last look says so.
        }
    }
    vo::db::ReturnToRollbackJournal(path);
    m_known = ::stat(path.c_str(), &m_file) == 0;
    if (m_known)
        m_head = vo::db::ReadFileHead(path, kHeadBytes);
}

FileBeforeReplacing::~FileBeforeReplacing()
{
    Release();
}

void FileBeforeReplacing::KeepReadersOut()
{
    m_readers = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_readers < 0)
        return;
    // A read takes a few milliseconds; one that does not end (a program
    // stopped in it) is not waited for longer: the engine's lock then finds
    // the reader.
    const struct flock alone = ByteLock(kReadingByte, F_WRLCK);
    for (int tries = 0;
         tries < 400 && ::fcntl(m_readers, F_OFD_SETLK, &alone) != 0 && (errno == EAGAIN || errno == EACCES);
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void FileBeforeReplacing::LetReadersIn()
{
    if (m_readers < 0)
        return;
    const struct flock free = ByteLock(kReadingByte, F_UNLCK);
    ::fcntl(m_readers, F_OFD_SETLK, &free);
    // Closed once the engine's lock on the file is given back, which
    // closing a descriptor of the file would drop.
    CloseKeepingLocks(std::exchange(m_readers, -1));
}

std::string FileBeforeReplacing::ChangedText() const
{
    return m_since + "，文件“" + m_path + "”又被另一个程序改动过，未予替换。";
}

bool FileBeforeReplacing::Changed() const
{
    struct stat now {};
    const bool there = ::stat(m_path.c_str(), &now) == 0;
    // The time of a change may stay the same within a tick of the clock;
    // the change counter in the head of a database file does not.
    const bool same =
        there == m_known &&
        (!there ||
         (SameInode(now, m_file.st_dev, m_file.st_ino) && now.st_size == m_file.st_size &&
          now.st_mtim.tv_sec == m_file.st_mtim.tv_sec && now.st_mtim.tv_nsec == m_file.st_mtim.tv_nsec &&
          now.st_ctim.tv_sec == m_file.st_ctim.tv_sec && now.st_ctim.tv_nsec == m_file.st_ctim.tv_nsec &&
          vo::db::ReadFileHead(m_path, kHeadBytes) == m_head));
    // In the write-ahead log the lines stored since lie in the log beside
    // the file, which stays as it was until they are written into it.
    return !same || (there && vo::db::InWriteAheadLog(m_path));
}

std::string FileBeforeReplacing::Refusal()
{
    // Writers and readers first kept out, then the file looked at: nothing
    // they store can fall between the look and the placement, nor into the
    // file replaced once they come back.
    if (!m_writers && m_known) {
        if (const LastLookHook& hook = LastLook())
            hook(m_path);
        KeepReadersOut();
        m_writers = std::make_unique<vo::db::EngineWriteLock>(m_path);
        if (m_writers->KeptInLog()) {
            Release();
            return "文件“" + m_path + "”正被另一个程序以预写日志（WAL）方式打开，未予替换。";
        }
        if (!m_writers->Failure().empty()) {
            const std::string failure = m_writers->Failure();
            Release();
            return "未能锁定文件“" + m_path + "”（" + failure + "），未予替换。";
        }
        if (m_writers->Busy() || m_writers->Reading()) {
            const bool writing = m_writers->Busy();
            Release();
            return std::string(writing ? "另一个程序正在写入文件“" : "另一个程序正在读取文件“") + m_path +
                   "”，未予替换。";
        }
    }
    std::string refusal;
    struct stat now {};
    if (Changed())
        refusal = m_writers && m_writers->ReturnedFromLog()
                      ? m_since + "，文件“" + m_path +
                            "”被另一个程序改用预写日志（WAL）方式存入过，现已改回，未予替换。"
                      : ChangedText();
    else if (::stat(m_path.c_str(), &now) == 0)
        if (const std::string opener = OtherOpener(m_path, now); !opener.empty())
            refusal = "文件“" + m_path + "”正被另一个程序打开（" + opener + "），未予替换。";
    if (!refusal.empty())
        Release();
    return refusal;
}

void FileBeforeReplacing::Release()
{
    m_writers.reset();
    LetReadersIn();
}
