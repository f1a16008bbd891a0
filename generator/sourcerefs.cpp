/*
 * Keeps the sources in a linked data set in step with the vouchers made from them: checks that a
 * source is still free, writes the voucher's month and number into it, and later renumbers or
 * blanks that reference. The methods ending in In do the work on a given database and table
 * prefix. The generator's other methods open the linked file themselves and call them with an
 * empty prefix. CGeneratorSourceRefs instead attaches the file to the voucher database, which
 * needs OpenSources before the other calls and CloseSources after them.
 */
#include "generator/sourcerefs.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/fw/message.h"

#include <cstdlib>

using vo::db::Database;
using vo::db::Value;

namespace {

void ShowError(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

std::vector<std::string> Numbers(const std::string& list)
{
    std::vector<std::string> out;
    // Document numbers stand six characters each without separators: "000012000015" gives two
    // numbers, and a shorter rest at the end is ignored.
    for (std::size_t i = 0; i + 6 <= list.size(); i += 6)
        out.push_back(list.substr(i, 6));
    return out;
}

bool IsCostKind(int kind)
{
    // For these kinds the sources text is a month and not a run of document numbers, and the kind
    // is also the slot number in the cost sheet.
    return kind >= 1 && kind <= 4;
}

int MonthNumber(const std::string& month)
{
    return std::atoi(month.c_str());
}

// Seven characters hold a two-character month, the underscore and a four-character number, as in
// "03_0012".
constexpr std::size_t kSlot = 7;

// The cost sheet's CsNa with slot k (1-based) set to the text.
std::string PutSlot(std::string slotText, int k, const std::string& text)
{
    // Slot 2 covers positions 7 to 13. A text that ends earlier is filled with spaces, so the
    // slots before it keep their places.
    const std::size_t from = static_cast<std::size_t>(k - 1) * kSlot;
    if (slotText.size() < from + kSlot)
        slotText.resize(from + kSlot, ' ');
    std::string t = text;
    // Padded or cut to exactly one slot, since any other length would shift the slots that follow.
    t.resize(kSlot, ' ');
    return slotText.replace(from, kSlot, t);
}

std::string Slot(const std::string& slotText, int k)
{
    const std::size_t from = static_cast<std::size_t>(k - 1) * kSlot;
    // A slot beyond the end of the text and one of spaces both read as empty, which is what marks
    // it as free.
    return from >= slotText.size() ? std::string() : RightTrimmed(slotText.substr(from, kSlot));
}

// The cost sheet of the month: true and its CsNa when there is one.
bool ReadCostSheet(Database& db, const std::string& p, int month, std::string& slotText)
{
    auto rs = db.Query("Select CsNa From " + p + "SysCsTab Where Cs=6 And CsN=?",
                       std::vector<Value>{static_cast<long long>(month)});
    if (rs.IsEOF())
        return false;
    // A sheet whose CsNa is Null exists all the same, with all its slots free.
    slotText = rs.IsNull(0) ? std::string() : rs.GetText(0);
    return true;
}

void WriteCostSheet(Database& db, const std::string& p, int month, const std::string& slotText)
{
    // CsVal, the operator who made the sheet, stays as it is.
    db.Execute("Update " + p + "SysCsTab Set CsNa=? Where Cs=6 And CsN=?", vo::db::kFailOnError,
               std::vector<Value>{slotText, static_cast<long long>(month)});
}

// Moves the first cost-sheet slot of the kind holding `from` to `to`.
bool MoveCostSlot(Database& db, const std::string& p, int k, const std::string& from, const std::string& to)
{
    // The old reference does not say which month's sheet holds it, so the sheets are searched from
    // the lowest CsN up.
    auto rs = db.Query("Select CsN,CsNa From " + p + "SysCsTab Where Cs=6 Order By CsN");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string slotText = rs.IsNull(1) ? std::string() : rs.GetText(1);
        if (Slot(slotText, k) == from) {
            // The loop ends with this write, so the recordset is not moved on after its table has
            // changed.
            WriteCostSheet(db, p, static_cast<int>(rs.GetLong(0)), PutSlot(slotText, k, to));
            return true;
        }
    }
    // Reaching this point means that no sheet was written; the false result lets the caller drop
    // its transaction.
    ShowError(gen::kCostVoucherMissing);
    return false;
}

} // namespace

int CVoucherGenerator::DataSetOfKind(int kind) const
{
    // -1 stands for a kind that belongs to no data set; callers test for it or pass it on to
    // OpenDataFile.
    return kind >= 0 && kind < static_cast<int>(m_kinds.size()) ? m_kinds[static_cast<std::size_t>(kind)].dataSet
                                                                : -1;
}

