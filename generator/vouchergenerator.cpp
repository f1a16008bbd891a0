/*
 * Holds the generator's fixed tables of sources, kinds and link types, finds and opens the linked
 * inventory file, and keeps the links between ledger accounts and inventory keys. Load must run
 * before the methods that query the ledger, because it binds the year file and fills the tables
 * they index. From there OpenCurrent reads the kind in use, looks up its data set and hands over
 * to OpenDataFile. Link changes write PzMakerKno and the account marks in Subt inside one
 * transaction, using the same fn and rn positions that index m_dataSets and linkTypes.
 */
#include "generator/vouchergenerator.h"

#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "generator/linkedfile.h"
#include "ledger/books/bookquery.h"
#include "platform/fw/message.h"

using vo::db::Database;
using vo::db::Value;

bool IsCodeInSubtree(const std::string& code, const std::string& parent, const std::string& separator)
{
    if (parent.empty() || code == parent)
        return true;
    // The size test comes first because compare throws when its start lies beyond the end of the
    // text. Requiring the separator after the prefix keeps siblings apart: with parent "01" and
    // separator "-", "01-02" is inside but "0102" is not.
    return code.size() >= parent.size() + separator.size() && code.compare(0, parent.size(), parent) == 0 &&
           code.compare(parent.size(), separator.size(), separator) == 0;
}

