/*
 * Keeps the project, unit and quantity lines that lie under a voucher's entries, shows those of
 * one entry as a grid, and writes them with the voucher. m_lines holds the lines of all entries in
 * one list, m_lineInfo holds at the same index the typed texts and lookup results, and an entry's
 * lines are those that match its account and direction. SelectEntry sets the current entry and
 * which columns it shows; the line and cell methods then work on that entry by position. On
 * saving, CompleteLines checks the lines and puts their sums into the entry amounts before the
 * base class writes the voucher, and OnVoucherWritten stores the lines. StoredRowsAsRead compares
 * the database with the lines last read, which both loading and a successful save renew.
 */
#include "subledger/ykdoc.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "sheet/infolines.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

namespace {

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative char values, which
    // the bytes of non-ASCII text can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

std::string Trimmed(const std::string& text)
{
    // Only blanks are cut, not tabs or line ends; text of blanks alone gives an empty string.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsMarkedAccount(CZwSubt& account)
{
    return Lower(Trimmed(account.Op())) == "a";
}

int TypeOfMark(const std::string& mark)
{
    // A mark counts as a project type only when it is one digit after trimming: " 3 " gives 3,
    // while "", "12" and "x" give -1, which the callers read as no project in that dimension.
    const std::string t = Trimmed(mark);
    return t.size() == 1 && std::isdigit(static_cast<unsigned char>(t[0])) ? t[0] - '0' : -1;
}

std::string& CodeOf(CYkPmRecord& line, int dimension)
{
    // Dimensions 0 and 1 are the project codes, any other is the unit. The result refers into the
    // record, so assigning to it changes the line.
    return dimension < 2 ? line.KNOS[dimension] : line.DW;
}

// Mode 1 of the project lookup: the code and its descendants; a lowest-level
// subject is the only one it finds.
long CountPrg(vo::db::Database& db, const std::string& code, std::string* name)
{
    CYkKm km;
    km.KNO = code;
    const long found = km.SelectPrg(db, 1);
    // A subject with descendants still hands back its name although its count is not 1, so a
    // caller must judge validity by the count and not by the name.
    if (name)
        *name = found > 0 ? km.NA : std::string();
    return found;
}

} // namespace

CYkDoc::CYkDoc() = default;
CYkDoc::~CYkDoc() = default;

// ---- the document ---------------------------------------------------------------

void CYkDoc::OnInit()
{
    CVozwpzDoc::OnInit();
    // Any stored text other than "0" turns the option on.
    m_bShowSummary = GetStateItem(kStateSummary) != "0";
    m_bCodeFirst = GetStateItem(kStateCodeFirst) != "0";
}

void CYkDoc::OnCloseDocument()
{
    SetStateItem(kStateSummary, m_bShowSummary ? "1" : "0");
    SetStateItem(kStateCodeFirst, m_bCodeFirst ? "1" : "0");
    CVozwpzDoc::OnCloseDocument();
}

void CYkDoc::OnNewDoc()
{
    // The entry is selected only after the lines are in place, because SelectEntry may look
    // through m_lines for a side typed without an amount.
    CVozwpzDoc::OnNewDoc();
    m_lines.clear();
    m_lineInfo.clear();
    ClearEntry();
    AddLines({CYkPmRecord()});
    SelectEntry(0);
}

void CYkDoc::LoadVoucherLines()
{
    CVozwpzDoc::LoadVoucherLines();
    if (GetRowCount() == 0)
        AppendEmptyRow();
    m_lines.clear();
    m_lineInfo.clear();
    ClearEntry();
    CYkPmArray stored;
    if (m_pDatabase)
        LoadVoucherPmLines(*m_pDatabase, m_head.TT, m_head.CER, stored);
    // Taken before the blank line is added below, so that StoredRowsAsRead compares the database
    // with what was read and not with a line that exists only on screen.
    m_storedLines = stored;
    if (stored.empty())
        stored.emplace_back();
    AddLines(stored);
    SelectEntry(0);
}

// ---- the lines -------------------------------------------------------------------

void CYkDoc::ClearEntry()
{
    // -1 stands for no project type and no row, 0 for no side yet. With all column flags off, the
    // grid is left with the amount and, if switched on, the summary.
    m_account = CZwSubt(1);
    m_sAccount.clear();
    m_bMarked = false;
    m_nTypes[0] = m_nTypes[1] = -1;
    m_nEntryRow = -1;
    m_nDirection = 0;
    m_bProject[0] = m_bProject[1] = m_bUnit = m_bQuantity = false;
}

double CYkDoc::UnitPrice(double amount, double quantity)
{
    // A quantity near zero gives price 0 instead of a division by zero. Amount and quantity of
    // opposite sign also give 0: 100 / 4 is 25, -100 / -4 is 25, but -100 / 4 is shown as 0.
    if (std::fabs(quantity) < 0.00001)
        return 0.0;
    const double price = amount / quantity;
    return price < -0.00001 ? 0.0 : price;
}

CYkDoc::LineInfo CYkDoc::MakeInfo(const CYkPmRecord& record)
{
    // Without a database the codes stay marked invalid and only the number texts are filled. The
    // price is derived here from amount and quantity, as the record supplies only those two.
    LineInfo info;
    if (m_pDatabase) {
        for (int d = 0; d < 2; ++d)
            if (!record.KNOS[d].empty())
                info.valid[d] = CountPrg(*m_pDatabase, record.KNOS[d], &info.names[d]) == 1;
        CYkDw unit;
        if (!record.DW.empty() && unit.LoadByCode(record.DW, *m_pDatabase)) {
            info.valid[2] = true;
            info.names[2] = unit.NA;
        }
    }
    info.amount = PlainNumber(record.MY, 0, 2);
    info.quantity = PlainNumber(record.NU, 0, 4);
    info.price = PlainNumber(UnitPrice(record.MY, record.NU), 0, 4);
    return info;
}

void CYkDoc::AddLines(const CYkPmArray& records)
{
    // Both lists grow together; every insertion, removal and move has to keep them the same length
    // and in the same order.
    for (const CYkPmRecord& record : records) {
        m_lines.push_back(record);
        m_lineInfo.push_back(MakeInfo(record));
    }
}

CYkPmRecord CYkDoc::EmptyLine() const
{
    CYkPmRecord line;
    // A new line carries the current entry's account and direction, and so is counted at once as
    // one of its lines.
    line.KNO = m_sAccount;
    line.F = m_nDirection;
    return line;
}

bool CYkDoc::IsSubLedgerEntry() const
{
    return m_bMarked;
}

int CYkDoc::ProjectType(int dimension) const
{
    return m_bMarked && dimension >= 0 && dimension < 2 ? m_nTypes[dimension] : -1;
}

int CYkDoc::SelectEntry(int row)
{
    // 0 means the grid lacks a needed column and the current entry is left as it was; 2 means the
    // entry was set anew, even if the row is out of range or its account unknown.
    if (FindDataColumn(kAccount) < 0 || FindDataColumn(kDebit) < 0 || FindDataColumn(kCredit) < 0)
        return 0;
    ClearEntry();
    m_nEntryRow = row;
    if (row < 0 || row >= GetRowCount())
        return 2;
    const std::string code = Trimmed(CodeCell(row, kAccount));
    if (!code.empty() && m_pDatabase) {
        m_account.Kno() = code;
        if (m_account.Select(m_pDatabase, 0, 0) == 1) {
            m_sAccount = code;
            m_bMarked = IsMarkedAccount(m_account);
            m_nTypes[0] = TypeOfMark(m_account.K0());
            m_nTypes[1] = TypeOfMark(m_account.K1());
        } else {
            m_account = CZwSubt(1);
        }
    }
    // The debit is looked at first, so a row with amounts on both sides counts as debit, the same
    // order as in GetEntryDirections and CompleteLines.
    if (std::fabs(zw::FigureValue(CodeCell(row, kDebit))) > 0.00001)
        m_nDirection = 1;
    else if (std::fabs(zw::FigureValue(CodeCell(row, kCredit))) > 0.00001)
        m_nDirection = -1;
    else if (IsSubLedgerEntry())
        // Lines typed before the amount stay with their row.
        m_nDirection = UnclaimedLineSide(m_sAccount);
    if (!IsSubLedgerEntry() || !m_pDatabase)
        return 2;
    for (int d = 0; d < 2; ++d) {
        const int type = ProjectType(d);
        if (type < 0)
            continue;
        CYkKm leaf;
        // With exactly one lowest-level subject there is nothing to choose, so the column is
        // hidden and CompleteLines fills the code in. With none at all the column still shows, and
        // saving a line with an amount is refused.
        m_bProject[d] = leaf.GetOnlyLeaf(type, *m_pDatabase) != 1;
        int quantityFlag = 0;
        std::string name;
        CYkKm::GetPrgTypeInfo(type, quantityFlag, name, *m_pDatabase);
        // One type that keeps quantities is enough to show the quantity and price columns for the
        // whole entry.
        if (quantityFlag)
            m_bQuantity = true;
    }
    if (!CZwSubt::IsFreeMark(Trimmed(m_account.Dw()))) {
        CYkDw unit;
        m_bUnit = unit.GetOnlyYkDw(*m_pDatabase) != 1;
    }
    return 2;
}

void CYkDoc::GetEntryDirections(const std::string& account, bool& debit, bool& credit, bool& none) const
{
    // All rows of the account are gathered, so more than one flag can be set, for instance when
    // one row is debit and another has no amount yet.
    debit = credit = none = false;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (Trimmed(CodeCell(row, kAccount)) != account)
            continue;
        if (std::fabs(zw::FigureValue(CodeCell(row, kDebit))) > 0.00001)
            debit = true;
        else if (std::fabs(zw::FigureValue(CodeCell(row, kCredit))) > 0.00001)
            credit = true;
        else
            none = true;
    }
}

