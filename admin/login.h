#pragma once

// The login to a year data file without its dialogs: the remembered login
// settings, the password rule, the data-version check and stamps, and the
// order of a login or re-login (CLogin), which asks its host for the choice
// of file and operator and for the steps that need the windows.

#include "admin/yearhold.h"

#include <functional>
#include <string>
#include <vector>

class CRootApp;
class CYearFile;

namespace vo::db {
class Database;
}

// The remembered values of the last login, under the user's settings key.
struct LoginSettings {
    std::string dataDir;
    std::string opNo;
    std::string rootDir;
    int fileDialogMode = 0;
    int listStyle = 0;
};

// Reads DataDir, Opno, RootDir, IsFileDialogOpenMode and ListStyle in that
// order; the first missing value ends the reading with false, keeping what
// was read before it.
bool ReadLoginSettings(std::string& path, std::string& opNo, const std::string& internalName,
                       const std::string& edition, std::string& rootDir, int& fileDialogMode, int& listStyle);
bool WriteLoginSettings(const std::string& path, const std::string& opNo, const std::string& internalName,
                        const std::string& edition, const std::string& rootDir, int fileDialogMode,
                        int listStyle);
// "Software\VoFiles\<internal name>\<edition>".
std::string LoginSettingsKey(const std::string& internalName, const std::string& edition);

// Who was logged in before a login: nobody at start-up.
struct LoginIdentity {
    std::string path; // the year file, as opened
    std::string number;
    std::string name;
    std::string password; // the stored (hashed) password
    static LoginIdentity Of(const CYearFile& yearFile);
    // Name + "(" + number + ")"; "()" when nobody.
    std::string Label() const;
};

// The same file whatever way its path is written (links, "..", a trailing
// slash); false for an empty path.
bool SameFile(const std::string& a, const std::string& b);

// Whether the typed password lets the operator of the opened year file in.
// Only a re-login into the same file by the same operator number, whose
// stored password is unchanged, may leave it empty.
bool IsPasswordAccepted(CYearFile& chosen, const LoginIdentity& previous, const std::string& typed);

// The message of a refused password.
inline constexpr const char* kWrongPasswordText = "操作员口令不正确！";

// Row (9133, 1) as origin flag and version, -1 and -1 without it, and the
// stamp text of row (9133, 2).
struct DataVersion {
    int origin = -1;
    int version = -1;
    std::string stamp;
};
DataVersion ReadDataVersion(vo::db::Database& db);
inline constexpr int kDataFileVersion = 5;
// Asks and tells what the version read of a file (ReadDataVersion) calls
// for; false when the file must not be opened.
bool AcceptDataVersion(const DataVersion& v);
// "（" + product title + edition + "版）".
std::string DataFileStamp(const std::string& productTitle, const std::string& edition);
// Puts the current version and the stamp into the file where they differ.
void StampDataVersion(vo::db::Database& db, const std::string& productTitle, const std::string& edition);
// The same for a file made just now, which holds neither row: written
// without reading first, inside the transaction that makes the file.
void StampNewDataFile(vo::db::Database& db, const std::string& productTitle, const std::string& edition);
// Writes the default calendar of the year unless the file holds 13
// eight-character calendar dates.
void EnsureCalendar(vo::db::Database& db, int year);

// The smallest and largest year of the files "<digits>.<ext>" anywhere in
// the root folder's tree (links to folders are not followed); false when
// there are none.
bool FindYearRange(const std::string& root, const std::string& ext, int& first, int& last);
// The year files "<year>.<ext>" in the tree: those in subfolders before
// those lying directly in the root.
std::vector<std::string> FindYearFiles(const std::string& root, int year, const std::string& ext);

// What the user chose in a login dialog.
struct LoginChoice {
    std::string path;
    std::string opNo;
    std::string rootDir;
    int fileDialogMode = 0;
    int listStyle = 0;
};

class ILoginHost {
public:
    virtual ~ILoginHost() = default;
    // Lets the user choose file and operator (and checks the password and
    // version); preset holds the offered values. False on cancel.
    virtual bool ChooseLogin(LoginChoice& choice, const LoginIdentity& previous) = 0;
    // The steps after a login that need the program: the operation log, the
    // frame title, the template box and the modules.
    virtual void AfterLogin(const std::string& previousLabel) = 0;
    // The logged-in operator of the open year file has no password: asks him
    // for one and stores it (SetOperatorPassword, CYearFile::SetOperatorPassword).
    // False when he gives up; the login then does not go on.
    virtual bool SetFirstPassword(CYearFile& yearFile) = 0;
    // What shows that the login waits for the chosen year file while
    // another program replaces it; none where no wait can be shown, and the
    // login is then refused saying why.
    virtual YearFileWait YearFileWaiter() { return {}; }
};

// What a login on its way reads of a year file before it holds it (the file
// box, the operators): the file opened only to read (CYearFile::OpenToRead)
// while no other program replaces it, the wait shown meanwhile
// (ReadYearFileBeforeHold), `read` given the open file, and the file closed
// again, keeping its unit, operator and stored password. False when it did
// not open, `read` failed in the database or the wait was given up, the
// reason shown when `show` is set.
bool ReadYearFileBeforeLogin(CYearFile& yearFile, const std::string& path, const std::string& opNo, bool show,
                             const std::string& ext, const YearFileWait& wait,
                             const std::function<void(vo::db::Database&)>& read = {});

// A login dialog's check of the chosen file and operator, before the login
// holds the file: read as above, the password tested (a refusal logged),
// the data version asked about. Nothing is written to the file.
enum class LoginCheck { Accepted, NotOpened, WrongPassword, Declined };
LoginCheck CheckLoginChoice(CYearFile& yearFile, const std::string& path, const std::string& opNo,
                            const std::string& ext, const std::string& typed, const LoginIdentity& previous,
                            const YearFileWait& wait);

// A refused password: the log of the work under way (a re-login), or at the
// first start the tried file's own log, gets the operator tried and the
// file, never the typed text.
void LogFailedLogin(const CYearFile& chosen);

class CLogin {
public:
    CLogin(CRootApp& app, ILoginHost& host);

    // Start-up (the command line's file or an empty text) and re-login (a
    // year file is open). True when a file is open and an operator logged
    // in; after a re-login that was given up or failed, the previous file
    // and operator are open again.
    bool OpenDataFile(const std::string& path);

private:
    bool Finish(const LoginChoice& choice, const LoginIdentity& previous);
    // Holds the file for work, waiting while it is replaced; false after
    // the refusal was shown.
    bool Hold(const std::string& path);
    bool Reopen(const LoginIdentity& previous, const LoginChoice& kept);

    CRootApp& m_app;
    ILoginHost& m_host;
};
