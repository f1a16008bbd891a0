#include "generator/widgets/inventorydirdlg.h"
#include "generator/widgets/dlgtext.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "generator/chsubt.h"
#include "generator/warehouse.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

using gen::dlg::Q;
using gen::dlg::S;

constexpr int kItemLogIndex = 1; // operation code 701


bool LoadItem(vo::db::Database* db, const std::string& code, CChSubt& row)
{
    row.Kno() = code;
    return !code.empty() && row.Select(db, 0, 0) > 0;
}

} // namespace

CInventoryDirDlg::CInventoryDirDlg(vo::db::Database* linked, int mode, const QString& code, QWidget* parent)
    : CCodeListDlg(917, 1000, linked, mode, parent)
{
    setWindowTitle(QStringLiteral("存货目录..."));
    m_strCode = code.endsWith('-') ? code.chopped(1) : code;
    m_bEditRight = HasModuleRight(gen::kInventoryModule, "02");
}

void CInventoryDirDlg::InitColumns()
{
    List().SetColumns({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("类别"),
                       QStringLiteral("参考成本"), QStringLiteral("税率％")},
                      {100, 180, 60, 80, 60});
}

void CInventoryDirDlg::FillList()
{
    List().clear();
    const std::string parent = S(m_strCode);
    // The children of the parent: its level is read from the codes themselves.
    std::vector<vo::db::Value> v;
    std::string sql = "Select Trim(KNO),RTrim(NA),ISGOODS,BEN,TAXRATE From CH";
    if (!parent.empty()) {
        sql += " Where KNO Like ?";
        v.emplace_back(CVoData::LikeLiteral(parent) + "-*");
    }
    try {
        for (auto rs = m_pDatabase->Query(sql + " Order By ISGOODS,KNO", v); !rs.IsEOF(); rs.MoveNext()) {
            if (CVoData::ParentOf(rs.GetText(0)) != parent)
                continue;
            const bool item = !rs.IsNull(2) && RightTrimmed(rs.GetText(2)) != "0";
            List().InsertRow({Q(rs.GetText(0)), Q(rs.IsNull(1) ? std::string() : rs.GetText(1)),
                              item ? QStringLiteral("存货") : QStringLiteral("类组"),
                              Q(RemoveChars(FormatNumber(rs.IsNull(3) ? 0 : rs.GetDouble(3), 0, 0, 4), ",")),
                              Q(RemoveChars(FormatNumber(rs.IsNull(4) ? 0 : rs.GetDouble(4), 0, 0, 2), ","))},
                             item ? 1 : 0);
        }
    } catch (const vo::db::DbError& e) {
        vo::fw::ShowMessage(Q(e.UserMessage()), vo::fw::msg::Ok | vo::fw::msg::IconError);
    }
}

bool CInventoryDirDlg::CodeExists(const QString& code)
{
    CChSubt row;
    return LoadItem(m_pDatabase, S(code), row);
}

bool CInventoryDirDlg::IsCodeReferenced(const QString& code)
{
    CChSubt row;
    row.Kno() = S(code);
    return row.IsReferenced(m_pDatabase);
}

bool CInventoryDirDlg::IsLowestCode(const QString& code)
{
    CChSubt row;
    return LoadItem(m_pDatabase, S(code), row) && RightTrimmed(row.IsGoods()) == "1";
}

bool CInventoryDirDlg::CanDrillDown(const QString& code)
{
    CChSubt row;
    return code.size() < 13 && LoadItem(m_pDatabase, S(code), row) && RightTrimmed(row.IsGoods()) == "0";
}

