/*
 * Moves a stored sheet layout between four database tables and memory, and copies, deletes and
 * renumbers stored layouts. SetKey names the database, template and layout number; the loads then
 * fill the members for that key, and the saves write the members back under it by deleting the old
 * rows and inserting new ones. Each part can be loaded or saved alone, while LoadAll and SaveAll
 * take them together, the list row first. Copying, deleting and renumbering leave the members
 * alone and hand the row work largely to CStructFile. Column texts are a slash-separated format
 * with a parser and a formatter here.
 */
#include "sheet/formstruct.h"

#include "admin/layouttables.h"
#include "admin/structfile.h"
#include "foundation/vosql.h"
#include "platform/db/database.h"
#include "platform/text/number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>

using vo::db::Value;

namespace {

// Binds the two placeholders of a key condition, so the statement must name the flag column before
// the form column.
std::array<Value, 2> Key(int flag, int form)
{
    return {Value{static_cast<long long>(flag)}, Value{static_cast<long long>(form)}};
}

long long L(int v)
{
    return v;
}

// A character that is no digit counts as 0. The cast is needed because isdigit is undefined for
// negative char values.
int Digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
}

} // namespace

// Changes the key alone: title, columns, blocks and fields stay as they were until a load replaces
// them, so a save straight afterwards stores them under the new key. The database is not owned and
// must outlive its use here.
void CFormStruct::SetKey(vo::db::Database* db, int flag, int form)
{
    m_pDatabase = db;
    nFlag = flag;
    nForm = form;
}

vo::db::Database& CFormStruct::Db() const
{
    if (!m_pDatabase)
        throw vo::db::DbError("no database for the layout");
    return *m_pDatabase;
}

bool CFormStruct::operator==(const CFormStruct& other) const
{
    return nFlag == other.nFlag && nForm == other.nForm && sFna == other.sFna && nOpen == other.nOpen &&
           nTopNum == other.nTopNum && m_nMarker == other.m_nMarker && m_formulas == other.m_formulas &&
           m_topWords == other.m_topWords && m_headNotes == other.m_headNotes;
}

// The fields are emptied before the query, so a missing row cannot leave values of a former key
// behind. A stored title "\tSales" gives m_nMarker 1 and sFna "Sales"; InsertListRow puts the tab
// back.
int CFormStruct::ReadListRow()
{
    sFna.clear();
    nOpen = 0;
    nTopNum = 0;
    m_nMarker = 0;
    auto rs =
        Db().Query("SELECT sFna,nOpen,nTopNum FROM VoFormList WHERE nFlag=? AND nForm=?", Key(nFlag, nForm));
    if (rs.IsEOF())
        return 0;
    sFna = rs.GetText(0);
    if (!sFna.empty() && sFna[0] == '\t') {
        m_nMarker = 1;
        sFna.erase(0, 1);
    }
    nOpen = static_cast<int>(rs.GetLong(1));
    nTopNum = static_cast<int>(rs.GetLong(2));
    return 1;
}

// The position in m_formulas becomes the column number: nCol sorts the rows but is not kept, and
// SaveFormulas writes the index in its place. Columns stored as 0, 2, 5 are therefore saved again
// as 0, 1, 2.
int CFormStruct::LoadFormulas()
{
    m_formulas.clear();
    auto rs =
        Db().Query("Select nType,nFact,nLess,nMore,sFormula From VoFormFormula Where nFlag=? And nForm=? "
                   "Order By nCol",
                   Key(nFlag, nForm));
    for (; !rs.IsEOF(); rs.MoveNext())
        m_formulas.push_back(FormulaOf(rs, 0));
    return static_cast<int>(m_formulas.size());
}

int CFormStruct::LoadTopWords()
{
    m_topWords.clear();
    auto rs = Db().Query("Select nCol1,nRow1,nCol2,nRow2,sWords From VoFormTopWord Where nFlag=? And nForm=? "
                         "Order By nCol1,nRow1",
                         Key(nFlag, nForm));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        m_topWords.push_back({static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)),
                              static_cast<int>(rs.GetLong(2)), static_cast<int>(rs.GetLong(3)),
                              rs.GetText(4)});
    }
    return static_cast<int>(m_topWords.size());
}