namespace {

void ShowError(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

// The six texts of a link row, missing ones empty.
std::vector<Value> LinkValues(const CGenLinkRow& row, std::size_t from)
{
    std::vector<Value> v;
    // Starting at 0 gives the account and its five keys, starting at 1 the keys alone. The result
    // has a fixed length whatever the row's size, so it fits the placeholders of the statements it
    // is bound to.
    for (std::size_t i = from; i < 6; ++i)
        v.emplace_back(i < row.size() ? row[i] : std::string());
    return v;
}

std::string At(const CGenLinkRow& row, std::size_t i)
{
    return i < row.size() ? row[i] : std::string();
}

} // namespace

CVoucherGenerator::CVoucherGenerator() = default;
CVoucherGenerator::~CVoucherGenerator() = default;

// Can be called again: the tables are cleared first, and a path emptied by a failed search is
// replaced by the pattern or the stored path. It also invalidates pointers handed out by
// FindSource.
void CVoucherGenerator::Load(Database& ledger)
{
    m_pLedger = &ledger;
    m_sources.clear();
    m_kinds.clear();
    m_dataSets.clear();
    // The codes are character codes, not the numbers 1 to 5, so lookups must pass '1' (49) rather
    // than 1.
    for (int code = '1'; code <= '5'; ++code)
        m_sources.push_back({0, code, {"GdDir", "P3"}, {"TT", "TT"}, {"CER", "CER"}});
    m_sources.push_back({0, '6', {"GdDir"}, {"STT"}, {"SCER"}});
    m_sources.push_back({0, '7', {"MoneySheetDir", "MoneySheet"}, {"TT", "TT"}, {"CER", "CER"}});

    const std::string store = "仓    库", item = "存    货", unit = "单    位", client = "客    户",
                      shop = "零售点";
    CGenDataSet set{"存货账套", ".\\*.CHD", "CH", {}};
    // A type's position in this list is its rn, which is stored in PzMakerKno and selects the
    // cases in KeyExists and KeyListQuery. Inserting or reordering entries would give stored links
    // another meaning; only the first type marks its accounts '1'.
    set.linkTypes = {
        {"存货(资产类)", '1', {store, item}},
        {"存货销售收入(损益类)", '0', {item}},
        {"存货销售成本(损益类)", '0', {item}},
        {"存货领用成本(损益类或成本类)", '0', {unit}},
        {"存货进项税(负债类)", '0', {item}},
        {"存货销项税(负债类)", '0', {item}},
        {"应付账款(负债类)", '0', {client}},
        {"应收账款(资产类)", '0', {client}},
        {"货币资金(资产类)", '0', {"货币资金"}},
        {"零售库存(资产类)", '0', {shop}},
        {"进销差价(资产类)", '0', {shop}},
    };
    m_dataSets.push_back(std::move(set));

    // The first number runs from 0 to 6 like the positions in m_sources, while the codes there run
    // from '1' to '7'. The sales income kind, for example, has 5, the position of code '6'. Keep
    // the order of both lists in step.
    m_kinds = {{"存货购进", 0, 0},     {"存货销售成本", 1, 0}, {"内部调拨成本", 2, 0},
               {"存货领用", 3, 0},     {"存货移库", 4, 0},     {"存货损溢", 0, 0},
               {"存货销售收入", 5, 0}, {"付存货货款", 6, 0},   {"收存货货款", 6, 0}};

    CParamTable params(m_pLedger);
    for (std::size_t i = 0; i < m_dataSets.size(); ++i) {
        // The data set's position is the index of its stored path. A blank setting leaves the
        // search pattern in place.
        const std::string stored = RightTrimmed(params.ReadValue(gen::kCsDataFile, static_cast<int>(i)));
        if (!stored.empty())
            m_dataSets[i].filePath = stored;
    }
}

int CVoucherGenerator::OpenDataFile(int dataSet, std::unique_ptr<Database>* db, vo::db::OpenMode mode)
{
    // The caller's old handle is dropped before anything can fail, so a return of 0 never leaves a
    // previous file in it.
    if (db)
        db->reset();
    if (!m_pLedger || dataSet < 0 || dataSet >= static_cast<int>(m_dataSets.size()))
        return 0;
    CGenDataSet& set = m_dataSets[static_cast<std::size_t>(dataSet)];
    std::string found;
    try {
        found = gen::FindYearFile(set.filePath, gen::FolderOf(m_pLedger->Path()), YearOfYearFile(*m_pLedger));
    } catch (const vo::db::DbError&) {
        // A database error during the search counts as nothing found and does not reach the
        // caller.
        found.clear();
    }
    auto opened = gen::OpenLinkedFile(found, set.probeTable, mode);
    if (!opened) {
        // This discards the pattern as well, so a later call searches with an empty path until
        // Load or the caller sets one again.
        set.filePath.clear();
        return 0;
    }
    set.filePath = found;
    // With a null db the call was only a test, and the opened handle is released on return.
    if (db)
        *db = std::move(opened);
    return 1;
}

int CVoucherGenerator::ReadKindInUse()
{
    // The aggregate yields one row even when the setting is absent, which gives -1 instead of an
    // empty result.
    return static_cast<int>(QueryLong(m_pLedger,
                                      "Select iif(Count(*)>0,val(max(CsVal)),-1) From SysCsTab Where Cs=9131 "
                                      "And CsN=1"));
}

int CVoucherGenerator::OpenCurrent(std::unique_ptr<Database>& db)
{
    m_nKindInUse = ReadKindInUse();
    // A stored number outside the kind table is treated like no choice at all. If only the file
    // fails to open further down, m_nKindInUse keeps the valid kind.
    if (m_nKindInUse < 0 || m_nKindInUse >= static_cast<int>(m_kinds.size())) {
        m_nKindInUse = -1;
        ShowError(gen::kNoKindInUse);
        return 0;
    }
    if (!OpenDataFile(m_kinds[static_cast<std::size_t>(m_nKindInUse)].dataSet, &db)) {
        ShowError(gen::kNoDataFile);
        return 0;
    }
    return 1;
}

int CVoucherGenerator::LoadLinks(int fn, int rn, std::vector<CGenLinkRow>& rows)
{
    // The column order fixes the layout of CGenLinkRow: the account at 0 and FNO1 to FNO5 at 1 to
    // 5. Nulls become empty texts, so a loaded row has six entries.
    auto rs = m_pLedger->Query("Select Trim(ZWNO),Trim(FNO1),Trim(FNO2),Trim(FNO3),Trim(FNO4),Trim(FNO5) From "
                               "PzMakerKno Where Fn=? And Rn=? Order By ZWNO",
                               std::vector<Value>{static_cast<long long>(fn), static_cast<long long>(rn)});
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CGenLinkRow row(6);
        for (int i = 0; i < 6; ++i)
            row[static_cast<std::size_t>(i)] = rs.IsNull(i) ? std::string() : rs.GetText(i);
        rows.push_back(std::move(row));
    }
    return n;
}

