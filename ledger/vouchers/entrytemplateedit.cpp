/*
 * Proposes, checks and stores one entry template or one template line, and deletes or pastes
 * several at once. An edit object goes through Load(), which fills the public fields from the
 * record, then Store(), which tests the right, validates the texts, writes through entrytemplate.h
 * and logs. Load() has to come first, since it sets the old number by which a change finds its
 * row. The bulk functions test the same right, work inside one transaction and log after the
 * commit.
 */
#include "ledger/vouchers/entrytemplateedit.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "ledger/ledgermodule.h"
#include "platform/db/database.h"

#include <algorithm>

namespace {

// The log's operation 分录模板 of the ledger.
constexpr int kTemplateOperation = 3;

void Log(const std::string& note)
{
    CLogEntry(zw::kModuleNumber, kTemplateOperation, note);
}

// Caps the proposal at three digits. With 999 in use the next number is 1000, so 999 is proposed
// and Store() answers Taken until the user types a free number.
std::string Proposed(int next)
{
    return std::to_string(std::min(next, 999));
}

// A number that names a template or line: a whole number above 0.
bool IsPositiveNumber(const std::string& text)
{
    // "007" passes because of the 7; "000" holds nothing but zeros and is refused. This test also
    // has to precede std::stoll, which throws on text without a number.
    return IsTemplateNumber(text) && text.find_first_not_of("0 ") != std::string::npos;
}

long TemplateCount(vo::db::Database& db)
{
    return QueryLong(&db, "Select Count(*) From AutDir");
}

// Counts the lines of one template. Text that is no number gives 0 and never reaches std::stoll,
// as only the chosen branch of the conditional is evaluated.
long EntryCount(vo::db::Database& db, const std::string& number)
{
    return IsTemplateNumber(number) ? QueryLong(&db, "Select Count(*) From AutCer Where N=?",
                                                {static_cast<long long>(std::stoll(number))})
                                    : 0;
}

} // namespace

bool MayEditEntryTemplates()
{
    return HasModuleRight(zw::kModuleNumber, "22");
}

CTemplateEdit::CTemplateEdit(vo::db::Database& db, const CAutDirRec& record, bool adding)
    : m_db(db), m_record(record), m_bAdding(adding)
{
}

void CTemplateEdit::Load()
{
    // Kept apart from the editable number, so that Store() can still find the row after the user
    // has typed another one.
    m_strOldNumber = m_record.N;
    number = m_bAdding ? Proposed(NextTemplateNumber(m_db)) : m_record.N;
    name = m_record.NA;
    flag = m_record.bz;
}

CTemplateEdit::Result CTemplateEdit::Store()
{
    if (!MayEditEntryTemplates())
        return Result::NoRight;
    // The number is typed in digits; a template numbered 0 cannot be told from none.
    if (!IsPositiveNumber(number))
        return Result::NoNumber;
    // CAutDirRec::Load() reports a missing template by an empty name, so a template stored without
    // one could not be told from an absent one.
    if (name.empty())
        return Result::NoName;
    CAutDirRec record;
    // Going through an integer drops leading zeros: "007" is stored as "7", so one number has one
    // spelling.
    record.N = std::to_string(std::stoll(number));
    record.NA = name;
    record.bz = flag >= 0 && flag <= 9 ? flag : 0;
    // A refusal leaves m_record and the typed texts as they are, so the user can correct the
    // number and store again.
    const bool done = m_bAdding ? InsertTemplate(record, m_db) : UpdateTemplate(m_strOldNumber, record, m_db);
    if (!done)
        return Result::Taken;
    m_record = record;
    number = record.N;
    flag = record.bz;
    Log(std::string(m_bAdding ? "增加" : "修改") + "凭证分录模板");
    return Result::Stored;
}

CTemplateEntryEdit::CTemplateEntryEdit(vo::db::Database& db, std::string templateNumber,
                                       const CAutCerRec& record, bool adding)
    : m_db(db), m_strTemplate(std::move(templateNumber)), m_record(record), m_bAdding(adding)
{
}

