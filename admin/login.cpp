#include "admin/login.h"

#include "admin/calendar.h"
#include "admin/logdatabase.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/helper.h"
#include "foundation/otheryearfile.h"
#include "foundation/registrykey.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "platform/text/number.h"

#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vo::db::Value;

namespace {

const char* const kValueNames[] = {"DataDir", "Opno", "RootDir", "IsFileDialogOpenMode", "ListStyle"};

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    const std::size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int ShowText(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

} // namespace

std::string LoginSettingsKey(const std::string& internalName, const std::string& edition)
{
    return "Software\\VoFiles\\" + internalName + "\\" + edition;
}

bool ReadLoginSettings(std::string& path, std::string& opNo, const std::string& internalName,
                       const std::string& edition, std::string& rootDir, int& fileDialogMode, int& listStyle)
{
    CRegistryKey key;
    if (key.Open(RegistryRoot::CurrentUser, LoginSettingsKey(internalName, edition)) != kRegistryOk)
        return false;
    std::string values[5];
    for (int i = 0; i < 5; ++i) {
        if (key.QueryString(values[i], kValueNames[i]) != kRegistryOk)
            return false;
        switch (i) {
        case 0:
            path = values[i];
            break;
        case 1:
            opNo = values[i];
            break;
        case 2:
            rootDir = values[i];
            break;
        case 3:
            fileDialogMode = static_cast<int>(vo::text::LeadingLong(values[i]));
            break;
        default:
            listStyle = static_cast<int>(vo::text::LeadingLong(values[i]));
            break;
        }
    }
    return true;
}

bool WriteLoginSettings(const std::string& path, const std::string& opNo, const std::string& internalName,
                        const std::string& edition, const std::string& rootDir, int fileDialogMode,
                        int listStyle)
{
    CRegistryKey key;
    if (key.Create(RegistryRoot::CurrentUser, LoginSettingsKey(internalName, edition)) != kRegistryOk)
        return false;
    const std::pair<const char*, std::string> values[] = {
        {"DataDir", path},
        {"Opno", opNo},
        {"IsFileDialogOpenMode", std::to_string(fileDialogMode)},
        {"ListStyle", std::to_string(listStyle)},
        {"RootDir", rootDir},
    };
    for (const auto& [name, value] : values)
        if (key.SetString(name, value) != kRegistryOk)
            return false;
    return true;
}

LoginIdentity LoginIdentity::Of(const CYearFile& yearFile)
{
    return {yearFile.GetFilePath(), yearFile.GetOperatorNo(), yearFile.GetOperatorName(),
            yearFile.GetOperatorPassword()};
}

std::string LoginIdentity::Label() const
{
    return name + "(" + number + ")";
}

bool SameFile(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && IsSameFile(a, b);
}

bool IsPasswordAccepted(CYearFile& chosen, const LoginIdentity& previous, const std::string& typed)
{
    // A name proves nothing (two files may each have a 张三); only the same
    // operator of the same file, whose password has not changed since he
    // typed it, goes through without it.
    if (typed.empty() && !previous.number.empty() && previous.number == chosen.GetOperatorNo() &&
        previous.password == chosen.GetOperatorPassword() && SameFile(previous.path, chosen.GetFilePath()))
        return true;
    return chosen.CheckPassword(typed);
}

DataVersion ReadDataVersion(vo::db::Database& db)
{
    DataVersion v;
    if (!db.TableExists("SYSCSTAB"))
        return v;
    auto rs = db.Query("SELECT CSNA,CSVAL FROM SYSCSTAB WHERE CS=9133 AND CSN=1");
    if (rs.IsEOF())
        return v;
    v.origin = static_cast<int>(vo::text::LeadingLong(Trimmed(rs.IsNull(0) ? "" : rs.GetText(0))));
    v.version = static_cast<int>(vo::text::LeadingLong(Trimmed(rs.IsNull(1) ? "" : rs.GetText(1))));
    auto stamp = db.Query("SELECT CSVAL FROM SYSCSTAB WHERE CS=9133 AND CSN=2");
    if (!stamp.IsEOF() && !stamp.IsNull(0))
        v.stamp = Trimmed(stamp.GetText(0));
    return v;
}

bool AcceptDataVersion(vo::db::Database& db)
{
    namespace msg = vo::fw::msg;
    const DataVersion v = ReadDataVersion(db);
    if (v.version > kDataFileVersion) {
        ShowText("这是高版本软件“" + v.stamp + "”创建的数据文件,不能打开！", msg::Ok | msg::IconError);
        return false;
    }
    if (v.version < kDataFileVersion) {
        const int answer = ShowText("这是低版本软件“" + v.stamp + "”创建的数据文件，要升级数据吗？",
                                    msg::YesNoCancel | msg::IconQuestion);
        if (answer != msg::IdYes)
            return false;
    }
    if (v.origin != 0 && v.origin != -1)
        ShowText("此文件中的数据原来是SQL "
                 "Server数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使用！",
                 msg::Ok | msg::IconInformation);
    return true;
}

std::string DataFileStamp(const std::string& productTitle, const std::string& edition)
{
    return "（" + productTitle + edition + "版）";
}

namespace {

void InsertVersionRow(vo::db::Database& db)
{
    db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9133,1,'0','" + std::to_string(kDataFileVersion) +
               "')");
}

void InsertStampRow(vo::db::Database& db, const std::string& stamp)
{
    const Value p[] = {Value(stamp)};
    db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9133,2,'',?)", vo::db::kFailOnError, p);
}

} // namespace