bool CInventoryDirDlg::EditCode(QString& code, bool bNew)
{
    if (!m_bEditRight)
        return false;
    const std::string parent = S(m_strCode);
    CChSubt old;
    if (!bNew && !LoadItem(m_pDatabase, S(code), old))
        return false;
    const std::string own = bNew ? std::string() : S(code).substr(parent.empty() ? 0 : parent.size() + 1);

    QDialog dlg(this);
    dlg.setWindowTitle(bNew ? QStringLiteral("新增存货") : QStringLiteral("修改存货"));
    auto* form = new QFormLayout(&dlg);
    auto* ownEdit = new QLineEdit(Q(own), &dlg);
    ownEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,6}")), ownEdit));
    auto* nameEdit = new QLineEdit(Q(RightTrimmed(old.Na())), &dlg);
    nameEdit->setMaxLength(50);
    auto* goods = new QLineEdit(bNew ? QStringLiteral("1") : Q(RightTrimmed(old.IsGoods())), &dlg);
    goods->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[01]")), goods));
    auto* ben = new QLineEdit(QString::number(old.Ben()), &dlg);
    ben->setValidator(new QDoubleValidator(0, 1e12, 4, ben));
    auto* tax = new QLineEdit(QString::number(old.TaxRate()), &dlg);
    tax->setValidator(new QDoubleValidator(0, 100, 2, tax));
    form->addRow(QStringLiteral("代码："), ownEdit);
    form->addRow(QStringLiteral("名称："), nameEdit);
    form->addRow(QStringLiteral("存货(1)/类组(0)："), goods);
    form->addRow(QStringLiteral("参考成本："), ben);
    form->addRow(QStringLiteral("税率％："), tax);
    auto* box = new QDialogButtonBox(&dlg);
    box->addButton(QStringLiteral("&S.确认"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&X.取消"), QDialogButtonBox::RejectRole);
    form->addRow(box);
    std::string stored;
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, &dlg, [&] {
        try {
            const std::string part = S(ownEdit->text());
            if (part.empty() || S(nameEdit->text()).empty() || (parent.size() + 1 + part.size()) > 14) {
                vo::fw::ShowMessage(QStringLiteral("代码或名称不正确！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
                return;
            }
            // The level a user writes is a number without leading zeros.
            const std::string full = (parent.empty() ? "" : parent + "-") + std::to_string(std::stoi(part));
            CChSubt row(old);
            row.Kno() = full;
            row.Na() = S(nameEdit->text());
            row.IsGoods() = S(goods->text()) == "0" ? "0" : "1";
            row.Ben() = ben->text().toDouble();
            row.TaxRate() = tax->text().toDouble();
            row.m_Longs[0] = CVoData::CountLevels(full);
            if (bNew) {
                if (!row.InsertRecord(m_pDatabase, true))
                    return;
            } else {
                if (full != RightTrimmed(old.Kno()) && !row.RenameCode(m_pDatabase, old, true))
                    return;
                vo::db::Transaction tx(*m_pDatabase);
                m_pDatabase->Execute("Update CH Set NA=?,ISGOODS=?,BEN=?,TAXRATE=? Where KNO=?", vo::db::kFailOnError,
                                     std::vector<vo::db::Value>{row.Na(), row.IsGoods(), row.Ben(), row.TaxRate(),
                                                                full});
                if (row.IsGoods() == "0" && row.TaxRate() != old.TaxRate())
                    row.UpdateGroupTaxRate(m_pDatabase);
                tx.Commit();
            }
            CLogEntry(gen::kInventoryModule, kItemLogIndex,
                      bNew ? "增加：" + full : "修改：" + RightTrimmed(old.Kno()) + "->" + full);
            stored = full;
            dlg.accept();
        } catch (const vo::db::DbError& e) {
            vo::fw::ShowMessage(Q(e.UserMessage()), vo::fw::msg::Ok | vo::fw::msg::IconError);
        }
    });
    if (dlg.exec() != QDialog::Accepted)
        return false;
    code = Q(stored);
    return true;
}

bool CInventoryDirDlg::CanDeleteCode(const QString& code)
{
    if (!m_bEditRight)
        return false;
    CChSubt row;
    if (!LoadItem(m_pDatabase, S(code), row))
        return false;
    std::string message;
    if (row.CanDelete(m_pDatabase, message) > 0)
        return true;
    vo::fw::ShowMessage(Q(message), vo::fw::msg::Ok);
    return false;
}

void CInventoryDirDlg::DeleteCode(const QString& code)
{
    CChSubt row;
    if (!LoadItem(m_pDatabase, S(code), row))
        return;
    if (row.DeleteRecord(m_pDatabase, true))
        CLogEntry(gen::kInventoryModule, kItemLogIndex, "删除：" + S(code));
}