// The account is left out of the comparison on purpose: a key combination may belong to only one
// account within a data set and type. Callers count after writing, so their own row is included
// and 1 means unique.
long CVoucherGenerator::CountKeys(int fn, int rn, const CGenLinkRow& row)
{
    std::vector<Value> v{static_cast<long long>(fn), static_cast<long long>(rn)};
    for (Value& k : LinkValues(row, 1))
        v.push_back(std::move(k));
    return QueryLong(m_pLedger,
                     "Select Count(*) From PzMakerKno Where Fn=? And Rn=? And FNO1=? And FNO2=? And FNO3=? And "
                     "FNO4=? And FNO5=?",
                     v);
}

// Has to run after the link was deleted or moved, otherwise the count would still include it and
// the mark would stay.
void CVoucherGenerator::ResetMarkIfUnlinked(int fn, int rn, const std::string& account)
{
    if (QueryLong(m_pLedger, "Select Count(*) From PzMakerKno Where Fn=? And Rn=? And ZWNO=?",
                  {static_cast<long long>(fn), static_cast<long long>(rn), account}) < 1)
        m_pLedger->Execute("Update Subt Set OP='0' Where KNO=?", vo::db::kFailOnError,
                           std::vector<Value>{account});
}

namespace {

std::string Mark(const CVoucherGenerator& g, int fn, int rn)
{
    if (fn < 0 || fn >= static_cast<int>(g.m_dataSets.size()))
        return "0";
    const auto& types = g.m_dataSets[static_cast<std::size_t>(fn)].linkTypes;
    if (rn < 0 || rn >= static_cast<int>(types.size()))
        return "0";
    // The mark is held as a character code, so it is converted to a one-character text;
    // std::to_string would turn '1' into "49".
    return std::string(1, static_cast<char>(types[static_cast<std::size_t>(rn)].mark));
}

} // namespace

int CVoucherGenerator::InsertLink(int fn, int rn, const CGenLinkRow& row)
{
    try {
        vo::db::Transaction tx(*m_pLedger);
        std::vector<Value> v{static_cast<long long>(fn), static_cast<long long>(rn)};
        for (Value& k : LinkValues(row, 0))
            v.push_back(std::move(k));
        m_pLedger->Execute("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(?,?,?,?,?,?,?,?)",
                           vo::db::kDenyWrite, v);
        // If account 1001 already holds keys A and B, inserting 1002 with the same keys counts 2
        // and is refused. The rollback comes before the message, so the transaction is not held
        // open while the user reads it.
        if (CountKeys(fn, rn, row) != 1) {
            tx.Rollback();
            ShowError(gen::kDuplicateLink);
            return 0;
        }
        m_pLedger->Execute("Update Subt Set OP=? Where KNO=?", vo::db::kFailOnError,
                           std::vector<Value>{Mark(*this, fn, rn), At(row, 0)});
        tx.Commit();
        return 1;
    } catch (const vo::db::DbError& e) {
        ShowError(e.UserMessage());
        return 0;
    }
}

int CVoucherGenerator::UpdateLink(int fn, int rn, const CGenLinkRow& oldRow, const CGenLinkRow& newRow)
{
    try {
        vo::db::Transaction tx(*m_pLedger);
        // The fourteen values are positional: six new texts, fn, rn, then the six old texts. The
        // old account is part of the condition.
        std::vector<Value> v = LinkValues(newRow, 0);
        v.emplace_back(static_cast<long long>(fn));
        v.emplace_back(static_cast<long long>(rn));
        for (Value& k : LinkValues(oldRow, 0))
            v.push_back(std::move(k));
        m_pLedger->Execute("Update PzMakerKno Set ZWNO=?,FNO1=?,FNO2=?,FNO3=?,FNO4=?,FNO5=? Where Fn=? And "
                           "Rn=? And ZWNO=? And FNO1=? And FNO2=? And FNO3=? And FNO4=? And FNO5=?",
                           vo::db::kDenyWrite, v);
        // A count of 0 is refused too, which happens when the old row is no longer there and no
        // other link has the new keys.
        if (CountKeys(fn, rn, newRow) != 1) {
            tx.Rollback();
            ShowError(gen::kDuplicateLink);
            return 0;
        }
        const std::string oldAccount = At(oldRow, 0), newAccount = At(newRow, 0);
        // Marks depend on the account only, so a change of keys leaves them alone. The old account
        // is examined after the update, when its moved link no longer counts.
        if (oldAccount != newAccount) {
            m_pLedger->Execute("Update Subt Set OP=? Where KNO=?", vo::db::kFailOnError,
                               std::vector<Value>{Mark(*this, fn, rn), newAccount});
            ResetMarkIfUnlinked(fn, rn, oldAccount);
        }
        tx.Commit();
        return 1;
    } catch (const vo::db::DbError& e) {
        ShowError(e.UserMessage());
        return 0;
    }
}

