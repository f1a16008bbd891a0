/*
 * Takes the user from a chosen year file to a working session, and finds and stamps the data files
 * on the way. CLogin::OpenDataFile prepares a choice, lets the host ask the user, holds the file,
 * opens it for writing and ends in Finish, which loads the rights, saves the settings and brings
 * the tables up to date. Until the file is held it is looked at through ReadYearFileBeforeLogin,
 * which closes it again. A re-login that is cancelled or fails goes through Reopen, back to the
 * previous operator and file.
 */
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

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using vo::db::Value;

namespace {

// ReadLoginSettings assigns by position in this list, so a change of order must be made in its
// switch too.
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
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which bytes of Chinese text become
               // where char is signed.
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

// All five values must be present for true. The outputs are filled one by one, so a false return
// can leave the first of them changed; OpenDataFile therefore clears the path and operator itself.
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
            // The numbers are stored as text, as WriteLoginSettings writes them with to_string.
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
    // Stops at the first value that cannot be written; those before it stay written. The order
    // here need not match kValueNames, since values are found by name.
    for (const auto& [name, value] : values)
        if (key.SetString(name, value) != kRegistryOk)
            return false;
    return true;
}

// Copies the texts, so the identity outlives the Close that OpenDataFile does on the same object.
LoginIdentity LoginIdentity::Of(const CYearFile& yearFile)
{
    return {yearFile.GetFilePath(), yearFile.GetOperatorNo(), yearFile.GetOperatorName(),
            yearFile.GetOperatorPassword()};
}

// A default identity gives "()", the label the log takes to mean that nobody was logged in before.
std::string LoginIdentity::Label() const
{
    return name + "(" + number + ")";
}

bool SameFile(const std::string& a, const std::string& b)
{
    // Two empty paths do not count as the same file, so an identity without a file matches
    // nothing.
    return !a.empty() && !b.empty() && IsSameFile(a, b);
}

// An empty entry is accepted without a check only for a re-login by the same operator. At a first
// login previous.number is empty, so the entry goes to CheckPassword like any other.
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

// Row CSN=1 holds the origin in CSNA and the version in CSVAL; row CSN=2 holds the stamp. Without
// the table or the first row the default DataVersion comes back, and the stamp row is then not
// looked at.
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

// A newer file is refused, and an older one goes on only when the user answers Yes. Nothing is
// written here; the new version number is stored by StampDataVersion once the login is finished.
bool AcceptDataVersion(const DataVersion& v)
{
    namespace msg = vo::fw::msg;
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
    // An origin other than 0 and -1 brings a notice but does not stop the login.
    if (v.origin != 0 && v.origin != -1)
        ShowText("此文件中的数据原来是SQL "
                 "Server数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使用！",
                 msg::Ok | msg::IconInformation);
    return true;
}

std::string DataFileStamp(const std::string& productTitle, const std::string& edition)
{
    // Title "T" and edition "E" give "（TE版）". StampDataVersion compares the stored text with this
    // one, so a change of format makes it rewrite the row in existing files.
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

// Rewrites whichever of the two version rows is out of date and writes nothing when both are
// right. A row whose origin is not 0 counts as out of date too, so the origin is set to 0 and the
// notice of AcceptDataVersion does not come again for that file.
void StampDataVersion(vo::db::Database& db, const std::string& productTitle, const std::string& edition)
{
    if (!db.TableExists("SYSCSTAB"))
        return;
    const DataVersion v = ReadDataVersion(db);
    const std::string stamp = DataFileStamp(productTitle, edition);
    const bool versionOk = v.origin == 0 && v.version == kDataFileVersion;
    // Queried apart from ReadDataVersion, which returns before reading the stamp when the version
    // row does not exist.
    auto row2 = db.Query("SELECT CSVAL FROM SYSCSTAB WHERE CS=9133 AND CSN=2");
    const bool stampOk = !row2.IsEOF() && !row2.IsNull(0) && EqualNoCase(Trimmed(row2.GetText(0)), stamp);
    if (versionOk && stampOk)
        return;
    vo::db::Transaction tx(db);
    if (!versionOk) {
        // Delete and insert serve an outdated row and an absent one alike; the transaction keeps
        // the file from being left without the row in between.
        db.Execute("DELETE FROM SYSCSTAB WHERE CS=9133 AND CSN=1");
        InsertVersionRow(db);
    }
    if (!stampOk) {
        db.Execute("DELETE FROM SYSCSTAB WHERE CS=9133 AND CSN=2");
        InsertStampRow(db, stamp);
    }
    tx.Commit();
}

// Inserts without deleting first, so it is for a file that has the SYSCSTAB table but neither of
// the two rows yet.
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
    // Any count other than 13 values of eight characters, too many as well as too few, has the
    // default calendar inserted for the year.
    if (rs.IsEOF() || rs.GetLong(0) != 13)
        InsertDefaultCalendar(db, year);
}