int CVoucherGenerator::DataSetOfCode(const std::string& code) const
{
    // Only the first character of the code chooses the source.
    const CGenSource* s = code.empty() ? nullptr : FindSource(static_cast<unsigned char>(code[0]));
    return s ? s->dataSet : -1;
}

int CVoucherGenerator::CheckSourcesUnusedIn(Database& db, const std::string& p, int kind, const std::string& sources,
                                            std::string& origin)
{
    if (kind < 0 || kind >= static_cast<int>(m_kinds.size()))
        return 0;
    // The kind leads to its source, whose one-character code is handed back as the origin even
    // when the check then fails.
    origin = std::string(1, static_cast<char>(m_sources[static_cast<std::size_t>(m_kinds[static_cast<std::size_t>(kind)].source)].code));
    if (IsCostKind(kind)) {
        std::string slotText;
        if (!ReadCostSheet(db, p, MonthNumber(sources), slotText)) {
            ShowError("在存货数据文件中找不到" + sources + "月份的成本计算表！");
            return 0;
        }
        // Each cost kind has a slot of its own, so one month can carry four cost vouchers, one for
        // each kind.
        if (!Slot(slotText, kind).empty()) {
            ShowError(sources + "月份的此类凭证已生成！");
            return 0;
        }
        return 1;
    }
    for (const std::string& n : Numbers(sources)) {
        // Counts the documents that exist and have no voucher, so a number that is not found is
        // refused as well.
        long free = 0;
        if (kind == 0 || kind == 5)
            free = QueryLong(&db, "Select Count(*) From " + p + "GdDir Where Yw=? And GNO=? And (CER='' Or CER Is Null)",
                             {std::to_string(kind), n});
        else if (kind == 6)
            free = QueryLong(&db,
                             "Select Count(*) From " + p + "GdDir Where Yw='1' And GNO=? And (SCER='' Or SCER Is Null)",
                             {n});
        else
            free = QueryLong(&db,
                             "Select Count(*) From " + p +
                                 "MoneySheetDir Where Yw=? And JNO=? And (CER='' Or CER Is Null)",
                             {std::to_string(kind - 7), n});
        // The first number that is not free ends the check, so one message is shown however many
        // are taken.
        if (free < 1) {
            ShowError("单据：“" + n + "”已生成凭证！,");
            return 0;
        }
    }
    return 1;
}

bool CVoucherGenerator::WriteBackVoucherNoIn(Database& db, const std::string& p, int kind, const std::string& sources,
                                             const std::string& month, const std::string& number)
{
    // kFailOnError makes a failing statement stop the whole write-back instead of being passed
    // over.
    const auto run = [&](const std::string& sql, std::vector<Value> v) {
        db.Execute(sql, vo::db::kFailOnError, v);
    };
    if (IsCostKind(kind)) {
        std::string slotText;
        if (!ReadCostSheet(db, p, MonthNumber(sources), slotText)) {
            ShowError("在存货数据文件中找不到" + sources + "月份的成本计算表！");
            return false;
        }
        // A cost voucher covers a whole month, so all documents of the kind with that PTT get the
        // same reference, in the heads and in P3.
        for (const char* table : {"GdDir", "P3"})
            run("Update " + p + table + " Set TT=?,CER=? Where Yw=? And PTT=?",
                {month, number, std::to_string(kind), sources});
        // The slot is written as well, because CheckSourcesUnusedIn looks there and not at the
        // documents. Kind 2 with month "03" and number "0012" puts "03_0012" into the second slot.
        WriteCostSheet(db, p, MonthNumber(sources), PutSlot(slotText, kind, month + "_" + number));
        return true;
    }
    for (const std::string& n : Numbers(sources)) {
        if (kind == 0 || kind == 5) {
            for (const char* table : {"GdDir", "P3"})
                run("Update " + p + table + " Set TT=?,CER=? Where Yw=? And GNO=?",
                    {month, number, std::to_string(kind), n});
        } else if (kind == 6) {
            // The Yw '1' documents can carry two vouchers: kind 1 writes TT and CER, kind 6 writes
            // STT and SCER, and neither overwrites the other.
            run("Update " + p + "GdDir Set STT=?,SCER=? Where Yw='1' And GNO=?", {month, number, n});
        } else {
            // MoneySheet repeats the head's columns, so both tables must change together. Kind 7
            // is stored there as Yw '0', kind 8 as '1'.
            for (const char* table : {"MoneySheetDir", "MoneySheet"})
                run("Update " + p + table + " Set TT=?,CER=? Where Yw=? And JNO=?",
                    {month, number, std::to_string(kind - 7), n});
        }
    }
    return true;
}

