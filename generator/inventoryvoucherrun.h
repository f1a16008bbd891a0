#pragma once

// One generation run: the user picks the sources of the kind in use
// (inventory documents, the month's cost sheet or settlement sheets), their
// lines are matched to the links of PzMakerKno and become the lines of the
// voucher being entered, with the source list that ties the voucher to
// them when it is saved. The run writes nothing into the linked file; the
// pickers' remembered filters are kept with the year file's document state.
//
// Amounts are summed in whole fen: each source amount is rounded once and
// differences and amounts with tax are made of the rounded parts.

#include "generator/goodsdoc.h"
#include "generator/ledgerlink.h"
#include "generator/settlesheet.h"
#include "ledger/vouchers/voucher.h"

#include <string>
#include <vector>

class CVoucherGenerator;

namespace vo::db {
class Database;
}

// What a picker shows in its caption and rows.
struct CPickerEntry {
    std::string title;
    int icon = 0;
};

// The pickers of the three paths; the voucher form puts its dialogs here,
// tests their answers.
class IInventoryPicker {
public:
    virtual ~IInventoryPicker() = default;
    // Documents of the type; state holds the 7 remembered filters and takes
    // the chosen ones; result the picked numbers joined. False: cancelled.
    virtual bool PickDocuments(int type, const CPickerEntry& entry, std::vector<std::string>& state,
                               vo::db::Database& linked, std::string& result) = 0;
    // Settlement sheets of the kind; state holds the 5 remembered filters.
    virtual bool PickSettlements(int kind, const CPickerEntry& entry, std::vector<std::string>& state,
                                 vo::db::Database& linked, std::string& result) = 0;
    // The cost sheet of a month, offered from the latest month lastMonth; a
    // month whose slot of the kind is used is not accepted. month: 1 to 12.
    virtual bool PickCostSheet(int lastMonth, int kind, const CPickerEntry& entry, vo::db::Database& linked,
                               int& month) = 0;
};

// The latest month with a cost sheet, 0 without one.
int GetLastCostSheetMonth(vo::db::Database& linked);

class CInventoryVoucherRun {
public:
    // A source line as the entry rules read it, amounts in fen.
    struct SourceLine {
        std::string cno, kno, fno;
        int f = 0;
        long long my = 0, mys = 0, tax = 0;
    };
    using Amount = long long (*)(const SourceLine&, const CInventoryVoucherRun&);

    // Keys of the picker state in the year file's SysCsTab.
    static constexpr int kStateCs = 9000;
    static constexpr int kDocumentState = 150;
    static constexpr int kSettlementState = 160;

    CInventoryVoucherRun(CVoucherGenerator& generator, vo::db::Database& linked, IInventoryPicker& picker);

    // 1 when lines are ready (possibly none), 0 when nothing is to be inserted.
    int Run();
    int MakeFromDocuments();
    int MakeFromCostSheet();
    int MakeFromSettlements();
    int PickDocuments();
    int PickSettlements();
    int PickCostSheet();
    // False when an amount of the linked data set is not finite or beyond
    // the bound of amounts (the lines read so far are kept).
    bool LoadDocumentLines(std::vector<SourceLine>& lines);
    bool LoadSettlementLines(std::vector<SourceLine>& lines);
    // One step of the entry rules: a voucher line per link of the type, in
    // link order; each source line adds its amount to its first matching link.
    // False, no line added, when a sum is beyond the bound of amounts.
    bool AddLines(const std::vector<SourceLine>& lines, int direction, int linkType, const std::string& summary,
                  Amount amount, bool sameDirectionOnly = false);
    // False, the lines as they were, when a merged sum is beyond the bound.
    bool CompactLines();
    // The month (0 to 13) of a date in the linked data set's calendar.
    int MonthOfDate(const std::string& date);
    // The picker's month when none is remembered.
    std::string DefaultMonth();
    // The month a picker opens on when none is remembered: the default month,
    // or when that holds no source of the type, the latest month that does,
    // so that the list does not open empty. Table and column come from code.
    std::string OpeningMonth(const std::string& table, const std::string& monthColumn);

    int Option(int k) const { return m_link.m_nOptions[k]; }

    CVoucherGenerator* m_pGenerator;
    vo::db::Database* m_pLinked;
    IInventoryPicker* m_pPicker;
    std::string m_sSources;
    CVoucherLineArray m_lines;
    int m_nDocType = 0;
    CLedgerLink m_link;
    // Today's month and day for the default month; the clock's when 0.
    int m_nTodayMonth = 0;
    int m_nTodayDay = 0;

private:
    int Kind() const;
    void ReadState(int csn, std::vector<std::string>& state);
    void WriteState(int csn, const std::vector<std::string>& state);
    // False after the message when an amount or a sum is beyond the bound:
    // no line is made.
    bool RunSteps(const std::vector<SourceLine>& lines);
    int Refuse(const char* message);
};

// What the voucher form's command hands on to the voucher: the kind in use,
// the source list and the lines.
struct CGeneratedVoucher {
    int kind = -1;
    std::string sources;
    CVoucherLineArray lines;
};

// The starter of a run on the open year file: the generator loaded, the kind
// in use and its linked file opened (a message when not), the run, and the
// ledger's log line of operation 8. 0 when nothing is to be inserted.
int StartInventoryVoucherRun(vo::db::Database& ledger, IInventoryPicker& picker, CGeneratedVoucher& out);
