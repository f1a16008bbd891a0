/*
 * Carries the class dialog's edits and the class list's batches to the functions that change
 * CerCls, and turns their answers into results and texts. For a single class, Load fills the
 * public code and name, the caller edits them, and Store checks, writes and logs. Deleting and
 * pasting handle several codes inside one outer transaction and return the codes that went
 * through. Log entries are written after the database work is done, so a refused change leaves
 * none.
 */
#include "ledger/vouchers/voucherclassedit.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/voucherclass.h"
#include "platform/db/database.h"

namespace {

// The log's operation 凭证分类设置 of the ledger.
constexpr int kClassOperation = 2;

long Count(vo::db::Database& db, const char* table)
{
    return QueryLong(&db, std::string("Select Count(*) From ") + table);
}

void Log(const std::string& note)
{
    CLogEntry(zw::kModuleNumber, kClassOperation, note);
}

} // namespace

CVoucherClassEdit::CVoucherClassEdit(vo::db::Database& db, const CCodeName& pair, bool adding)
    : m_db(db), m_pair(pair), m_bAdding(adding)
{
}

void CVoucherClassEdit::Load()
{
    code = m_bAdding ? std::string() : m_pair.code;
    name = m_pair.name;
    // Store finds the row by this code, since the public code may be edited meanwhile. It is set
    // here alone, so Load must run before Store when a class is changed, and again after a rename
    // before the next Store.
    m_strOldCode = m_pair.code;
    m_nLength = AllowedVoucherClassLength(m_db, m_bAdding);
}

std::string CVoucherClassEdit::BadLengthText() const
{
    return "类别字应为" + std::to_string(m_nLength) + "个字符，请重输!";
}

CVoucherClassEdit::Result CVoucherClassEdit::Store()
{
    if (code.empty())
        return Result::NoCode;
    if (name.empty())
        return Result::NoName;
    // Worked out again because classes or vouchers may have been added since Load.
    m_nLength = AllowedVoucherClassLength(m_db, m_bAdding);
    const long classes = Count(m_db, "CerCls");
    // While the set is free (no voucher, no other class) one letter will do too.
    const bool fixed =
        classes > 1 || (classes == 1 && m_bAdding) || (!m_bAdding && Count(m_db, "CerDir") > 0);
    // While the set is free m_nLength is 2, and comparing without this condition would turn away a
    // one-letter code.
    if (fixed && code.size() != static_cast<std::size_t>(m_nLength))
        return Result::BadLength;
    const CCodeName pair{code, name};
    const bool done =
        m_bAdding ? InsertVoucherClass(m_db, pair) : UpdateVoucherClass(m_db, m_strOldCode, pair);
    // Both functions answer a plain false, so each of their refusals is reported as Taken,
    // whatever its cause.
    if (!done)
        return Result::Taken;
    m_pair = pair;
    Log(std::string(m_bAdding ? "增加" : "修改") + "凭证类别：" + name + "(" + code + ")");
    return Result::Stored;
}

bool VoucherClassesLocked(vo::db::Database& db)
{
    return Count(db, "CerCls") == 0 && Count(db, "CerDir") >= 1;
}

std::string VoucherClassInUseText(const std::string& code)
{
    return "类别字“" + code + "”已存在记账凭证，不能删除！";
}

CVoucherClassDeletion DeleteVoucherClasses(vo::db::Database& db, const std::vector<std::string>& codes)
{
    CVoucherClassDeletion result;
    vo::db::Transaction tx(db);
    // A class in use ends its own inner transaction without a commit, and the loop goes on with
    // the next code.
    for (const std::string& c : codes)
        (DeleteVoucherClass(db, c) ? result.deleted : result.inUse).push_back(c);
    tx.Commit();
    if (!result.deleted.empty()) {
        std::string note = "删除凭证类别：";
        for (const std::string& c : result.deleted)
            note += c + " ";
        Log(note);
    }
    return result;
}

std::string VoucherClassPasteRefusal(vo::db::Database& db, const std::vector<std::string>& codes)
{
    const int length = VoucherClassLength(db);
    // A file without classes takes either length. Only the first code is measured here; a later
    // one of another length is left to InsertVoucherClass.
    if (codes.empty() || length == 0 || codes.front().size() == static_cast<std::size_t>(length))
        return {};
    return "类别字长度不相等，不能粘贴！";
}

std::vector<std::string> PasteVoucherClasses(vo::db::Database& db, vo::db::Database& source,
                                             const std::string& sourceName,
                                             const std::vector<std::string>& codes)
{
    std::vector<std::string> added;
    vo::db::Transaction tx(db);
    for (const std::string& c : codes) {
        if (!IsVoucherClassCode(c))
            continue;
        // Each insert sees the ones before it: once "A" has gone into an empty file the length is
        // 1, and "BC" is skipped.
        if (InsertVoucherClass(db, {c, VoucherClassName(source, c)}))
            added.push_back(c);
    }
    tx.Commit();
    if (!added.empty()) {
        std::string note = "从" + sourceName + "粘贴凭证类别：";
        for (const std::string& c : added)
            note += c + " ";
        Log(note);
    }
    return added;
}