void StampDataVersion(vo::db::Database& db, const std::string& productTitle, const std::string& edition)
{
    if (!db.TableExists("SYSCSTAB"))
        return;
    const DataVersion v = ReadDataVersion(db);
    const std::string stamp = DataFileStamp(productTitle, edition);
    const bool versionOk = v.origin == 0 && v.version == kDataFileVersion;
    auto row2 = db.Query("SELECT CSVAL FROM SYSCSTAB WHERE CS=9133 AND CSN=2");
    const bool stampOk = !row2.IsEOF() && !row2.IsNull(0) && EqualNoCase(Trimmed(row2.GetText(0)), stamp);
    if (versionOk && stampOk)
        return;
    vo::db::Transaction tx(db);
    if (!versionOk) {
        db.Execute("DELETE FROM SYSCSTAB WHERE CS=9133 AND CSN=1");
        InsertVersionRow(db);
    }
    if (!stampOk) {
        db.Execute("DELETE FROM SYSCSTAB WHERE CS=9133 AND CSN=2");
        InsertStampRow(db, stamp);
    }
    tx.Commit();
}

void StampNewDataFile(vo::db::Database& db, const std::string& productTitle, const std::string& edition)
{
    InsertVersionRow(db);
    InsertStampRow(db, DataFileStamp(productTitle, edition));
}

void EnsureCalendar(vo::db::Database& db, int year)
{
    if (!db.TableExists("SYSCSTAB"))
        return;
    auto rs = db.Query("Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8");
    if (rs.IsEOF() || rs.GetLong(0) != 13)
        InsertDefaultCalendar(db, year);
}

namespace {

// Folders first visited, each real folder once.
template <class Fn> void ForEachFile(const std::string& root, Fn fn)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->is_regular_file(fec) && !fec)
            fn(it->path(), it.depth());
    }
}

// The year of a title "%d" reads and writes back unchanged.
int TitleYear(const fs::path& p, const std::string& ext)
{
    std::string fileExt = p.extension().string();
    if (fileExt.empty() || fileExt.substr(1) != ext)
        return -1;
    const std::string title = p.stem().string();
    if (title.empty() || title.size() > 9 || title[0] == '0' || !IsAllDigits(title))
        return -1;
    return std::stoi(title);
}

} // namespace