namespace {

// Folders first visited, each real folder once.
template <class Fn> void ForEachFile(const std::string& root, Fn fn)
{
    std::error_code ec;
    // An error ends the walk quietly with the files found so far; increment(ec) is used because ++
    // would throw. Folders that deny access are skipped.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one file whose type cannot be read is passed over without
        // ending the loop through ec.
        std::error_code fec;
        if (it->is_regular_file(fec) && !fec)
            fn(it->path(), it.depth());
    }
}

// The year of a title "%d" reads and writes back unchanged.
int TitleYear(const fs::path& p, const std::string& ext)
{
    std::string fileExt = p.extension().string();
    // extension() includes the dot, so ".ykd" is compared as "ykd"; upper and lower case count as
    // different.
    if (fileExt.empty() || fileExt.substr(1) != ext)
        return -1;
    const std::string title = p.stem().string();
    // "02024" is refused because it would be written back as "2024". Nine digits at most keep stoi
    // within the range of int: 999999999 still fits.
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
        // -1 stands for no year yet. Files 2023 and then 2021 set first to 2023 and then 2021,
        // while last stays 2023. Without this test min would keep the -1.
        first = first < 0 ? y : std::min(first, y);
        last = std::max(last, y);
    });
    return first >= 0;
}

std::vector<std::string> FindYearFiles(const std::string& root, int year, const std::string& ext)
{
    std::vector<std::string> deeper, direct;
    ForEachFile(root, [&](const fs::path& p, int depth) {
        // Depth 0 is a file directly in the root. Both groups are sorted because the order of a
        // directory walk is unspecified; files from subfolders come first in the result.
        if (TitleYear(p, ext) == year)
            (depth > 0 ? deeper : direct).push_back(p.string());
    });
    std::sort(deeper.begin(), deeper.end());
    std::sort(direct.begin(), direct.end());
    deeper.insert(deeper.end(), direct.begin(), direct.end());
    return deeper;
}

