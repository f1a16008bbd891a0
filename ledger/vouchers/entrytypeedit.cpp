/*
 * Checks and stores an entry type, turns types into clipboard rows and back, and tests vouchers
 * against types and types against one another. CEntryTypeEdit is filled by Load() and written by
 * Store(), which cleans the texts in place before judging them. Pasting puts codes and lists
 * through the same two checks before the insert. The voucher check walks the twelve months and
 * leaves the verdict on a voucher to CFlxzRec::IsBrokenBy().
 */
#include "ledger/vouchers/entrytypeedit.h"

#include "admin/rootapp.h"
#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"

namespace {

const char* const kForbiddenSymbol = "×";
const char* const kFetchSymbol = "√";

const char* Symbol(int use)
{
    return use == CFlxzRec::kForbidden ? kForbiddenSymbol : use == CFlxzRec::kFetch ? kFetchSymbol : "";
}

// The reverse of Symbol(). Empty or unknown text becomes kUnspecified, so a usage text that ends
// early still gives a rule.
int RuleOfSymbol(const std::string& symbol)
{
    return symbol == kForbiddenSymbol ? CFlxzRec::kForbidden
           : symbol == kFetchSymbol   ? CFlxzRec::kFetch
                                      : CFlxzRec::kUnspecified;
}

// The first character of the text at pos (UTF-8), and pos moved past it.
std::string NextCharacter(const std::string& text, std::size_t& pos)
{
    if (pos >= text.size())
        return {};
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The lead byte tells the length of the character. "×√" is 2 + 3 bytes: the first call returns
    // bytes 0 to 1 and sets pos to 2, the second returns bytes 2 to 4 and sets pos to 5.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::string c = text.substr(pos, n);
    // Advancing by what substr really returned keeps pos within the text when the last character
    // is cut short.
    pos += c.size();
    return c;
}

// Blanks, tabs and line breaks typed into a name or a list carry no meaning.
std::string WithoutWhiteSpace(const std::string& text)
{
    return RemoveChars(text, " \n\t\r\n");
}

} // namespace

bool MayEditEntryTypes()
{
    return HasModuleRight(zw::kModuleNumber, "32");
}

std::string NormalizeFlxzCode(const std::string& text)
{
    std::string code = TrimChars(text, " ");
    // PaddedStrFromStr pads code in place, so "12" leaves here as "0012". The fixed width makes
    // the text order of codes the same as their number order.
    if (StrToInt(code) <= 0 || !PaddedStrFromStr(code, 4, false))
        return {};
    return code;
}

bool IsAcceptableAccountList(const std::string& list)
{
    // This has to come before front() and back() below, which are undefined on an empty string.
    if (list.empty())
        return false;
    // "1001;1002-1" passes. "1001;;1002" has an empty pattern and is refused, and "1002-01" is
    // refused for its "-0".
    for (const char* bad : {";;", ";-", "-;", "--", "-0"})
        if (list.find(bad) != std::string::npos)
            return false;
    for (const char end : {list.front(), list.back()})
        if (end == ';' || end == '-')
            return false;
    return true;
}

std::string FlxzUsageText(int use0, int use1)
{
    return std::string(Symbol(use0)) + Symbol(use1);
}

void ParseFlxzUsage(const std::string& text, int& use0, int& use1)
{
    std::size_t pos = 0;
    use0 = RuleOfSymbol(NextCharacter(text, pos));
    use1 = RuleOfSymbol(NextCharacter(text, pos));
}

// The order of these five texts is shared with FlxzFromRowTexts() and with the steps of 5 in
// PasteEntryTypes(); a new column has to be added in all three.
std::vector<std::string> FlxzRowTexts(const CFlxzRec& type)
{
    return {type.KNO, FlxzUsageText(type.Use0, type.Use1), type.NA, type.KNOJ, type.KNOD};
}

CFlxzRec FlxzFromRowTexts(const std::vector<std::string>& texts)
{
    CFlxzRec type;
    // A row with too few texts gives empty fields instead of reading past the end.
    const auto text = [&](std::size_t i) { return i < texts.size() ? texts[i] : std::string(); };
    type.KNO = text(0);
    ParseFlxzUsage(text(1), type.Use0, type.Use1);
    type.NA = text(2);
    type.KNOJ = text(3);
    type.KNOD = text(4);
    return type;
}

std::string FlxzClipboardText(const CFlxzArray& types)
{
    std::string text;
    for (const CFlxzRec& type : types)
        for (const std::string& column : FlxzRowTexts(type))
            text += column + "\n";
    return text;
}

std::vector<std::string> PasteEntryTypes(vo::db::Database& db, const std::string& text)
{
    std::vector<std::string> added;
    // Every text ends with a line feed, so an empty piece follows the last one. Two rows make 10
    // line feeds and 11 pieces, and (11 - 1) / 5 = 2 rows; row 1 then takes pieces 5 to 9.
    const int pieces = CountFields(text, '\n', 0);
    if (!MayEditEntryTypes() || pieces < 6 || (pieces - 1) % 5 != 0)
        return added;
    vo::db::Transaction tx(db);
    for (int k = 0; k < (pieces - 1) / 5; ++k) {
        std::vector<std::string> texts;
        for (int i = 0; i < 5; ++i)
            texts.push_back(GetDelimitedField(text, 5 * k + i, '\n', 0));
        CFlxzRec type = FlxzFromRowTexts(texts);
        // Keys from the clipboard are taken only as a code and lists could be typed.
        type.KNO = NormalizeFlxzCode(type.KNO);
        if (type.KNO.empty() || !IsAcceptableAccountList(type.KNOJ) || !IsAcceptableAccountList(type.KNOD))
            continue;
        // Loaded only to learn whether the code is taken. The lookup uses the normalized code,
        // since "12" would not find a stored "0012".
        CFlxzRec existing;
        if (existing.Load(type.KNO, db))
            type.KNO = NextFlxzCode(db);
        if (type.Insert(db))
            added.push_back(type.KNO);
    }
    tx.Commit();
    return added;
}