int CFormStruct::LoadHeadNotes()
{
    m_headNotes.clear();
    // Head fields first, then by row, then by the position percent.
    auto rs = Db().Query("Select bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords From VoFormHeadNote "
                         "Where nFlag=? And nForm=? Order By bIsTail,nRow,Right(100+nColPecent,2)",
                         Key(nFlag, nForm));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CHeadNoteItem item;
        item.Set(static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)),
                 static_cast<int>(rs.GetLong(2)), static_cast<int>(rs.GetLong(3)),
                 static_cast<int>(rs.GetLong(4)), rs.GetText(5), rs.GetText(6));
        m_headNotes.push_back(item);
    }
    return static_cast<int>(m_headNotes.size());
}

// The list row decides whether the layout exists. Without it the three lists are not touched and
// keep what they held.
bool CFormStruct::LoadAll()
{
    if (ReadListRow() <= 0)
        return false;
    LoadFormulas();
    LoadTopWords();
    LoadHeadNotes();
    return true;
}

// Inserts without removing an earlier row of the key; SaveAll deletes that one first.
void CFormStruct::InsertListRow() const
{
    const std::string name = m_nMarker ? "\t" + sFna : sFna;
    const std::array<Value, 5> values{Value{L(nFlag)}, Value{L(nForm)}, Value{name}, Value{L(nOpen)},
                                      Value{L(nTopNum)}};
    Db().Execute("Insert into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(?,?,?,?,?)",
                 vo::db::kFailOnError, values);
}

void CFormStruct::SaveFormulas() const
{
    SaveFormulas(Db(), {this, 1});
}

// Writes into db, whatever database the layouts themselves carry. For layouts with the keys (5,0),
// (5,1), (5,0), last holds index 2 for form 0 and index 1 for form 1, so the first layout is
// skipped. One delete call for flag 5 then covers forms 0 and 1. A layout without columns still
// has its old rows deleted.
void CFormStruct::SaveFormulas(vo::db::Database& db, std::span<const CFormStruct> layouts)
{
    // A layout saved twice keeps its last columns, as saves in turn leave them.
    std::map<int, std::map<int, std::size_t>> last;
    for (std::size_t i = 0; i < layouts.size(); ++i)
        last[layouts[i].nFlag][layouts[i].nForm] = i;
    vo::db::Transaction trans(db);
    std::vector<bool> kept(layouts.size());
    for (const auto& [flag, forms] : last) {
        std::vector<Value> numbers;
        for (const auto& [form, at] : forms) {
            kept[at] = true;
            numbers.emplace_back(L(form));
        }
        DeleteRowsOfKeys(db, {"VoFormFormula"}, flag, "nForm", numbers);
    }
    // The inserts wait until the deletes of all flags are done and follow the order of the span.
    for (std::size_t at = 0; at < layouts.size(); ++at) {
        if (!kept[at])
            continue;
        const CFormStruct& layout = layouts[at];
        for (std::size_t i = 0; i < layout.m_formulas.size(); ++i) {
            const CFormulaItem& f = layout.m_formulas[i];
            const std::array<Value, 8> values{
                Value{L(layout.nFlag)}, Value{L(layout.nForm)}, Value{static_cast<long long>(i)},
                Value{L(f.nType)},      Value{L(f.nFact)},      Value{L(f.nLess)},
                Value{L(f.nMore)},      Value{f.sFormula}};
            db.Execute("Insert into VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
                       "Values(?,?,?,?,?,?,?,?)",
                       vo::db::kFailOnError, values);
        }
    }
    trans.Commit();
}

// Delete and inserts share a transaction, so a failing insert, which leaves before Commit, does
// not cost the stored blocks. An empty list clears the layout's rows.
void CFormStruct::SaveTopWords() const
{
    vo::db::Transaction trans(Db());
    Db().Execute("Delete From VoFormTopWord WHERE nFlag=? AND nForm=?", vo::db::kFailOnError,
                 Key(nFlag, nForm));
    for (const CTopWordItem& t : m_topWords) {
        const std::array<Value, 7> values{Value{L(nFlag)},   Value{L(nForm)},   Value{L(t.nCol1)},
                                          Value{L(t.nRow1)}, Value{L(t.nCol2)}, Value{L(t.nRow2)},
                                          Value{t.sWords}};
        Db().Execute(
            "Insert into VoFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(?,?,?,?,?,?,?)",
            vo::db::kFailOnError, values);
    }
    trans.Commit();
}