bool FindYearRange(const std::string& root, const std::string& ext, int& first, int& last)
{
    first = last = -1;
    ForEachFile(root, [&](const fs::path& p, int) {
        const int y = TitleYear(p, ext);
        if (y < 0)
            return;
        first = first < 0 ? y : std::min(first, y);
        last = std::max(last, y);
    });
    return first >= 0;
}

std::vector<std::string> FindYearFiles(const std::string& root, int year, const std::string& ext)
{
    std::vector<std::string> deeper, direct;
    ForEachFile(root, [&](const fs::path& p, int depth) {
        if (TitleYear(p, ext) == year)
            (depth > 0 ? deeper : direct).push_back(p.string());
    });
    std::sort(deeper.begin(), deeper.end());
    std::sort(direct.begin(), direct.end());
    deeper.insert(deeper.end(), direct.begin(), direct.end());
    return deeper;
}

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

struct flock HoldByte(short type)
{
    struct flock byte = {};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_start = kHoldByte;
    byte.l_len = 1;
    return byte;
}

bool SameInode(const struct stat& st, dev_t dev, ino_t ino)
{
    return st.st_dev == dev && st.st_ino == ino;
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

// The holder of kHoldByte as a program is named. Without a process here
// that has the file open, the holder works on another computer (a shared
// folder) or as another user.
std::string NamedByteHolder(const struct stat& file)
{
    const std::string pid = ByteHolder(file);
    return pid.empty() ? std::string("进程 未知，计算机 未知")
                       : "进程 " + pid + "，计算机 " + QSysInfo::machineHostName().toStdString();
}

void GiveBackByte(int fd)
{
    const struct flock byte = HoldByte(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &byte);
}

// Another program holds the file: the user is told who and may go on
// (vouchers then take their numbers when they are stored).
bool GoOnDespiteHolder(const std::string& path)
{
    const std::string holder = YearFileHolder(path);
    if (holder.empty())
        return true;
    const std::string text =
        YearFileInUseText(holder) + "\n两处同时记账时，凭证号以存盘时为准。\n\n仍要打开吗？";
    return vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::YesNo | vo::fw::msg::IconQuestion) ==
           vo::fw::msg::IdYes;
}

} // namespace

void LogFailedLogin(const CYearFile& chosen)
{
    const std::string note = "登录失败：操作员" +
                             CLogEntry::OperatorLabel(chosen.GetOperatorName(), chosen.GetOperatorNo()) +
                             "，年度文件" + chosen.GetFilePath();
    // At the first start no log is open yet: the tried file's own log takes it.
    if (CLogDatabase* log = CLogDatabase::Current())
        log->WriteLineBeforeWork(chosen.GetFolder(), chosen.GetYear(), 0, note);
}

std::string YearFileHolder(const std::string& path)
{
    CloseKeepingLocks(-1);
    if (std::string holder = LockFileHolder(LockPathOf(path)); !holder.empty())
        return holder;
    // Held through another name of the same file (a hard link), or by a
    // program that found the lock file taken.
    struct stat file;
    if (::stat(path.c_str(), &file) != 0 || !ByteTakenByAnother(path, file))
        return {};
    return NamedByteHolder(file);
}

std::string YearFileInUseText(const std::string& holder)
{
    return "该年度文件正被另一个程序使用（" + holder + "）。";
}

std::string YearFileReplacedText(const std::string& holder)
{
    return "另一个程序正在整理或恢复该年度文件（" + holder + "）";
}