std::string CEntryTypeEdit::BadListText(bool debit)
{
    return std::string(debit ? "借" : "贷") + "方科目不合适！";
}

CEntryTypeEdit::CEntryTypeEdit(vo::db::Database& db, bool adding, std::string code, const CFlxzRec& proposal)
    : m_db(db), m_record(proposal), m_strOldCode(std::move(code)), m_bAdding(adding)
{
}

void CEntryTypeEdit::Load()
{
    // A change reads the row afresh. The record is cleared first, so when the row is gone only the
    // code is shown, and Update() will refuse to store it.
    if (m_bAdding)
        m_record.KNO = NextFlxzCode(m_db);
    else if (m_record.Clear(); !m_record.Load(m_strOldCode, m_db))
        m_record.KNO = m_strOldCode;
    code = m_record.KNO;
    name = m_record.NA;
    debitList = m_record.KNOJ;
    creditList = m_record.KNOD;
    use0 = m_record.Use0;
    use1 = m_record.Use1;
}

CEntryTypeEdit::Result CEntryTypeEdit::Store()
{
    if (!MayEditEntryTypes())
        return Result::NoRight;
    const std::string stored = NormalizeFlxzCode(code);
    if (stored.empty())
        return Result::BadCode;
    // The cleaned texts go back into the public fields, so they stay cleaned even when a later
    // check fails.
    code = stored;
    name = WithoutWhiteSpace(name);
    if (name.empty())
        return Result::NoName;
    debitList = WithoutWhiteSpace(debitList);
    creditList = WithoutWhiteSpace(creditList);
    if (!IsAcceptableAccountList(debitList))
        return Result::BadDebit;
    // An unchosen item is -1 and fails here. The first rule must be forbidden or fetch, while the
    // second may also be unspecified.
    if (use0 < CFlxzRec::kForbidden || use0 > CFlxzRec::kFetch)
        return Result::BadUse0;
    if (!IsAcceptableAccountList(creditList))
        return Result::BadCredit;
    if (use1 < CFlxzRec::kForbidden || use1 > CFlxzRec::kUnspecified)
        return Result::BadUse1;
    CFlxzRec record;
    record.KNO = code;
    record.NA = name;
    record.KNOJ = debitList;
    record.KNOD = creditList;
    record.Use0 = use0;
    record.Use1 = use1;
    // A change goes by the code given to the constructor, not by the typed one. Taken also covers
    // a row deleted meanwhile; Insert() or Update() has by then shown its own message.
    if (!(m_bAdding ? record.Insert(m_db) : record.Update(m_strOldCode, m_db)))
        return Result::Taken;
    m_record = record;
    return Result::Stored;
}

FlxzCheckResult CheckVouchersAgainstTypes(vo::db::Database& db, const CFlxzArray& types,
                                          const FlxzBreachQuestion& goOn)
{
    bool correct = true;
    const CVoucherLineArray noLines;
    for (int m = 1; m <= 12; ++m) {
        const std::string month = IntToPaddedStr(m, 2);
        CVoucherHeadArray heads;
        ReadVoucherHeads(db, "TT=?", {month}, heads);
        // The lines of a month are read in one go and looked up by voucher number, which spares a
        // query for each voucher.
        const auto linesOf = ReadVoucherLinesOfMonth(db, month);
        for (const CVoucherHead& head : heads) {
            const auto found = linesOf.find(head.CER);
            // A voucher without lines is tested with an empty array. MatchLines() finds no entry
            // in it, so it breaks no type.
            const CVoucherLineArray& lines = found == linesOf.end() ? noLines : found->second;
            for (const CFlxzRec& type : types) {
                if (!type.IsBrokenBy(lines))
                    continue;
                correct = false;
                // The question comes once for each broken type, so a voucher that breaks two types
                // asks twice. The breach is recorded before asking, and an answer of no gives
                // Stopped at once.
                if (!goOn(head, type))
                    return FlxzCheckResult::Stopped;
            }
        }
    }
    return correct ? FlxzCheckResult::Correct : FlxzCheckResult::Incorrect;
}

std::string FlxzBreachText(const CVoucherHead& voucher, const CFlxzRec& type)
{
    return "凭证" + voucher.TT + "_" + voucher.CER + "不符合：\n(" + type.KNO + ")" + type.NA +
           "\n对分录的限制！\n\t继续检测吗？";
}

std::string FlxzCheckDoneText(FlxzCheckResult result)
{
    return result == FlxzCheckResult::Correct ? "检测完毕，结果正确！" : "检测完毕，结果不正确！";
}

// CheckFlxzOverlap() answers true when nothing overlaps. The two indexes point at a pair only
// after false, so they are used only below that return.
bool CheckFlxzUniqueness(const CFlxzArray& types, std::string& message)
{
    int first = 0, second = 0;
    if (CheckFlxzOverlap(types, first, second)) {
        message = "检测完毕，符合唯一性！";
        return true;
    }
    const CFlxzRec& a = types[static_cast<std::size_t>(first)];
    const CFlxzRec& b = types[static_cast<std::size_t>(second)];
    message = "(" + a.KNO + ")" + a.NA + "\n  和\n(" + b.KNO + ")" + b.NA + "\n存在交叉部份！";
    return false;
}