int CYkDoc::UnclaimedLineSide(const std::string& account) const
{
    // Finds the side whose lines have content while no row of the account has an amount on that
    // side. If lines stand on both sides and only the debit has a row, the answer is -1; if
    // neither side has a row, debit wins. 0 means no such lines.
    bool debit = false, credit = false, none = false;
    GetEntryDirections(account, debit, credit, none);
    auto typedOn = [&](int side) {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const CYkPmRecord& line) {
            return line.KNO == account && line.F == side &&
                   (ToFen(line.MY) != 0 || std::fabs(line.NU) > 0.00001 || !line.KNOS[0].empty() ||
                    !line.KNOS[1].empty() || !line.DW.empty() || !line.Mry.empty());
        });
    };
    for (int side : {1, -1})
        if (!(side == 1 ? debit : credit) && typedOn(side))
            return side;
    return 0;
}

int CYkDoc::CountEntryLines() const
{
    const std::string account = m_sAccount;
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const CYkPmRecord& line) {
        return line.KNO == account && line.F == m_nDirection;
    }));
}

std::size_t CYkDoc::FindEntryLine(int n) const
{
    const std::string account = m_sAccount;
    int seen = 0;
    // n counts from 0 within the entry, while the result is an index into the whole of m_lines.
    // When the entry has no such line the result is m_lines.size(), which callers must test before
    // using it.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].KNO != account || m_lines[i].F != m_nDirection)
            continue;
        if (seen++ == n)
            return i;
    }
    return m_lines.size();
}