// Finds the link by its keys alone, which InsertLink and UpdateLink keep unique; the account in
// row[0] is still needed to reset its mark. Unlike those two, it lets a DbError pass to the
// caller.
void CVoucherGenerator::DeleteLink(int fn, int rn, const CGenLinkRow& row)
{
    vo::db::Transaction tx(*m_pLedger);
    std::vector<Value> v{static_cast<long long>(fn), static_cast<long long>(rn)};
    for (Value& k : LinkValues(row, 1))
        v.push_back(std::move(k));
    m_pLedger->Execute("Delete From PzMakerKno Where Fn=? And Rn=? And FNO1=? And FNO2=? And FNO3=? And FNO4=? "
                       "And FNO5=?",
                       vo::db::kFailOnError, v);
    ResetMarkIfUnlinked(fn, rn, At(row, 0));
    tx.Commit();
}

bool CVoucherGenerator::KeyExists(int /*dataSet*/, int linkType, int field, const std::string& value,
                                  Database& linked)
{
    std::string sql;
    std::vector<Value> v;
    switch (linkType) {
    case 0:
        // Only this type has two key fields: field 0 is a warehouse, the other an item. The
        // remaining types ignore field.
        sql = field == 0 ? "Select Count(*) From GdLib Where KNO=?" : "Select Count(*) From Ch Where KNO=?";
        break;
    case 1:
    case 2:
    case 4:
    case 5:
        sql = "Select Count(*) From Ch Where KNO=?";
        break;
    case 3:
    case 6:
    case 7:
    case 9:
    case 10: {
        // This mapping must match the Yw values in KeyListQuery, or listed keys would fail the
        // existence check.
        const char* yw = linkType == 3 ? "3" : linkType == 6 ? "0" : linkType == 7 ? "1" : "2";
        sql = "Select Count(*) From Frd Where Yw=? And KNO=?";
        v.emplace_back(std::string(yw));
        break;
    }
    case 8:
        sql = "Select Count(*) From MONEYDIR Where KNO=?";
        break;
    default:
        return false;
    }
    // Added last because in the Frd statement the Yw placeholder comes before the key.
    v.emplace_back(value);
    return QueryLong(&linked, sql, v) > 0;
}

std::string CVoucherGenerator::KeyListQuery(int linkType) const
{
    switch (linkType) {
    case 0:
        // There is no join condition, so every warehouse is paired with every item: 3 warehouses
        // and 200 items give 600 rows.
        return "Select Trim(a.KNO),Trim(b.KNO) From GdLib a,CH b";
    case 1:
    case 2:
    case 4:
    case 5:
        return "Select Trim(KNO) From CH";
    case 3:
        return "Select Trim(KNO) From Frd Where Yw='3'";
    case 6:
        return "Select Trim(KNO) From Frd Where Yw='0'";
    case 7:
        return "Select Trim(KNO) From Frd Where Yw='1'";
    case 8:
        return "Select Trim(KNO) From MONEYDIR";
    case 9:
    case 10:
        return "Select Trim(KNO) From Frd Where Yw='2'";
    default:
        return {};
    }
}

// The pointer refers into m_sources and is valid only until the next Load; null means that no
// source has the code.
const CGenSource* CVoucherGenerator::FindSource(int code) const
{
    for (const CGenSource& s : m_sources)
        if (s.code == code)
            return &s;
    return nullptr;
}