namespace {

enum class ByteHold { Held, NoLock, Refused };

// Takes kHoldByte shared on the file the name leads to once it is taken,
// waiting while another program holds it alone. NoLock: the file cannot be
// opened for writing or lies on a file system without these locks.
ByteHold TakeSharedByte(const std::string& path, const YearFileWait& wait, int& fdOut, struct stat& fileOut,
                        std::string& refusal)
{
    std::string text;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        struct stat file;
        if (fd < 0 || ::fstat(fd, &file) != 0) {
            if (fd >= 0)
                CloseKeepingLocks(fd);
            return ByteHold::NoLock;
        }
        const struct flock byte = HoldByte(F_RDLCK);
        if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) {
            struct stat now;
            if (::stat(path.c_str(), &now) == 0 && SameInode(now, file.st_dev, file.st_ino)) {
                fdOut = fd;
                fileOut = file;
                return ByteHold::Held;
            }
            // Replaced meanwhile: the file the name holds now is the one to work in.
            GiveBackByte(fd);
            CloseKeepingLocks(fd);
            continue;
        }
        const int error = errno;
        CloseKeepingLocks(fd);
        if (error != EAGAIN && error != EACCES)
            return ByteHold::NoLock;
        // Held alone: the file is being replaced. It is not kept open while
        // this waits, as the program replacing it refuses a file another
        // program has open.
        if (text.empty())
            text = YearFileReplacedText(NamedByteHolder(file));
        if (!wait || !wait(text + "，请稍候……")) {
            refusal = text + "，现在不能打开！";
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
            m_holder = NamedByteHolder(file);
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

namespace {

// Enough of a database file's head to hold the engine's change counter,
// which every commit to the file counts up.
constexpr std::size_t kHeadBytes = 100;

// Another process that has the file open, or a lock of the engine on it
// that no process here shows (another user's, another computer's).
std::string OtherOpener(const std::string& path, const struct stat& file)
{
    const std::string self = std::to_string(::getpid());
    std::string opener;
    vo::db::VisitFileOpeners(file.st_dev, file.st_ino, [&](const std::string& pid, const std::string&) {
        if (pid == self)
            return false;
        opener = pid;
        return true;
    });
    if (!opener.empty())
        return "进程 " + opener + "，计算机 " + QSysInfo::machineHostName().toStdString();
    const int fd = vo::db::OpenKeepingLocks(path);
    if (fd < 0)
        return {};
    // The bytes the engine locks to read and to write a database file.
    struct flock engine = {};
    engine.l_type = F_WRLCK;
    engine.l_whence = SEEK_SET;
    engine.l_start = 0x40000000;
    engine.l_len = 512;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &engine) == 0 && engine.l_type != F_UNLCK;
    CloseKeepingLocks(fd);
    return locked ? std::string("进程 未知，计算机 未知") : std::string();
}

} // namespace

bool YearFileAlone::OpenElsewhere() const
{
    CloseKeepingLocks(-1);
    struct stat file;
    if (::stat(m_path.c_str(), &file) != 0)
        return false;
    std::vector<int> holds{m_fd};
    if (Held().fd >= 0)
        holds.push_back(Held().fd);
    return vo::db::OpenInThisProcess(file.st_dev, file.st_ino, holds) || !OtherOpener(m_path, file).empty();
}

FileBeforeReplacing::FileBeforeReplacing(const std::string& path) : m_path(path)
{
    m_known = ::stat(path.c_str(), &m_file) == 0;
    if (m_known)
        m_head = vo::db::ReadFileHead(path, kHeadBytes);
}

std::string FileBeforeReplacing::Refusal() const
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
    if (!same)
        return "复制之后，文件“" + m_path + "”又被另一个程序改动过，未予替换。";
    if (!there)
        return {};
    if (const std::string opener = OtherOpener(m_path, now); !opener.empty())
        return "文件“" + m_path + "”正被另一个程序打开（" + opener + "），未予替换。";
    return {};
}

CLogin::CLogin(CRootApp& app, ILoginHost& host) : m_app(app), m_host(host) {}