void CTemplateEntryEdit::Load()
{
    m_strOldLine = m_record.RN;
    lineNumber = m_bAdding ? Proposed(NextTemplateEntryNumber(m_strTemplate, m_db)) : m_record.RN;
    summary = m_record.MRY;
    account = m_record.KNO;
    amountFormula = m_record.FML;
    quantityFormula = m_record.FMLNU;
    // Any stored direction other than -1 is shown as debit, and any choice other than 1 as all
    // sub-accounts.
    debit = m_record.F != -1;
    subChoice = m_record.nSubChoice == 1 ? 1 : 0;
}

CTemplateEntryEdit::Result CTemplateEntryEdit::Store()
{
    if (!MayEditEntryTemplates())
        return Result::NoRight;
    // The checks run in this order and the first failure is the one answered. The quantity formula
    // is not among them, so it may stay empty.
    if (!IsPositiveNumber(lineNumber))
        return Result::NoLineNumber;
    if (summary.empty())
        return Result::NoSummary;
    if (account.empty())
        return Result::NoAccount;
    if (amountFormula.empty())
        return Result::NoFormula;
    CAutCerRec record;
    record.RN = std::to_string(std::stoll(lineNumber));
    record.MRY = summary;
    record.KNO = account;
    // Direction and choice stay separate here; StoredF() joins them. A credit line with choice 1
    // gives (1 + 1) * -1 = -2.
    record.F = debit ? 1 : -1;
    record.nSubChoice = subChoice == 1 ? 1 : 0;
    record.FML = amountFormula;
    record.FMLNU = quantityFormula;
    const bool done = m_bAdding ? InsertTemplateEntry(m_strTemplate, record, m_db)
                                : UpdateTemplateEntry(m_strTemplate, m_strOldLine, record, m_db);
    if (!done)
        return Result::Taken;
    m_record = record;
    lineNumber = record.RN;
    Log(std::string(m_bAdding ? "增加" : "修改") + "凭证分录模板记录");
    return Result::Stored;
}

void DeleteTemplates(vo::db::Database& db, const std::vector<std::string>& numbers)
{
    if (!MayEditEntryTemplates() || numbers.empty())
        return;
    std::string note = "删除分录模板：";
    vo::db::Transaction tx(db);
    for (const std::string& n : numbers) {
        // The head is read before the delete because the log note needs its name, which is gone
        // afterwards. A number without a template is skipped.
        CAutDirRec head;
        if (head.Load(n, db).empty())
            continue;
        DeleteTemplate(n, db);
        note += head.NA + " ";
    }
    tx.Commit();
    Log(note);
}

void PasteTemplates(vo::db::Database& db, vo::db::Database& source, const std::string& sourceName,
                    const std::vector<std::string>& numbers)
{
    if (!MayEditEntryTemplates())
        return;
    vo::db::Transaction tx(db);
    // CopyTemplate() itself passes over numbers taken in the target, so one clash does not stop
    // the rest of the paste.
    for (const std::string& n : numbers)
        if (IsPositiveNumber(n))
            CopyTemplate(n, db, source);
    tx.Commit();
    if (TemplateCount(db) > 0)
        Log("从" + sourceName + "粘贴凭证分录模板");
}

void DeleteTemplateEntries(vo::db::Database& db, const std::string& number,
                           const std::vector<std::string>& lineNumbers)
{
    if (!MayEditEntryTemplates() || lineNumbers.empty())
        return;
    vo::db::Transaction tx(db);
    for (const std::string& line : lineNumbers)
        DeleteTemplateEntry(number, line, db);
    tx.Commit();
    if (EntryCount(db, number) > 0)
        Log("删除凭证分录模板记录");
}

void PasteTemplateEntries(vo::db::Database& db, const std::string& number, vo::db::Database& source,
                          const std::string& sourceName, const std::string& sourceNumber,
                          const std::vector<std::string>& lineNumbers)
{
    CAutDirRec target;
    // The target must exist before lines are copied, or they would belong to no template. The
    // empty name from Load() covers both a missing template and a number that is none.
    if (!MayEditEntryTemplates() || !IsPositiveNumber(sourceNumber) || target.Load(number, db).empty())
        return;
    vo::db::Transaction tx(db);
    for (const std::string& line : lineNumbers)
        if (IsPositiveNumber(line))
            CopyTemplateEntry(number, db, sourceNumber, line, source);
    tx.Commit();
    if (EntryCount(db, number) > 0)
        Log("从" + sourceName + "粘贴凭证分录模板记录");
}