bool CVoucherGenerator::RenumberSourceRefsIn(Database& db, const std::string& p, const std::string& code,
                                             const std::string& oldMonth, const std::string& oldNumber,
                                             const std::string& newMonth, const std::string& newNumber)
{
    const CGenSource* s = code.empty() ? nullptr : FindSource(static_cast<unsigned char>(code[0]));
    // A code with no source has nothing to renumber, which counts as success.
    if (!s)
        return true;
    // The three lists run in parallel: entry j names a table and the month and number columns that
    // hold the reference in it.
    for (std::size_t j = 0; j < s->tables.size(); ++j) {
        const std::string& m = s->monthColumns[j];
        const std::string& n = s->numberColumns[j];
        // Rows are found by the old reference alone, so all documents booked on that voucher move
        // together; finding no row is not treated as an error.
        db.Execute("Update " + p + s->tables[j] + " Set " + m + "=?," + n + "=? Where " + m + "=? And " + n + "=?",
                   vo::db::kFailOnError, std::vector<Value>{newMonth, newNumber, oldMonth, oldNumber});
    }
    // A reference moved to nothing leaves a blank slot.
    const std::string to = newMonth.empty() && newNumber.empty() ? std::string() : newMonth + "_" + newNumber;
    // Codes '2' to '5' are the cost sources and map to slots 1 to 4: '3' - '1' is 2. Here a
    // missing slot does count as a failure.
    if (s->code >= '2' && s->code <= '5')
        return MoveCostSlot(db, p, s->code - '1', oldMonth + "_" + oldNumber, to);
    return true;
}

bool CVoucherGenerator::UnmarkSourceDocsIn(Database& db, const std::string& p, const std::string& code,
                                           const std::string& month, const std::string& number)
{
    // Empty texts in both columns are what the check counts as free, so the documents can be used
    // for a voucher again.
    return RenumberSourceRefsIn(db, p, code, month, number, std::string(), std::string());
}

// ---- the same, each opening the linked file on its own ----

int CVoucherGenerator::CheckSourcesUnused(int kind, const std::string& sources, std::string& origin)
{
    std::unique_ptr<Database> linked;
    if (!OpenDataFile(DataSetOfKind(kind), &linked)) {
        ShowError(gen::kOpenFailed);
        return 0;
    }
    // No prefix is needed, as the linked file is the main database of its own connection.
    return CheckSourcesUnusedIn(*linked, "", kind, sources, origin);
}

namespace {

template <class Change>
bool ChangeLinked(CVoucherGenerator& g, int dataSet, const char* failure, Change change)
{
    // Declared before the transaction, so the transaction ends first and the database is closed
    // after it.
    std::unique_ptr<Database> linked;
    if (!g.OpenDataFile(dataSet, &linked, vo::db::OpenMode::ReadWrite)) {
        ShowError(failure);
        return false;
    }
    vo::db::Transaction tx(*linked);
    // Returning without the commit drops what the change had already written, so a write-back that
    // fails halfway leaves no part of itself.
    if (!change(*linked))
        return false;
    tx.Commit();
    return true;
}

} // namespace

bool CVoucherGenerator::WriteBackVoucherNo(int kind, const std::string& sources, const std::string& month,
                                           const std::string& number)
{
    // Has its own failure text, unlike the two methods below, which report an ordinary failure to
    // open.
    return ChangeLinked(*this, DataSetOfKind(kind), gen::kOpenFailedAfterSave, [&](Database& db) {
        return WriteBackVoucherNoIn(db, "", kind, sources, month, number);
    });
}

bool CVoucherGenerator::RenumberSourceRefs(const std::string& code, const std::string& oldMonth,
                                           const std::string& oldNumber, const std::string& newMonth,
                                           const std::string& newNumber)
{
    // Asked before opening: a voucher without a linked source must not fail because no file can be
    // opened for it.
    if (DataSetOfCode(code) < 0)
        return true;
    return ChangeLinked(*this, DataSetOfCode(code), gen::kOpenFailed, [&](Database& db) {
        return RenumberSourceRefsIn(db, "", code, oldMonth, oldNumber, newMonth, newNumber);
    });
}

