#pragma once

// One year data file while it is in use: the checks of a path, the open
// database, the header row of SYSTAB and the logged-in operator with his
// stored password and rights.

#include <memory>
#include <string>

namespace vo::db {
class Database;
}

// Width of OPR.PSD: a password is kept as an Argon2id hash string.
inline constexpr int kPasswordColumnWidth = 128;

// Strength of the password hash. Interactive is the product setting; Minimum
// exists for slow builds (sanitisers) and keeps the same algorithm.
enum class PasswordHashLimits { Interactive, Minimum };
void SetPasswordHashLimits(PasswordHashLimits limits);

// The stored form of a password: empty for none, else a salted Argon2id hash.
std::string HashOperatorPassword(const std::string& plain);
// Whether a stored PSD value is a hash (older files may hold plain text).
bool IsPasswordHash(const std::string& stored);
// Whether a typed password matches a stored one (hash, plain text or empty).
bool VerifyOperatorPassword(const std::string& stored, const std::string& typed);
// Makes room for a hash in OPR.PSD of an older file. It writes the file, so it
// runs only once an operator has logged in.
void WidenPasswordColumn(vo::db::Database& db);

// The core tables and columns a year file lacks, named for a message
// ("表“OPR”、栏“SYSTAB.T13”"); empty when it has them all.
std::string MissingCoreSchema(vo::db::Database& db);

// The message of a file whose pages the engine found damaged (the damage as
// the engine's check words it).
std::string DamagedFileText(const std::string& path, const std::string& damage);

class CYearFile {
public:
    CYearFile();
    virtual ~CYearFile();
    // A copy takes the remembered fields, not the database, the root folder
    // or the login settings.
    CYearFile(const CYearFile& other);
    CYearFile& operator=(const CYearFile& other);
    void CopyFrom(const CYearFile& other);

    // Opens the file and logs the operator in (the default operator when the
    // number is unknown or empty); the password is not tested here. A file
    // the engine cannot read, or one without a core table or column, is
    // refused with its message; no database error leaves the call.
    bool Open(std::string path, std::string opNo, bool show, std::string ext);
    // The same only to read the file, as a login on its way does (its unit,
    // operators and stored password) before it holds the file: through a
    // connection that writes nothing, where the engine can read the file so;
    // a journal a cut-off save left, which only a writer rolls back, is
    // rolled back by a connection that may write. CheckPassword then stores
    // nothing, and the open leaves what lies beside the file alone.
    bool OpenToRead(std::string path, std::string opNo, bool show, std::string ext);
    // Whether the path names a usable year data file; completes a missing
    // extension in path and takes a given one as the object's extension.
    bool CheckFile(std::string& path, std::string& folder, int& year, bool show);
    bool IsOpen() const { return m_bOpen != 0; }
    void Close();
    vo::db::Database* GetDatabase() const { return m_db.get(); }

    bool ReadHeader(bool show);
    bool LoadOperator(bool show);
    bool TakeDefaultOperator(bool show);
    bool LoadRights();

    // Tests a typed password of the logged-in operator. A plain password
    // still stored in the file is replaced by its hash once it matched.
    bool CheckPassword(const std::string& typed);
    // The same replacement for a file opened to work in once the login
    // that checked the password holds it: a plain password stored is the
    // one that matched.
    void HashPlainPassword();

    // With reread set, the header is read again first (without messages);
    // the remembered value is returned whether or not that succeeded.
    std::string GetUnitName() const { return m_sUnitName; }
    std::string GetUnitName(bool reread) { return Fresh(reread, m_sUnitName); }
    std::string GetManagerName() const { return m_sManager; }
    std::string GetManagerName(bool reread) { return Fresh(reread, m_sManager); }
    std::string GetIdentCode() const { return m_sIdentCode; }
    std::string GetIdentCode(bool reread) { return Fresh(reread, m_sIdentCode); }
    std::string GetLegalPerson() const { return m_sLegalPerson; }
    std::string GetLegalPerson(bool reread) { return Fresh(reread, m_sLegalPerson); }
    std::string GetT13() const { return m_sT13; }
    std::string GetT13(bool reread) { return Fresh(reread, m_sT13); }
    int GetYear() const { return m_nYear; }
    int GetYear(bool reread) { return Fresh(reread, m_nYear); }
    int GetMonth() const { return m_nMonth; }
    int GetMonth(bool reread) { return Fresh(reread, m_nMonth); }
    std::string GetMonthText() const;
    std::string GetMonthText(bool reread);
    const std::string& GetFolder() const { return m_sFolder; }
    const std::string& GetFilePath() const { return m_sFilePath; }
    const std::string& GetOperatorNo() const { return m_sOpNo; }
    const std::string& GetOperatorName() const { return m_sOpName; }
    const std::string& GetOperatorPassword() const { return m_sPassword; }
    const std::string& GetRights() const { return m_sRights; }
    const std::string& GetExtension() const { return m_sExt; }

    // The file of the year before (previous) or after, when it exists.
    std::string GetAdjacentYearFile(bool previous) const;
    // The same for any year file: the year's neighbour in the folder with the extension.
    static std::string AdjacentYearFile(const std::string& folder, int year, const std::string& ext,
                                        bool previous);

    void SetHeader(const std::string& unit, const std::string& manager, const std::string& legalPerson,
                   const std::string& t13);
    void SetIdentCode(const std::string& code) { m_sIdentCode = code; }
    void SetOperatorName(const std::string& name) { m_sOpName = name; }
    void SetOperatorPassword(const std::string& stored) { m_sPassword = stored; }
    void SetPathAndOperator(const std::string& path, const std::string& opNo);

    // Shows the text of an open error when show is set; always false.
    bool ShowOpenError(int code, bool show) const;
    // Shows why the last open failed (one made without showing it).
    void ShowLastOpenError() const;
    static std::string OpenErrorText(int code, int year, const std::string& ext);

    // The account-set root of the last login; the data root at first.
    std::string m_sRootDir;
    int m_nFileDialogMode = 0;
    int m_nListStyle = 0;

private:
    bool OpenAs(std::string path, std::string opNo, bool show, std::string ext, bool toRead);

    template <class T> const T& Fresh(bool reread, const T& field)
    {
        if (reread)
            ReadHeader(false);
        return field;
    }

    std::unique_ptr<vo::db::Database> m_db;
    std::string m_sFolder;
    std::string m_sFilePath;
    int m_bOpen = 0;
    std::string m_sUnitName;
    std::string m_sManager;
    int m_nYear = 0;
    int m_nMonth = 0;
    std::string m_sOpNo;
    std::string m_sOpName;
    std::string m_sIdentCode;
    std::string m_sPassword;
    std::string m_sRights;
    std::string m_sExt;
    std::string m_sLegalPerson;
    std::string m_sT13;
    // What the engine or the schema check said of the last refused file.
    std::string m_sOpenDetail;
    // Opened by OpenToRead: the trial open reads too.
    bool m_bToRead = false;
    // The code of the last open error, 0 when none.
    mutable int m_nOpenError = 0;
};
