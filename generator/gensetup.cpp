/*
 * Carries out the generator's set-up steps on two databases, the ledger and the linked file.
 * SaveDataSource records in each where the other lies, and SaveKindInUse replaces a single
 * settings row. CheckLinkRow writes nothing: it tests the account against the ledger and the keys
 * against the linked file, and stops at the first field that fails.
 */
#include "generator/gensetup.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "generator/linkedfile.h"
#include "ledger/ledgermodule.h"
#include "platform/fw/message.h"

#include <filesystem>

using vo::db::Database;
using vo::db::Value;

namespace {

void Error(const QString& text)
{
    vo::fw::ShowMessage(text, vo::fw::msg::Ok | vo::fw::msg::IconError);
}


} // namespace

int SaveDataSource(CVoucherGenerator& generator, int dataSet, const std::string& typed)
{
    if (dataSet < 0 || dataSet >= static_cast<int>(generator.m_dataSets.size()))
        return 0;
    Database& ledger = *generator.Ledger();
    CGenDataSet& set = generator.m_dataSets[static_cast<std::size_t>(dataSet)];
    // OpenDataFile receives the index and not the path, so the typed path has to stand in the data
    // set before the call.
    set.filePath = typed;
    std::unique_ptr<Database> linked;
    // The file is opened for writing because its own SysCsTab row is replaced further down.
    if (typed.empty() || !generator.OpenDataFile(dataSet, &linked, vo::db::OpenMode::ReadWrite)) {
        Error(QStringLiteral("数据文件“%1”描述不正确！").arg(QString::fromStdString(typed)));
        return 0;
    }
    {
        // Delete and insert share a transaction, so the data set is not left without its row if
        // the insert fails. The block ends the ledger's transaction before the linked file's
        // begins; the two files are not committed as one.
        vo::db::Transaction tx(ledger);
        ledger.Execute(
            "Delete From SysCsTab Where Cs=? And CsN=?", vo::db::kFailOnError,
            std::vector<Value>{static_cast<long long>(gen::kCsDataFile), static_cast<long long>(dataSet)});
        ledger.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError,
                       std::vector<Value>{static_cast<long long>(gen::kCsDataFile),
                                          static_cast<long long>(dataSet), set.name, typed});
        tx.Commit();
    }
    const std::filesystem::path ledgerPath(ledger.Path());
    std::string extension = ledgerPath.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    const std::string pattern = gen::FolderOf(ledger.Path()) + "/*." + extension;
    vo::db::Transaction tx(*linked);
    linked->Execute("Delete From SysCsTab Where Cs=0 And CsN=0");
    linked->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套',?)", vo::db::kFailOnError,
                    std::vector<Value>{pattern});
    tx.Commit();
    return 1;
}

bool SaveKindInUse(CVoucherGenerator& generator, int kind)
{
    // An unchanged kind leaves both the table and the log untouched.
    if (kind == generator.ReadKindInUse())
        return false;
    Database& ledger = *generator.Ledger();
    vo::db::Transaction tx(ledger);
    ledger.Execute("Delete From SysCsTab Where Cs=? And CsN=1", vo::db::kFailOnError,
                   std::vector<Value>{static_cast<long long>(gen::kCsKindInUse)});
    // No kind in use is stored as the absence of the row, so for a negative number the delete
    // above is the whole change.
    if (kind >= 0)
        ledger.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,1,'在使用凭证生成器索引',?)",
                       vo::db::kFailOnError,
                       std::vector<Value>{static_cast<long long>(gen::kCsKindInUse), std::to_string(kind)});
    tx.Commit();
    CLogEntry(zw::kModuleNumber, gen::kLogKindInUse, "");
    return true;
}

int CheckLinkRow(CVoucherGenerator& generator, int dataSet, int linkType, const CGenLinkRow& row,
                 Database* linked)
{
    // An index out of range returns 1 like a bad account, but without a message.
    if (dataSet < 0 || dataSet >= static_cast<int>(generator.m_dataSets.size()))
        return 1;
    const auto& types = generator.m_dataSets[static_cast<std::size_t>(dataSet)].linkTypes;
    if (linkType < 0 || linkType >= static_cast<int>(types.size()))
        return 1;
    const CGenLinkType& type = types[static_cast<std::size_t>(linkType)];
    const std::string account = row.empty() ? std::string() : row[0];
    if (account.empty()) {
        Error(QStringLiteral("会计科目不能为空！"));
        return 1;
    }
    // One lowest-level account, free or marked for this link type.
    const long n = QueryLong(
        generator.Ledger(), "Select Count(*) From Subt Where (KNO=? Or Left(KNO,?)=?) And (Op='0' Or Op=?)",
        {account, CharacterCount(account) + 1, account + "-", std::string(1, static_cast<char>(type.mark))});
    // The count takes in the account and all that lies below it, within the Op condition. If 1001
    // and 1001-01 both match, n is 2 and 1001 is refused as not lowest-level; an unknown account
    // gives 0.
    if (n != 1) {
        Error(QStringLiteral("符合条件的会计科目不存在！"));
        return 1;
    }
    // The account occupies row[0], so key k is found at row[k + 1]. A key that is empty or beyond
    // the end of a short row is accepted unchecked, since an empty key matches every value of its
    // field.
    for (std::size_t k = 0; k < type.keyCaptions.size(); ++k) {
        const std::string value = k + 1 < row.size() ? row[k + 1] : std::string();
        if (value.empty())
            continue;
        // Without a linked database a filled key cannot be looked up and counts as not found.
        if (!linked || !generator.KeyExists(dataSet, linkType, static_cast<int>(k), value, *linked)) {
            Error(QStringLiteral("符合条件的对应科目不存在！"));
            // A fault in the second key, k = 1, returns 3.
            return 2 + static_cast<int>(k);
        }
    }
    return 0;
}

void InstallGeneratorRights()
{
    zw::AddExtraRight("0701", "存货存放仓库目录");
    zw::AddExtraRight("0702", "存货目录");
    zw::AddExtraRight("0801", "往来单位目录");
}
