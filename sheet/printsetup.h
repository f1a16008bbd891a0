#pragma once

// How one stored layout is printed and shown: paper extent and margins, row
// spacing, orientation, six colours, four fonts and the width of every
// column. Kept in the year file's VOPAGESET, VOFONT and FIELDWIDTH rows under
// the layout's template number (nFlag) and a key text (sFieldMode; a sheet
// document's entry number written as "%d").

#include "foundation/logfont.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct KeyedPrintSetup;

// What the three tables hold under one key, as Load reads it: the first
// page row, the first row of each font and the widths in column order.
struct StoredPrintSetup {
    // The key text as its first page row holds it (empty for a row without one).
    std::string fieldMode;
    bool hasPage = false;
    std::array<int, 19> page{};
    std::array<std::optional<VoLogFont>, 4> fonts{};
    std::vector<int> widths;
};

class CPrintSetup {
public:
    // The built-in defaults, an empty key text and no widths.
    CPrintSetup();
    virtual ~CPrintSetup() = default;
    CPrintSetup(const CPrintSetup&) = default;
    CPrintSetup& operator=(const CPrintSetup&) = default;
    void CopyFrom(const CPrintSetup& other) { *this = other; }

    // The 19 page values, the widths and the fonts; the key text takes no part.
    bool IsEqual(const CPrintSetup& other) const;
    bool operator==(const CPrintSetup& other) const { return IsEqual(other); }
    bool operator!=(const CPrintSetup& other) const { return !IsEqual(other); }
    static bool SameFieldWidths(const std::vector<int>& a, const std::vector<int>& b) { return a == b; }
    static bool SameLogFont(const VoLogFont& a, const VoLogFont& b) { return a == b; }

    // The built-in page values and fonts; the widths and the key text stay.
    void ResetDefaults();
    // ResetDefaults, then every module may adjust the record for the key.
    void ApplyDefaults(int nFlag, const std::string& fieldMode);
    // For the modules' default hooks: the record gets exactly these widths;
    // an empty list changes nothing. Returns the number of widths set.
    static int SetFieldWidths(CPrintSetup& record, std::initializer_list<int> widths);

    static void CreatePageTables(vo::db::Database& db);
    static void CreateFontTable(vo::db::Database& db);

    // Reads the record of the key. Without a page row the page values are the
    // defaults of ApplyDefaults; fonts without a row keep what they held;
    // the widths are those LoadFieldWidths reads.
    void Load(vo::db::Database& db, int nFlag, const std::string& fieldMode);
    // The same from rows read before.
    void Load(const StoredPrintSetup& stored, int nFlag);
    // Every key the templates have a page row under, with its rows, in the
    // order the keys first stand in VOPAGESET: one read of each table for
    // all of them, so that looking at every stored set-up costs what one
    // look costs, not one a key. With `wanted`, only the keys it takes from
    // their page rows (fonts and widths not yet read) are kept and read on,
    // and the fonts and widths are not read when it takes none. The widths
    // are read before the fonts: with `wantedByWidths`, only the keys it
    // takes once their widths are read are kept and have their fonts read.
    using WantedSetup = std::function<bool(int nFlag, const StoredPrintSetup& rowsSoFar)>;
    static std::map<int, std::vector<StoredPrintSetup>> ReadStored(vo::db::Database& db,
                                                                   std::span<const int> nFlags,
                                                                   const WantedSetup& wanted = {},
                                                                   const WantedSetup& wantedByWidths = {});
    // Sets the key text and reads the widths of the key in column order.
    void LoadFieldWidths(vo::db::Database& db, int nFlag, const std::string& fieldMode);
    // Replaces the stored rows of the key by this record, in one transaction:
    // a failure leaves the stored rows as they were. sFieldMode is not used.
    void Save(vo::db::Database& db, int nFlag, const std::string& fieldMode) const;
    // Saves each record under its key, in one transaction, leaving the rows
    // a Save of each in turn leaves. The tables have no index on the key: the
    // rows of many keys go by one delete of each table, not a walk of each
    // table a key.
    static void SaveEach(vo::db::Database& db, std::span<const KeyedPrintSetup> records);

    // The page and font columns of the tables, for a select or (with the key
    // columns in front) for an insert.
    static std::string PageColumnList(bool insert);
    static std::string FontColumnList(bool insert);

    int AllPage = 1;
    int SelectPage = 0;
    int MaxPage = 5;
    int FromPage = 1;
    int ToPage = 1;
    // Distance from one sheet row to the next, 0.1 mm.
    int PageRow = 25;
    // The extent of the page as printed, 0.1 mm (a landscape A4 is 2970 x 2100).
    int PageWidth = 2100;
    int PageLength = 2970;
    int PageLeft = 200;
    int PageTop = 200;
    int PageRight = 200;
    int PageBottom = 200;
    // The orientation despite its name: 1 portrait, 0 landscape.
    int PageCopies = 1;
    // Colours (red in the low byte): title, page head, body, page foot, outer
    // frame lines, table lines.
    int TopicColor = 0;
    int HeadColor = 0;
    int TextColor = 0;
    int TailColor = 0;
    int OutBox = 0;
    int FormLine = 0;

    // Title, page head, body text and page foot (nOrd 0 to 3).
    std::array<VoLogFont, 4> Fonts{};
    // The key text of the last Load or LoadFieldWidths.
    std::string sFieldMode;
    // The width of each column in characters, in column order.
    std::vector<int> FieldWidths;

protected:
    void InsertPageRow(vo::db::Database& db, int nFlag, const std::string& fieldMode) const;
    static void InsertFontRow(vo::db::Database& db, int nFlag, const std::string& fieldMode, int nOrd,
                              const VoLogFont& font);
    void InsertFieldWidths(vo::db::Database& db, int nFlag, const std::string& fieldMode) const;
    // The three, as Save writes the record's rows after its deletes.
    void InsertRows(vo::db::Database& db, int nFlag, const std::string& fieldMode) const;
};

// A record and the key it is stored under.
struct KeyedPrintSetup {
    int nFlag = 0;
    std::string fieldMode;
    CPrintSetup setup;
};