bool CVoucherGenerator::UnmarkSourceDocs(const std::string& code, const std::string& month, const std::string& number)
{
    if (DataSetOfCode(code) < 0)
        return true;
    return ChangeLinked(*this, DataSetOfCode(code), gen::kOpenFailed,
                        [&](Database& db) { return UnmarkSourceDocsIn(db, "", code, month, number); });
}

// ---- the voucher store's hook ----

namespace {
// Put before the table names, it directs the same statements to the attached file instead of the
// voucher database.
const std::string kPrefix = std::string(gen::kLinkedSchema) + ".";
}

CGeneratorSourceRefs::~CGeneratorSourceRefs() = default;

bool CGeneratorSourceRefs::OpenSources(Database& db, const std::string& origin, int kind)
{
    // Drops what an earlier call attached, since the schema name can be in use only once per
    // connection.
    CloseSources(db);
    m_generator = std::make_unique<CVoucherGenerator>();
    m_generator->Load(db);
    // An existing voucher's origin decides when there is one; the kind serves a voucher that has
    // no origin yet.
    const int set = origin.empty() ? m_generator->DataSetOfKind(kind) : m_generator->DataSetOfCode(origin);
    // m_db stays null here, and that makes the check, write-back and unmark calls succeed without
    // doing anything.
    if (set < 0)
        return true; // nothing of ours
    if (!m_generator->OpenDataFile(set)) {
        ShowError(gen::kOpenFailed);
        return false;
    }
    try {
        // Attaching to the caller's own connection lets the source changes run in the transaction
        // that stores the voucher.
        db.Attach(m_generator->m_dataSets[static_cast<std::size_t>(set)].filePath, gen::kLinkedSchema);
    } catch (const vo::db::DbError&) {
        ShowError(gen::kOpenFailed);
        return false;
    }
    // Set only after the attach has succeeded, so CloseSources detaches exactly what was attached.
    m_db = &db;
    return true;
}

void CGeneratorSourceRefs::CloseSources(Database& db)
{
    // Nothing is detached when OpenSources failed, had nothing to attach or worked on another
    // database, so the call may be repeated.
    if (m_db == &db)
        db.Detach(gen::kLinkedSchema);
    m_db = nullptr;
    m_generator.reset();
}

bool CGeneratorSourceRefs::CheckSourcesUnused(Database& db, int kind, const std::string& sources, std::string& origin)
{
    // With no file attached to this database there is no source to object, so the answer is yes.
    if (!m_db || m_db != &db)
        return true;
    return m_generator->CheckSourcesUnusedIn(db, kPrefix, kind, sources, origin) != 0;
}

bool CGeneratorSourceRefs::WriteBackVoucherNo(Database& db, int kind, const std::string& sources,
                                              const CVoucherKey& key)
{
    if (!m_db || m_db != &db)
        return true;
    // Checked again inside the transaction: another save may have taken
    // the sources since.
    std::string origin;
    // The write-back runs only if the check passes; the origin found here is not used.
    return m_generator->CheckSourcesUnusedIn(db, kPrefix, kind, sources, origin) &&
           m_generator->WriteBackVoucherNoIn(db, kPrefix, kind, sources, key.TT, key.CER);
}

void CGeneratorSourceRefs::RenumberSourceRefs(const std::string& origin, const CVoucherKey& from,
                                              const CVoucherKey& to)
{
    // Filters by code before m_db is tested, so vouchers without such an origin can be renumbered
    // with no file attached.
    if (origin.empty() || origin[0] < '1' || origin[0] > '7')
        return; // a voucher of no source of ours
    // There is no result to return, so failures are thrown; this also keeps the caller from going
    // on with sources left unchanged.
    if (!m_db)
        throw vo::db::DbError("the linked data file is not open", gen::kOpenFailed);
    if (!m_generator->RenumberSourceRefsIn(*m_db, kPrefix, origin, from.TT, from.CER, to.TT, to.CER))
        throw vo::db::DbError("the cost voucher's slot was not found", gen::kCostVoucherMissing);
}

bool CGeneratorSourceRefs::UnmarkSourceDocs(Database& db, const std::string& origin, const CVoucherKey& key)
{
    if (!m_db || m_db != &db)
        return true;
    return m_generator->UnmarkSourceDocsIn(db, kPrefix, origin, key.TT, key.CER);
}

void InstallGeneratorSourceRefs()
{
    // Static because the voucher store is given a pointer, which must stay valid after this
    // function returns.
    static CGeneratorSourceRefs refs;
    SetVoucherSourceRefs(&refs);
}