void CFormStruct::SaveHeadNotes() const
{
    vo::db::Transaction trans(Db());
    Db().Execute("Delete From VoFormHeadNote WHERE nFlag=? AND nForm=?", vo::db::kFailOnError,
                 Key(nFlag, nForm));
    for (const CHeadNoteItem& h : m_headNotes) {
        const std::array<Value, 9> values{Value{L(nFlag)},       Value{L(nForm)},        Value{L(h.bIsTail)},
                                          Value{L(h.nRow)},      Value{L(h.nColPecent)}, Value{L(h.bIsUse)},
                                          Value{L(h.bIsSystem)}, Value{h.sNote},         Value{h.sWords}};
        Db().Execute(
            "Insert into VoFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords) "
            "Values(?,?,?,?,?,?,?,?,?)",
            vo::db::kFailOnError, values);
    }
    trans.Commit();
}

// The three part saves open transactions of their own inside this one, so Transaction has to allow
// nesting. The list row must be deleted here because InsertListRow does not replace it.
void CFormStruct::SaveAll() const
{
    vo::db::Transaction trans(Db());
    Db().Execute("Delete From VoFormList WHERE nFlag=? And nForm=?", vo::db::kFailOnError, Key(nFlag, nForm));
    InsertListRow();
    SaveFormulas();
    SaveTopWords();
    SaveHeadNotes();
    trans.Commit();
}

// Rows are stored from 0, and gaps count: foot fields on rows 0 and 2 give 3, although row 1 is
// empty.
int CFormStruct::GetHeadFootRowCount(bool foot, bool all) const
{
    int rows = 0;
    for (const CHeadNoteItem& h : m_headNotes)
        if ((h.bIsTail != 0) == foot && (all || h.bIsUse))
            rows = std::max(rows, h.nRow + 1);
    return rows;
}

// With no layout stored for the flag, this object is saved as number 0 with whatever columns,
// blocks and fields it holds in memory. Otherwise just nForm changes here, and the other members
// need a read afterwards, as OpenCurrent does. If layouts 2 and 4 are both open and 2 is returned
// first, 2 stays open and 4 is closed. If none is open, number 0 is chosen.
void CFormStruct::SelectOpenForm()
{
    vo::db::Database& db = Db();
    const Value flag[] = {Value{L(nFlag)}};
    // Count(*) without grouping yields a row even for an empty table, so the value is read without
    // an IsEOF check.
    if (db.Query("SELECT Count(*) FROM VoFormList WHERE nFlag=?", flag).GetLong(0) == 0) {
        nForm = 0;
        nOpen = 1;
        m_nMarker = 0;
        SaveAll();
        return;
    }
    std::vector<int> open;
    for (auto rs = db.Query("SELECT nForm FROM VoFormList WHERE nFlag=? AND nOpen = 1", flag); !rs.IsEOF();
         rs.MoveNext())
        open.push_back(static_cast<int>(rs.GetLong(0)));
    vo::db::Transaction trans(db);
    if (open.empty()) {
        nForm = 0;
        db.Execute("Update VoFormList Set nOpen = 1 WHERE nFlag=? AND nForm=0", vo::db::kFailOnError, flag);
    } else {
        nForm = open.front();
        if (open.size() > 1)
            db.Execute("Update VoFormList Set nOpen = 0 WHERE nFlag=? AND nForm<>?", vo::db::kFailOnError,
                       Key(nFlag, nForm));
    }
    trans.Commit();
}

int CFormStruct::OpenCurrent()
{
    SelectOpenForm();
    return ReadListRow();
}

// Does no renumbering of its own, so use RenumberAfterDelete where the numbers must stay without
// gaps.
void CFormStruct::DeleteForm(int flag, int form, vo::db::Database& db)
{
    vo::db::Transaction trans(db);
    CStructFile::DeleteLayout(db, flag, form);
    trans.Commit();
}