namespace {

// Another program holds the file: the user is told who and may go on
// (vouchers then take their numbers when they are stored).
bool GoOnDespiteHolder(const std::string& path)
{
    const std::string holder = YearFileHolder(path);
    // With no other holder the user is not asked.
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

// Opens the file to read, runs read on its database and closes it again, all inside the callback
// of ReadYearFileBeforeHold. Callers go on using the path and operator fields of yearFile after
// that, but its database must be used inside read. True means that the file could be opened and
// read; with show false a failure stays silent.
bool ReadYearFileBeforeLogin(CYearFile& yearFile, const std::string& path, const std::string& opNo, bool show,
                             const std::string& ext, const YearFileWait& wait,
                             const std::function<void(vo::db::Database&)>& read)
{
    bool opened = false;
    std::string failure;
    const std::string refusal = ReadYearFileBeforeHold(path, wait, [&] {
        // What is wrong with the file is shown once nothing is read: a
        // replacement's last look does not wait for the user.
        opened = yearFile.OpenToRead(path, opNo, false, ext);
        // A read that fails (the disk, a lock held too long) ends here: the
        // dialogs that read call this from their event handlers.
        try {
            if (opened && read)
                read(*yearFile.GetDatabase());
        } catch (const vo::db::DbError& e) {
            failure = e.UserMessageWithEngine();
        }
        yearFile.Close();
    });
    // A refusal or a failed read gives false even if the file had opened; the refusal is the text
    // shown when there is one.
    if (!refusal.empty() || !failure.empty()) {
        if (show)
            ShowText(refusal.empty() ? failure : refusal, vo::fw::msg::Ok | vo::fw::msg::IconWarning);
        return false;
    }
    if (!opened && show)
        yearFile.ShowLastOpenError();
    return opened;
}

// The version is read while the file is open, and the password is checked after it is closed. The
// version questions come last, so a wrong password ends the check, with a log line, before any
// question about upgrading.
LoginCheck CheckLoginChoice(CYearFile& yearFile, const std::string& path, const std::string& opNo,
                            const std::string& ext, const std::string& typed, const LoginIdentity& previous,
                            const YearFileWait& wait)
{
    DataVersion version;
    if (!ReadYearFileBeforeLogin(yearFile, path, opNo, true, ext, wait,
                                 [&version](vo::db::Database& db) { version = ReadDataVersion(db); }))
        return LoginCheck::NotOpened;
    if (!IsPasswordAccepted(yearFile, previous, typed)) {
        LogFailedLogin(yearFile);
        return LoginCheck::WrongPassword;
    }
    return AcceptDataVersion(version) ? LoginCheck::Accepted : LoginCheck::Declined;
}

CLogin::CLogin(CRootApp& app, ILoginHost& host) : m_app(app), m_host(host) {}

// The dialog starts from one of three places: the open file at a re-login, the path handed in, or
// the settings saved by the last login. True means that somebody is working in a file afterwards,
// which after a cancelled re-login is the previous operator again.
bool CLogin::OpenDataFile(const std::string& path)
{
    CYearFile& yf = m_app.YearFile();
    const bool relogin = yf.IsOpen() && yf.GetDatabase() != nullptr;
    // Must be taken before yf is closed and reopened below, as the way back and the password rule
    // both depend on it.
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
        // Looked at only to read it: the file is opened to write once held.
        CYearFile probe;
        if (!ReadYearFileBeforeLogin(probe, path, "", true, m_app.m_sDataExt, m_host.YearFileWaiter()))
            return false;
        choice.path = probe.GetFilePath();
    } else {
        CYearFile probe;
        // The file is probed only when the settings could be read, and without messages: a saved
        // file that has gone just leaves the dialog with no path and operator.
        if (!ReadLoginSettings(choice.path, choice.opNo, m_app.m_sInternalName, m_app.m_sEdition,
                               choice.rootDir, choice.fileDialogMode, choice.listStyle) ||
            !ReadYearFileBeforeLogin(probe, choice.path, choice.opNo, false, m_app.m_sDataExt,
                                     m_host.YearFileWaiter())) {
            choice.path.clear();
            choice.opNo.clear();
            choice.fileDialogMode = 0;
            choice.listStyle = 0;
        }
    }

    // ChooseLogin may change choice, so the state before the dialog is kept for Reopen.
    const LoginChoice kept = choice;
    // At a first login relogin is false and the result is false without an attempt to reopen.
    if (!m_host.ChooseLogin(choice, previous))
        return relogin && Reopen(previous, kept);
    // Held before it is opened for work: a file another program is
    // replacing is waited for, and the file in place afterwards is opened.
    if (!Hold(choice.path))
        return relogin && Reopen(previous, kept);
    // The question about another holder comes after Open because it needs the path of the opened
    // file.
    if (!yf.Open(choice.path, choice.opNo, true, m_app.m_sDataExt) || !GoOnDespiteHolder(yf.GetFilePath())) {
        // A re-login that cannot finish goes back to where the user was.
        yf.Close();
        ReleaseYearFile();
        return relogin && Reopen(previous, kept);
    }
    // Nobody works without a password: the built-in operators of a new
    // account set have none, and the second holds nearly every right.
    if (yf.GetOperatorPassword().empty()) {
        // The column is widened before the first password is stored in it. Finish does the same
        // for files whose operator already has one.
        WidenPasswordColumn(*yf.GetDatabase());
        // The password is looked at again after the host reports success, so an empty one does not
        // get through.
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
    // An empty refusal means that the file is held.
    if (refusal.empty())
        return true;
    ShowText(refusal, vo::fw::msg::Ok | vo::fw::msg::IconWarning);
    return false;
}

// Goes back without the dialog and without asking for the password, since this operator was
// already logged in. The file was closed for the dialog, so it has to be held and opened anew, and
// that can fail; then nobody is logged in.
bool CLogin::Reopen(const LoginIdentity& previous, const LoginChoice& kept)
{
    CYearFile& yf = m_app.YearFile();
    if (!Hold(previous.path))
        return false;
    if (!yf.Open(previous.path, previous.number, true, m_app.m_sDataExt)) {
        yf.Close();
        return false;
    }
    // The display settings come from before the dialog, the path and operator from the file just
    // reopened.
    LoginChoice again = kept;
    again.path = yf.GetFilePath();
    again.opNo = yf.GetOperatorNo();
    return Finish(again, previous);
}

// The common end of a new login and of a return to the old one. It expects yf to be open for
// writing and held, because it changes tables. The rights are loaded before the host's AfterLogin
// runs.
bool CLogin::Finish(const LoginChoice& choice, const LoginIdentity& previous)
{
    CYearFile& yf = m_app.YearFile();
    yf.m_sRootDir = choice.rootDir;
    yf.m_nFileDialogMode = choice.fileDialogMode;
    yf.m_nListStyle = choice.listStyle;
    yf.LoadRights();
    HoldYearFile(yf.GetFilePath());
    // Saved only now, so the next start offers a file and operator that really opened. The result
    // is not used: a login goes on even if the settings cannot be stored.
    WriteLoginSettings(yf.GetFilePath(), yf.GetOperatorNo(), m_app.m_sInternalName, m_app.m_sEdition,
                       choice.rootDir, choice.fileDialogMode, choice.listStyle);
    if (vo::db::Database* db = yf.GetDatabase()) {
        // Has to come before HashPlainPassword below, which stores into that column.
        WidenPasswordColumn(*db);
        EnsureCalendar(*db, yf.GetYear());
        StampDataVersion(*db, m_app.m_sProductTitle, m_app.m_sEdition);
    }
    // The dialog checked the password without writing: a plain one stored
    // in an older file is hashed now that the file is held.
    yf.HashPlainPassword();
    // After a first login the label is "()"; after Reopen it names the operator who is working
    // again.
    m_host.AfterLogin(previous.Label());
    return true;
}
