#pragma once

// Backup sets: the archive that holds every table of a database whose
// columns are all long, double or text, and the rebuild of such a database
// from it. Year-file backups, layout structure files and report exchange
// files share the format.
//
// File layout (all integers 32-bit little-endian, doubles 64-bit IEEE
// little-endian, texts GBK bytes with a length prefix: one byte below 255,
// else FF and a 16-bit length below FFFE, else FF FFFF and a 32-bit length):
//   signature, file name, product number, year, unit, operator, time,
//   table count, then per table: head "name(col,...)", column count, long,
//   double and text column counts, row count and the rows (longs, doubles,
//   texts in head order).

#include "platform/db/safefile.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Where WriteFileReplacing stopped and the system's reason, so that a
// caller can tell a name that cannot be created from a full disk.
struct FileWriteResult {
    enum Step { Done, Create, Write, Place };
    Step step = Done;
    std::error_code error;
    bool Ok() const { return step == Done; }
};

// Writes the bytes to a fresh sibling of `path` (of the real file when `path`
// is a link, so the link stays) and renames it over `path`, which keeps its
// mode and owner: a failure leaves an old file whole and no partial file
// behind.
// `judged`, when given, is the real file the name led to when the write was
// judged (vo::db::ForeignWriteRefusal), as for WriteStagedFile below.
FileWriteResult WriteFileReplacingWithReason(const std::string& path, std::string_view bytes,
                                             const std::string& judged = {});
// The first half of the above: the bytes on the disk under a fresh sibling
// name `part` (of the real file), not yet put in place, and `held` open on
// it: what PutInPlace judges the file by. `judged`, when
// given, is the real file the name led to when the write was judged: the
// part is made beside it, so that PutInPlace refuses a name that leads
// elsewhere by then.
FileWriteResult WriteStagedFile(const std::string& path, std::string_view bytes, std::string& part,
                                vo::db::HeldFile& held, const std::string& judged = {});
// As above; false on any failure.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, const std::string& judged = {});

namespace vo::db {
class Database;
}
class CYearFile;

// Every set this program writes carries it; restore requires the same.
inline constexpr std::int32_t kBackupProductNumber = 1;

class CVoMDBBak {
public:
    enum LoadMode {
        ModeProbe = 0,   // the signature is among the first bytes
        ModeHeader = 1,  // signature, product number and year match
        ModeRestore = 2, // as header, the table count asked about, then rebuilt
        ModeRebuild = 3, // rebuilt without the product, year and count tests
    };

    using SchemaBuilder = std::function<void(vo::db::Database&)>;

    // All fields empty.
    CVoMDBBak();
    // Header fields from the application's open year file, time of now.
    explicit CVoMDBBak(vo::db::Database& db);

    // Writes the set beside the path and renames it over the path; false
    // after the failure was reported. The database is checked first: a
    // damaged file is reported, not backed up. The rows are streamed through
    // a buffer of fixed size, so memory does not grow with the file.
    // A name the user gives is asked of the write guard first: a year
    // file, a database, a report file and the like are refused.
    bool SaveToFile(const std::string& path);
    // The same to the program's own name for the unloaded set beside the
    // year file, which the guard keeps from every other writer; a link laid
    // at that name to a file the program keeps is refused as the guard
    // refuses it.
    bool SaveUnloadedSet(const std::string& yearPath);
    static std::string UnloadedSetPath(const std::string& yearPath);

    // Reads the set in one of the modes. Modes 2 and 3 check the whole set
    // first and build the new database beside the old one; only when it is
    // complete is the database closed and the new file renamed over it. So
    // after false the old file is as it was (the database may be closed:
    // IsDatabaseClosed), after true the database object is closed and its
    // file is the rebuilt one. A zero-length file is never a set.
    bool LoadFromFile(const std::string& path, int mode);

    bool IsDatabaseClosed() const { return m_bClosed; }

    // The tables a set holds, in its order: SysTab, SysCsTab, VoReportSQL
    // when present, then all others in creation order.
    static std::vector<std::string> TableOrder(vo::db::Database& db);
    // The nine signature bytes.
    static std::string Signature();
    // "%d年%d月%d日%d时%d分" (sets of older versions hold a tab before 日).
    static std::string FormatTime(const std::tm& local);
    // Unit and current year, then "%d_%d_%s.bak" of 10100 + 100 x month
    // index + day, the file's year and the extension word, less its first
    // character: unit + "20240305_2008_ykd.bak".
    static std::string DefaultBackupName(const std::string& unit, const std::tm& now, int year,
                                         const std::string& ext);

    std::string m_sSignature;
    std::string m_sSignatureRead;
    std::string m_sFileName;
    std::int32_t m_nProduct = 0;
    std::int32_t m_nYear = 0;
    std::string m_sUnit;
    std::string m_sOperator;
    std::string m_sTime;
    // The table count the last read found in the set.
    std::int32_t m_nTables = 0;

    vo::db::Database* m_pDatabase = nullptr;
    // Creates the schema of the rebuilt database; by default the
    // application's complete year-file schema.
    SchemaBuilder m_createSchema;
    // Asked right before the rebuilt file (`staged`, complete) is put in
    // place, the database closed: a text refuses the placement (shown; the
    // old file stays).
    std::function<std::string(const std::string& staged)> m_placementCheck;

private:
    // Writes the set to `target`, the real file a name led to when it was
    // judged (the name was followed once; only that file is replaced).
    bool WriteSet(const std::string& target);
    bool m_bClosed = false;
};

// Whether a file named like a set: extension ".bak" in any case and a name
// before it longer than 2 characters that ends in the extension word.
bool IsBackupSetName(const std::string& path, const std::string& ext);
// The usable sets in a folder and its subfolders (named like a set, probe
// and header pass), in path order.
std::vector<std::string> FindBackupSets(const std::string& folder, const std::string& ext);

// Length in kilobytes (rounded down), 0 when the file cannot be read.
long long FileKilobytes(const std::string& path);

// A name beside the year file for its copy before a restore that no other
// file has and that is never taken for a backup set.
std::string SafetyCopyName(const std::string& yearPath);

// The identification code (SYSTAB.AN) a set puts into the year file it
// rebuilds: that of SYSTAB's first row, empty when the row has no AN.
// False when the set holds no SYSTAB row or cannot be read.
bool ReadSetIdentCode(const std::string& setPath, std::string& code);

// What RestoreYearFile ended with.
enum class RestoreOutcome {
    NotASet,  // the chosen file is no usable set; nothing happened
    InUse,    // another program works in the year file; nothing happened
    NoCopy,   // the safety copy could not be made; nothing happened
    Restored, // the year file holds the set's data and is open again
    PutBack,  // refused or declined; the old data is in place and open
    Broken,   // the old data could not be put back; the year file is closed
};

// The restore of the open year file from a set, with its questions,
// messages and log lines. After Broken, IsYearFileBlocked() holds until
// the next login clears it.
RestoreOutcome RestoreYearFile(CYearFile& yearFile, const std::string& setPath,
                               const CVoMDBBak::SchemaBuilder& schema = {});

bool IsYearFileBlocked();
void SetYearFileBlocked(bool blocked);
