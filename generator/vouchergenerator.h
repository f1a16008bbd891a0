#pragma once

// The voucher generator's context: the document sources of the linked
// inventory data set (which tables carry the month and number of a voucher
// made from them), the linked data set with its link types, the nine
// document kinds a user can put in use, the link table PzMakerKno of the
// year file and the finding of the linked file. Every user makes one, loads
// it on the open year file, uses it and drops it.
//
// Around it: the linked data set (linkedfile), the generation run
// (inventoryvoucherrun) and its write-back (sourcerefs), the set-up and its
// checks (gensetup, completeness), the directories of warehouses, money
// accounts, partners and items (warehouse, moneyaccount, frd), cost sheets
// (costsheet), the picker lists (sourcelists), the balance comparison
// (balancecompare) and the voucher form of template 110 (pzmakermydoc).
// Dialogs are in widgets/; test data sets come from tools/linkedfixture.h.
//
// The linked file is opened read-only unless a write the generator owns
// needs it (write-back of voucher numbers); each such write is one
// transaction.

#include "platform/db/database.h"

#include <memory>
#include <string>
#include <vector>

struct CGenSource {
    int dataSet = 0;
    int code = 0; // '1' to '7': what a generated voucher keeps in LY
    std::vector<std::string> tables;
    std::vector<std::string> monthColumns;
    std::vector<std::string> numberColumns;
};

struct CGenLinkType {
    std::string name;
    int mark = '0'; // written into SUBT.OP of a linked account
    std::vector<std::string> keyCaptions;
};

struct CGenDataSet {
    std::string name;
    std::string filePath; // pattern, or the full path once found, or empty after a failed search
    std::string probeTable;
    std::vector<CGenLinkType> linkTypes;
};

struct CGenKind {
    std::string name;
    int source = 0;
    int dataSet = 0;
};

// ZWNO followed by FNO1 to FNO5.
using CGenLinkRow = std::vector<std::string>;

// The number of characters of a UTF-8 text (what Jet's Len and Mid count).
inline long long CharacterCount(const std::string& text)
{
    long long n = 0;
    for (const char ch : text)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// Whether code lies in the subtree of parent: parent empty, equal, or code
// beginning with parent followed by the separator.
bool IsCodeInSubtree(const std::string& code, const std::string& parent, const std::string& separator);

namespace gen {
// The settings keys of the year file.
inline constexpr int kCsDataFile = 9130;
inline constexpr int kCsKindInUse = 9131;
inline constexpr int kKindCount = 9;
inline constexpr const char* kDuplicateLink = "对应关联项重复！";
inline constexpr const char* kNoKindInUse = "未选择在使用凭证生成器";
inline constexpr const char* kNoDataFile = "未选择在使用凭证生成器的相关数据文件路径";
inline constexpr const char* kOpenFailed = "打开关联数据文件失败！";
inline constexpr const char* kOpenFailedAfterSave = "打开关联数据文件失败,请删除此凭证后重新生成！";
inline constexpr const char* kCostVoucherMissing = "在存货数据文件中找不到成本凭证记录！";
// The schema under which the linked file joins the year file's connection.
inline constexpr const char* kLinkedSchema = "chd";
} // namespace gen

class CVoucherGenerator {
public:
    CVoucherGenerator();
    virtual ~CVoucherGenerator();

    // Binds the year file and builds the fixed tables, with the stored file paths.
    void Load(vo::db::Database& ledger);

    // Finds the data set's file of the open year and opens it (read-only
    // unless asked) into *db, or only tests that it opens when db is null.
    // 1 opened, 0 not; after a failure the data set's path is empty.
    int OpenDataFile(int dataSet, std::unique_ptr<vo::db::Database>* db = nullptr,
                     vo::db::OpenMode mode = vo::db::OpenMode::ReadOnly);
    // The kind in use (9131), -1 when none.
    int ReadKindInUse();
    // Sets the kind in use and opens its data set; a message and 0 when not.
    int OpenCurrent(std::unique_ptr<vo::db::Database>& db);

    // Appends the links of the data set and type in ZWNO order.
    int LoadLinks(int fn, int rn, std::vector<CGenLinkRow>& rows);
    // A link change and its account marks are one transaction: 1 stored,
    // 0 refused with a message and nothing changed.
    int InsertLink(int fn, int rn, const CGenLinkRow& row);
    int UpdateLink(int fn, int rn, const CGenLinkRow& oldRow, const CGenLinkRow& newRow);
    void DeleteLink(int fn, int rn, const CGenLinkRow& row);

    // Whether the key value of the link type's field exists in the linked data set.
    bool KeyExists(int dataSet, int linkType, int field, const std::string& value, vo::db::Database& linked);
    // The statement listing every key combination of the link type.
    std::string KeyListQuery(int linkType) const;
    // Whether the links of the type are complete on the linked data set: no
    // two overlap and every most specific key combination lies inside one.
    // Always ends with a message; changes nothing.
    bool CheckCompleteness(int dataSet, int linkType, vo::db::Database& linked);

    const CGenSource* FindSource(int code) const;

    // ---- the ties of generated vouchers to their sources ----
    // A source list is the 6-character document or sheet numbers joined
    // (a shorter tail is ignored), or the 2-digit month for the cost kinds.
    // Each operation opens the linked file itself (read-only for the check,
    // else for writing in one transaction); the ...In forms work on linked
    // tables already open, the prefix naming their schema ("chd." when
    // attached to the year file's connection).

    // Nonzero when every source (or the month's cost-sheet slot) is free;
    // origin receives the kind's source code. Else a message and 0.
    int CheckSourcesUnused(int kind, const std::string& sources, std::string& origin);
    int CheckSourcesUnusedIn(vo::db::Database& db, const std::string& prefix, int kind, const std::string& sources,
                             std::string& origin);
    // The sources take the voucher's month and number; false with a
    // message when the month's cost sheet is missing.
    bool WriteBackVoucherNo(int kind, const std::string& sources, const std::string& month, const std::string& number);
    bool WriteBackVoucherNoIn(vo::db::Database& db, const std::string& prefix, int kind, const std::string& sources,
                              const std::string& month, const std::string& number);
    // The references of a voucher of the source code move to the new key;
    // false with a message when a cost voucher's slot is not found.
    bool RenumberSourceRefs(const std::string& code, const std::string& oldMonth, const std::string& oldNumber,
                            const std::string& newMonth, const std::string& newNumber);
    bool RenumberSourceRefsIn(vo::db::Database& db, const std::string& prefix, const std::string& code,
                              const std::string& oldMonth, const std::string& oldNumber, const std::string& newMonth,
                              const std::string& newNumber);
    // The references of the voucher are cleared.
    bool UnmarkSourceDocs(const std::string& code, const std::string& month, const std::string& number);
    bool UnmarkSourceDocsIn(vo::db::Database& db, const std::string& prefix, const std::string& code,
                            const std::string& month, const std::string& number);

    // The data set of a kind or of a source code, -1 for none.
    int DataSetOfKind(int kind) const;
    int DataSetOfCode(const std::string& code) const;

    vo::db::Database* Ledger() const { return m_pLedger; }

    int m_nKindInUse = -1;
    vo::db::Database* m_pLedger = nullptr;
    std::vector<CGenSource> m_sources;
    std::vector<CGenKind> m_kinds;
    std::vector<CGenDataSet> m_dataSets;

private:
    long CountKeys(int fn, int rn, const CGenLinkRow& row);
    void ResetMarkIfUnlinked(int fn, int rn, const std::string& account);
};