bool CLogin::OpenDataFile(const std::string& path)
{
    CYearFile& yf = m_app.YearFile();
    const bool relogin = yf.IsOpen() && yf.GetDatabase() != nullptr;
    const LoginIdentity previous = relogin ? LoginIdentity::Of(yf) : LoginIdentity{};

    LoginChoice choice;
    choice.rootDir = CHelper().GetDataRoot();
    choice.fileDialogMode = 1;
    if (relogin) {
        choice.path = yf.GetFilePath();
        choice.opNo = yf.GetOperatorNo();
        choice.rootDir = yf.m_sRootDir;
        choice.fileDialogMode = yf.m_nFileDialogMode;
        choice.listStyle = yf.m_nListStyle;
        yf.Close();
    } else if (!path.empty()) {
        CYearFile probe;
        if (!probe.Open(path, "", true, m_app.m_sDataExt))
            return false;
        choice.path = probe.GetFilePath();
        probe.Close();
    } else {
        CYearFile probe;
        if (!ReadLoginSettings(choice.path, choice.opNo, m_app.m_sInternalName, m_app.m_sEdition,
                               choice.rootDir, choice.fileDialogMode, choice.listStyle) ||
            !probe.Open(choice.path, choice.opNo, false, m_app.m_sDataExt)) {
            choice.path.clear();
            choice.opNo.clear();
            choice.fileDialogMode = 0;
            choice.listStyle = 0;
        }
        probe.Close();
    }

    const LoginChoice kept = choice;
    if (!m_host.ChooseLogin(choice, previous))
        return relogin && Reopen(previous, kept);
    // Held before it is opened for work: a file another program is
    // replacing is waited for, and the file in place afterwards is opened.
    if (!Hold(choice.path))
        return relogin && Reopen(previous, kept);
    if (!yf.Open(choice.path, choice.opNo, true, m_app.m_sDataExt) || !GoOnDespiteHolder(yf.GetFilePath())) {
        // A re-login that cannot finish goes back to where the user was.
        yf.Close();
        ReleaseYearFile();
        return relogin && Reopen(previous, kept);
    }
    // Nobody works without a password: the built-in operators of a new
    // account set have none, and the second holds nearly every right.
    if (yf.GetOperatorPassword().empty()) {
        WidenPasswordColumn(*yf.GetDatabase());
        if (!m_host.SetFirstPassword(yf) || yf.GetOperatorPassword().empty()) {
            yf.Close();
            ReleaseYearFile();
            return relogin && Reopen(previous, kept);
        }
    }
    return Finish(choice, previous);
}

bool CLogin::Hold(const std::string& path)
{
    const std::string refusal = HoldYearFile(path, m_host.YearFileWaiter());
    if (refusal.empty())
        return true;
    ShowText(refusal, vo::fw::msg::Ok | vo::fw::msg::IconWarning);
    return false;
}

bool CLogin::Reopen(const LoginIdentity& previous, const LoginChoice& kept)
{
    CYearFile& yf = m_app.YearFile();
    if (!Hold(previous.path))
        return false;
    if (!yf.Open(previous.path, previous.number, true, m_app.m_sDataExt)) {
        yf.Close();
        return false;
    }
    LoginChoice again = kept;
    again.path = yf.GetFilePath();
    again.opNo = yf.GetOperatorNo();
    return Finish(again, previous);
}

bool CLogin::Finish(const LoginChoice& choice, const LoginIdentity& previous)
{
    CYearFile& yf = m_app.YearFile();
    yf.m_sRootDir = choice.rootDir;
    yf.m_nFileDialogMode = choice.fileDialogMode;
    yf.m_nListStyle = choice.listStyle;
    yf.LoadRights();
    HoldYearFile(yf.GetFilePath());
    WriteLoginSettings(yf.GetFilePath(), yf.GetOperatorNo(), m_app.m_sInternalName, m_app.m_sEdition,
                       choice.rootDir, choice.fileDialogMode, choice.listStyle);
    if (vo::db::Database* db = yf.GetDatabase()) {
        WidenPasswordColumn(*db);
        EnsureCalendar(*db, yf.GetYear());
        StampDataVersion(*db, m_app.m_sProductTitle, m_app.m_sEdition);
    }
    m_host.AfterLogin(previous.Label());
    return true;
}