std::optional<long long> CYkDoc::SumEntryLines(int from, int to) const
{
    // Adds the lines from up to but not including to, in whole fen so that no rounding error
    // builds up. A line whose code in a shown column is not valid is left out; hidden columns are
    // not looked at. No value means the sum overflowed or is beyond what an entry may hold.
    long long sum = 0;
    for (int n = from; n < to; ++n) {
        const std::size_t i = FindEntryLine(n);
        if (i >= m_lines.size())
            break;
        const LineInfo& info = m_lineInfo[i];
        if ((m_bProject[0] && !info.valid[0]) || (m_bProject[1] && !info.valid[1]) || (m_bUnit && !info.valid[2]))
            continue;
        if (!CheckedAdd(sum, ToFen(m_lines[i].MY)))
            return std::nullopt;
    }
    return IsFenInBounds(sum) ? std::optional(sum) : std::nullopt;
}

void CYkDoc::InsertLinesAt(std::size_t at, int count)
{
    const CYkPmRecord empty = EmptyLine();
    at = std::min(at, m_lines.size());
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count), empty);
    m_lineInfo.insert(m_lineInfo.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count),
                      LineInfo());
}

void CYkDoc::EraseLines(std::size_t at, int count)
{
    // The index does not advance, since each removal moves the next line into the same place. The
    // lines removed are neighbours in m_lines, whichever entry they belong to.
    for (int k = 0; k < count && at < m_lines.size(); ++k) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
        m_lineInfo.erase(m_lineInfo.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void CYkDoc::AddEmptyLine()
{
    InsertLinesAt(m_lines.size(), 1);
}

void CYkDoc::AddLinesAtEnd(int n)
{
    const int count = CountEntryLines();
    if (n > 0) {
        // New lines go right behind the entry's last one, or to the end of the list when it has
        // none, so a later entry's lines keep their order.
        const std::size_t last = count > 0 ? FindEntryLine(count - 1) + 1 : m_lines.size();
        InsertLinesAt(last, n);
        return;
    }
    // A negative n removes lines from the entry's end, the position being looked up again each
    // time because the entry's lines need not be neighbours. One blank line is put back if none is
    // left, so the entry keeps a line to type in.
    for (int k = 0; k < -n && CountEntryLines() > 0; ++k)
        EraseLines(FindEntryLine(CountEntryLines() - 1), 1);
    if (CountEntryLines() == 0)
        AddEmptyLine();
}

void CYkDoc::MoveLines(int first, int last, int shift)
{
    const int count = CountEntryLines();
    if (shift == 0 || first < 0 || last < first || last >= count)
        return;
    // The entry's lines as one list, moved, then put back where they stood.
    std::vector<std::size_t> places;
    // The positions are collected first because lines of other entries may lie between them; those
    // are never touched.
    for (int n = 0; n < count; ++n)
        places.push_back(FindEntryLine(n));
    std::vector<std::pair<CYkPmRecord, LineInfo>> lines;
    for (std::size_t at : places)
        lines.emplace_back(m_lines[at], m_lineInfo[at]);
    const std::pair<CYkPmRecord, LineInfo> empty{EmptyLine(), LineInfo()};
    auto at = [&](int n) { return lines.begin() + n; };
    if (shift > 0) {
        // Moving down overwrites the lines below the block and leaves blanks above it, so the
        // count stays the same. Of lines A B C D E, moving B to C down by 1 drops D and gives A,
        // blank, B, C, E. The shift is cut to the room left below.
        const int drop = std::min(shift, count - 1 - last);
        lines.erase(at(last + 1), at(last + 1 + drop));
        lines.insert(at(first), static_cast<std::size_t>(drop), empty);
    } else {
        // Moving up is the mirror case: of A B C D E, moving B to C up by 1 drops A and gives B,
        // C, blank, D, E. The shift is cut to the lines above the block.
        const int drop = std::min(-shift, first);
        lines.erase(at(first - drop), at(first));
        lines.insert(at(last - drop + 1), static_cast<std::size_t>(drop), empty);
    }
    for (std::size_t k = 0; k < places.size(); ++k) {
        m_lines[places[k]] = lines[k].first;
        m_lineInfo[places[k]] = lines[k].second;
    }
}

void CYkDoc::SetEntryDirection(int direction)
{
    const std::string& account = m_sAccount;
    // Only lines of the account still without a side take the new one; those already debit or
    // credit stay with their entry.
    for (CYkPmRecord& line : m_lines)
        if (line.KNO == account && line.F == 0)
            line.F = direction;
    m_nDirection = direction;
}

// ---- the cell model --------------------------------------------------------------

int CYkDoc::LineLayoutNumber(bool summary, bool project0, bool project1, bool unit, bool quantity)
{
    return 10 + 4 * summary + 2 * (project0 + project1) + unit + 8 * quantity;
}

int CYkDoc::GridColumnOf(int kind) const
{
    // The flags count as 0 or 1, so each column's place is the number of shown columns before it,
    // and -1 means hidden. With summary, first project, unit and quantity shown, m is 3: summary
    // 0, project 1, unit 2, quantity 3, price 4, amount 5.
    const int s = m_bShowSummary, p1 = m_bProject[0], p2 = m_bProject[1], u = m_bUnit, q = m_bQuantity;
    const int m = s + p1 + p2 + u;
    switch (kind) {
    case kLineSummary:
        return s ? 0 : -1;
    case kLineProject0:
        return p1 ? s : -1;
    case kLineProject1:
        return p2 ? s + p1 : -1;
    case kLineUnit:
        return u ? s + p1 + p2 : -1;
    case kLineQuantity:
        return q ? m : -1;
    case kLinePrice:
        return q ? m + 1 : -1;
    case kLineAmount:
        return m + 2 * q;
    default:
        return -1;
    }
}

int CYkDoc::GridColumnCount() const
{
    // The amount is always shown and always last, so its place gives the count.
    return GridColumnOf(kLineAmount) + 1;
}

int CYkDoc::LineColumnOf(int col) const
{
    for (int kind : {kLineAmount, kLinePrice, kLineQuantity, kLineUnit, kLineProject1, kLineProject0, kLineSummary})
        if (GridColumnOf(kind) == col)
            return kind;
    return -1;
}

int CYkDoc::GetLineCell(int n, int col, const std::string& area, std::string& text, std::string& type, int& width,
                        int& decimals) const
{
    text.clear();
    if (area != "TEXT")
        return 0;
    const std::size_t i = FindEntryLine(n);
    const int kind = LineColumnOf(col);
    if (kind < 0)
        return 0;
    // A position past the entry's last line still gets type, width and decimals, with empty text,
    // so blank grid rows can be typed in.
    const CYkPmRecord* line = i < m_lines.size() ? &m_lines[i] : nullptr;
    const LineInfo* info = i < m_lines.size() ? &m_lineInfo[i] : nullptr;
    decimals = 0;
    const CYkCodeStructure& structure = GetYkCodeStructure();
    switch (kind) {
    case kLineSummary:
        type = "MDBSTRING";
        width = 40;
        if (line)
            text = line->Mry;
        break;
    case kLineProject0:
    case kLineProject1: {
        const int d = kind - kLineProject0;
        type = "STRING DIGIT";
        const int t = m_nTypes[d];
        width = t < 0 ? 1 : structure.GetCodeLengthToLevel(t, CYkCodeStructure::kLevels - 1);
        // The first character of a stored project code is its type digit, which the grid does not
        // show; SetLineCell puts it back.
        if (line && line->KNOS[d].size() > 1)
            text = line->KNOS[d].substr(1);
        break;
    }
    case kLineUnit:
        type = "STRING DIGIT";
        width = structure.UnitCodeLength();
        if (line)
            text = line->DW;
        break;
    case kLineQuantity:
        type = "NUMBER";
        width = 14;
        decimals = 4;
        if (info)
            text = info->quantity;
        break;
    case kLinePrice:
        type = "NUMBER";
        width = 14;
        decimals = 4;
        if (info)
            text = info->price;
        break;
    case kLineAmount:
        type = "NUMBER";
        width = kAmountIntDigits;
        decimals = 2;
        if (info)
            text = info->amount;
        break;
    default:
        return 0;
    }
    return 1;
}

void CYkDoc::SetLineCell(int n, int col, const std::string& area, const std::string& text)
{
    if (area != "TEXT")
        return;
    const int kind = LineColumnOf(col);
    if (kind < 0)
        return;
    // Typing below the last line creates the lines in between. The loop ends because each added
    // line belongs to the current entry and raises the count.
    while (n >= CountEntryLines())
        AddLinesAtEnd(1);
    const std::size_t i = FindEntryLine(n);
    if (i >= m_lines.size())
        return;
    CYkPmRecord& line = m_lines[i];
    LineInfo& info = m_lineInfo[i];
    switch (kind) {
    case kLineSummary:
        line.Mry = text;
        break;
    case kLineProject0:
    case kLineProject1: {
        const int d = kind - kLineProject0;
        const int t = ProjectType(d);
        // The type digit is put in front of the typed text: with type 3, "0102" is stored as
        // "30102". Empty text stays empty and does not become a bare digit. Validity and name are
        // not renewed here; CheckLineCode does that.
        line.KNOS[d] = text.empty() || t < 0 ? std::string() : std::to_string(t) + text;
        break;
    }
    case kLineUnit:
        line.DW = text;
        break;
    case kLineQuantity:
        // The text is kept as typed for display, while the record takes the rounded number.
        info.quantity = text;
        line.NU = RoundTo(StrToDouble(text), 4);
        break;
    case kLinePrice:
        // The price is kept as text only and changes neither amount nor quantity; when the line is
        // loaded again, MakeInfo derives it anew.
        info.price = text;
        break;
    case kLineAmount: {
        info.amount = text;
        line.MY = RoundTo(StrToDouble(text), 2);
        // Typing the amount is what the line is for; the line takes the
        // entry's side (its direction moves the line only when it had none).
        break;
    }
    default:
        break;
    }
}

bool CYkDoc::CheckLineCode(int n, int dimension)
{
    const std::size_t i = FindEntryLine(n);
    if (i >= m_lines.size() || !m_pDatabase)
        return false;
    LineInfo& info = m_lineInfo[i];
    const std::string& code = CodeOf(m_lines[i], dimension);
    // The old result is cleared first, so a code that is no longer found does not keep the name of
    // the earlier one.
    info.valid[dimension] = false;
    info.names[dimension].clear();
    if (dimension < 2) {
        // A code of one character is only the type digit and names no subject, so it is not looked
        // up.
        if (code.size() >= 2)
            info.valid[dimension] = CountPrg(*m_pDatabase, code, &info.names[dimension]) == 1;
    } else {
        CYkDw unit;
        if (!code.empty() && unit.LoadByCode(code, *m_pDatabase)) {
            info.valid[2] = true;
            info.names[2] = unit.NA;
        }
    }
    return info.valid[dimension];
}

// ---- saving ------------------------------------------------------------------------

int CYkDoc::CompleteLines()
{
    // Fills m_toWrite with checked copies and leaves m_lines as typed. The result is the number of
    // problems, each with its text in CInfoLines; the rows are gone through to the end, so the
    // user sees all of them at once.
    m_toWrite.clear();
    CInfoLines::Clear();
    CInfoLines::Add("文档存盘信息：");
    if (!m_pDatabase || FindDataColumn(kAccount) < 0 || FindDataColumn(kDebit) < 0 || FindDataColumn(kCredit) < 0)
        return 0;
    int problems = 0;
    std::map<std::pair<std::string, int>, int> firstRows;
    for (int row = 0; row < GetRowCount(); ++row) {
        const std::string code = Trimmed(CodeCell(row, kAccount));
        if (code.empty())
            continue;
        CZwSubt account(1);
        account.Kno() = code;
        if (account.Select(m_pDatabase, 0, 0) != 1 || !IsMarkedAccount(account))
            continue;
        int direction = 0;
        if (std::fabs(zw::FigureValue(CodeCell(row, kDebit))) > 0.00001)
            direction = 1;
        else if (std::fabs(zw::FigureValue(CodeCell(row, kCredit))) > 0.00001)
            direction = -1;
        const std::string prefix = "第" + std::to_string(row + 1) + "行：";
        if (direction == 0) {
            // Lines typed before the entry had a side go with the entry's first side.
            const bool typed = std::any_of(m_lines.begin(), m_lines.end(), [&](const CYkPmRecord& line) {
                return line.KNO == code && line.F == 0 && std::fabs(line.MY) >= 0.001;
            });
            // A row without a side is a problem only if sideless lines of its account hold an
            // amount; otherwise the row is passed over.
            if (typed) {
                CInfoLines::Add(prefix + "分项目、单位核算行没有借贷方向");
                ++problems;
            }
            continue;
        }
        // Rows of the same account and side share their lines: the first
        // carries them all.
        const int amountCode = direction > 0 ? kDebit : kCredit;
        // If rows 2 and 5 both debit the same account, row 2 receives the sum of all the lines and
        // the debit of row 5 is emptied; otherwise the voucher would count the amount twice.
        if (firstRows.count({code, direction})) {
            SetCodeCell(row, amountCode, "");
            continue;
        }
        firstRows[{code, direction}] = row;
        const int types[2] = {TypeOfMark(account.K0()), TypeOfMark(account.K1())};
        std::string only[3];
        int counts[3] = {0, 0, 0};
        for (int d = 0; d < 2; ++d) {
            if (types[d] < 0)
                continue;
            CYkKm leaf;
            // The count decides the check below: 0 means nothing is defined, 1 means the only code
            // is filled in, and more means the typed code is looked up.
            counts[d] = leaf.GetOnlyLeaf(types[d], *m_pDatabase);
            only[d] = leaf.KNO;
        }
        const bool withUnit = !CZwSubt::IsFreeMark(Trimmed(account.Dw()));
        if (withUnit) {
            CYkDw unit;
            counts[2] = unit.GetOnlyYkDw(*m_pDatabase);
            only[2] = unit.KNO;
        }
        long long sum = 0;
        bool refused = false;
        int lineNumber = 0;
        for (const CYkPmRecord& typed : m_lines) {
            if (typed.KNO != code || typed.F != direction)
                continue;
            // Counted before lines without an amount are skipped, so the number in a message
            // matches the line's place in the grid, starting from 1.
            ++lineNumber;
            // A line whose amount is practically zero is not written, even if it has codes or a
            // quantity.
            if (std::fabs(typed.MY) < 0.001)
                continue;
            CYkPmRecord line = typed;
            std::string why;
            for (int d = 0; d < 3 && why.empty(); ++d) {
                std::string& value = CodeOf(line, d);
                const bool kept = d < 2 ? types[d] >= 0 : withUnit;
                if (!kept) {
                    // A code left from a dimension the account does not keep is removed from the
                    // copy that is written.
                    value.clear();
                    continue;
                }
                if (counts[d] == 1) {
                    value = only[d];
                    continue;
                }
                if (counts[d] == 0) {
                    why = d < 2 ? "未定义项目科目" : "未定义单位或部门";
                    continue;
                }
                if (d < 2) {
                    // The first character must be the account's own type digit, so an existing
                    // lowest-level subject of another type is refused too. The message leaves the
                    // digit out, as the grid does; the min keeps substr in range for an empty
                    // code.
                    if (value.empty() || value[0] != static_cast<char>('0' + types[d]) ||
                        CountPrg(*m_pDatabase, value, nullptr) != 1)
                        why = "项目科目代码“" + value.substr(std::min<std::size_t>(1, value.size())) +
                              "”不存在或不是最低级项目";
                } else {
                    CYkDw unit;
                    if (value.empty() || !unit.LoadByCode(value, *m_pDatabase))
                        why = "单位或部门代码“" + value + "”不存在";
                }
            }
            if (!why.empty()) {
                CInfoLines::Add(prefix + "第" + std::to_string(lineNumber) + "条明细：" + why);
                ++problems;
                continue;
            }
            // A line without its own summary takes the one of the entry's row.
            if (Trimmed(line.Mry).empty())
                line.Mry = CodeCell(row, kSummary);
            // Rounded before it is added, so the entry's sum equals the sum of the amounts as
            // written.
            line.MY = RoundTo(line.MY, 2);
            line.NU = RoundTo(line.NU, 4);
            if (!CheckedAdd(sum, ToFen(line.MY)))
                refused = true;
            m_toWrite.push_back(std::move(line));
        }
        // The entry takes its lines' sum: one no entry can carry refuses the save.
        if (refused || !IsFenInBounds(sum)) {
            CInfoLines::Add(prefix + kSumOutOfBounds);
            ++problems;
        } else {
            // The sum replaces whatever amount was typed in the entry, so the voucher and its
            // lines agree.
            SetCodeCell(row, amountCode, FenPlainText(sum, 0));
        }
    }
    return problems;
}

int CYkDoc::SaveData(int saveAs)
{
    UpdateReadOnly();
    // A read-only document goes straight to the base class, so neither its lines nor its entry
    // amounts are completed.
    if (ReadOnly())
        return CVozwpzDoc::SaveData(saveAs);
    const int problems = CompleteLines();
    if (problems > 0) {
        RefuseLineProblems(problems);
        // Nothing of a refused save may remain for a later write.
        m_toWrite.clear();
        return 0;
    }
    m_savedLines.clear();
    const int saved = CVozwpzDoc::SaveData(saveAs);
    m_toWrite.clear();
    // The comparison copy changes only when the save succeeded; after a failure the database still
    // holds the earlier lines, and the next check must expect those.
    if (saved)
        m_storedLines = std::move(m_savedLines);
    m_savedLines.clear();
    return saved;
}

bool CYkDoc::OnVoucherWritten(vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray& lines)
{
    // An entry's lines are those of its account and direction; an entry the
    // voucher lost (no amount left) takes its lines with it.
    std::map<std::pair<std::string, int>, bool> entries;
    for (const CVoucherLine& line : lines)
        entries[{line.KNO, line.F}] = true;
    CYkPmArray kept;
    for (CYkPmRecord line : m_toWrite) {
        // The entries are taken from the voucher lines handed in, not from the grid, so a line is
        // kept only if its account and side were among them.
        if (!entries.count({line.KNO, line.F}))
            continue;
        // The identifying fields come from the head handed in, so the lines carry its number even
        // if they were read from another voucher.
        line.T = head.T;
        line.TT = head.TT;
        line.Cer = head.CER;
        line.Opno = head.OPP;
        line.LY = head.LY;
        line.bz = head.bz;
        line.Mk = 0;
        kept.push_back(std::move(line));
    }
    SavePmLines(db, 0, kept);
    // What the next save must still find stored, read as the store wrote it.
    LoadVoucherPmLines(db, head.TT, head.CER, m_savedLines);
    return true;
}

bool CYkDoc::StoredRowsAsRead(vo::db::Database& db, const CVoucherKey& key)
{
    // The stale copy's lines would replace another window's change of them.
    CYkPmArray now;
    // Both sides of the comparison come from LoadVoucherPmLines, so they are read alike; a line
    // added, removed or changed since then makes the result false.
    LoadVoucherPmLines(db, key.TT, key.CER, now);
    return now == m_storedLines;
}