// The layout goes first, which frees its number for the next one. Deleting 2 of 0 to 4 turns 3
// into 2 and 4 into 3 in each layout table the database has. The member nForm is not adjusted, so
// a caller whose own layout moved has to set it.
void CFormStruct::RenumberAfterDelete(int form)
{
    vo::db::Database& db = Db();
    vo::db::Transaction trans(db);
    CStructFile::DeleteLayout(db, nFlag, form);
    for (const LayoutTable& t : kLayoutTables) {
        if (!db.TableExists(t.table))
            continue;
        // Table and column names cannot be bound as parameters, so they are joined into the
        // statement from the constant table list; the values are bound.
        const std::string table = t.table;
        const std::string flagCol = t.flagColumn;
        const std::string formCol = t.formColumn;
        if (!t.formIsText) {
            db.Execute("Update " + table + " Set " + formCol + "=" + formCol + "-1 Where " + flagCol +
                           "=? And " + formCol + ">?",
                       vo::db::kFailOnError, Key(nFlag, form));
            continue;
        }
        // Settings keep the number as a "%d" text: move each later key down,
        // lowest first, so a key never lands on one that has yet to move.
        std::vector<std::pair<long long, std::string>> later;
        const Value flag[] = {Value{L(nFlag)}};
        for (auto rs =
                 db.Query("Select Distinct " + formCol + " From " + table + " Where " + flagCol + "=?", flag);
             !rs.IsEOF(); rs.MoveNext()) {
            const std::string key = rs.GetText(0);
            // Keys that do not parse as a number, or are not above the deleted one, stay as they
            // are.
            if (const auto n = vo::text::ParseLong(key); n && *n > form)
                later.emplace_back(*n, key);
        }
        // Sorts by number, since as text "10" would come before "9". After deleting 8, "9" becomes
        // "8" first and then "10" becomes "9".
        std::sort(later.begin(), later.end());
        // The update looks for the key text exactly as it was read, and moves all rows of the flag
        // that share it.
        for (const auto& [n, key] : later) {
            const Value values[] = {Value{vo::text::FormatLong(n - 1)}, Value{L(nFlag)}, Value{key}};
            db.Execute("Update " + table + " Set " + formCol + "=? Where " + flagCol + "=? And " + formCol +
                           "=?",
                       vo::db::kFailOnError, values);
        }
    }
    trans.Commit();
}

bool CFormStruct::CopyForm(vo::db::Database& from, int flag, int form, vo::db::Database& to, int target)
{
    if (!CStructFile::HasLayout(from, flag, form))
        return false;
    // Copying a layout onto itself must end here, because the delete below would remove the source
    // before it is read.
    if (&from == &to && form == target)
        return true;
    vo::db::Transaction trans(to);
    CStructFile::DeleteLayout(to, flag, target);
    CStructFile::CopyLayout(from, flag, form, to, target);
    trans.Commit();
    return true;
}

// "Amount/NUMBER/RIGHT/12/0/A/B" gives total 1, kind 2, scale 0 and the formula "A/B". A part that
// is empty or absent keeps the default of CColumnSpec, so a text of just "Amount" is a fixed,
// left-aligned MDBSTRING column.
CColumnSpec CFormStruct::ParseColumnSpec(const CFormulaItem& item)
{
    CColumnSpec spec;
    const std::string& text = item.sFormula;
    std::size_t at = 0;
    for (int part = 1; part <= 6 && at <= text.size(); ++part) {
        // The sixth part runs to the end of the text, so a formula may contain slashes.
        std::size_t end = part == 6 ? std::string::npos : text.find('/', at);
        const std::string value = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!value.empty()) {
            switch (part) {
            case 1:
                spec.sCaption = value;
                break;
            case 2:
                spec.sType = value;
                break;
            case 3:
                spec.sAlign = value;
                break;
            case 4:
                // A single digit is the kind alone and leaves the total at its default.
                if (value.size() == 2)
                    spec.nTotal = Digit(value[0]);
                spec.nKind = Digit(value.back());
                break;
            case 5:
                spec.nScale = static_cast<int>(vo::text::LeadingLong(value));
                break;
            default:
                spec.sFormula = value;
                break;
            }
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    // The default total is 1, so it has to be cleared for columns that hold no numbers.
    if (!IsNumberType(spec.sType))
        spec.nTotal = 0;
    return spec;
}

// Caption, type and alignment must contain no slash, and the total must be one digit, or
// ParseColumnSpec would split the text differently. An empty type is written as STRING, and a kind
// outside 0 to 2 as 0.
void CFormStruct::FormatColumnSpec(const CColumnSpec& spec, CFormulaItem& item)
{
    const std::string type = spec.sType.empty() ? "STRING" : spec.sType;
    const std::string align = spec.sAlign.empty() ? "LEFT" : spec.sAlign;
    const int kind = spec.nKind >= 0 && spec.nKind <= 2 ? spec.nKind : 0;
    const int total = IsNumberType(type) ? spec.nTotal : 0;
    item.sFormula = spec.sCaption + "/" + type + "/" + align + "/" + std::to_string(total) +
                    std::to_string(kind) + "/" + std::to_string(spec.nScale) + "/" + spec.sFormula;
    // Integer division drops the id and keeps the hundreds that mark a shown column: 123 becomes
    // 100.
    if (kind != 0)
        item.nType = item.nType / 100 * 100;
}

// Without a slash find returns npos, and the whole text is the caption.
std::string CFormStruct::CaptionOf(const CFormulaItem& item)
{
    return item.sFormula.substr(0, item.sFormula.find('/'));
}
