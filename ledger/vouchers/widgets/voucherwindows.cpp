/*
 * Connects the voucher document and its view with the windows they need. The classes are
 * registered under the names by which MakeVoucherTemplate refers to them, so the strings in both
 * places must stay alike. The directory and the account picker are handed over as functions, so
 * that document and view can call them through a plain signature.
 */
#include "ledger/vouchers/widgets/voucherwindows.h"

#include "ledger/ledgermodule.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/vouchers/widgets/voucherdirdlg.h"
#include "ledger/vouchers/widgets/vozwpzview.h"
#include "platform/fw/classregistry.h"
#include "platform/fw/resources.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "sheet/widgets/sheetwindows.h"

namespace {

// Entry 0 of template 100.
constexpr int kVoucherIcon = 636;

void InstallKeys()
{
    vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    // Keys already there are left alone, so a second call does not set them again.
    if (const auto* keys = resources.Accelerators(zw::kMenuResource); keys && !keys->empty())
        return;
    // Begins with the standard keys, because the table is set as a whole.
    std::vector<vo::fw::Accelerator> keys = CFormChildFrm::StandardAccelerators();
    keys.push_back({QKeySequence(Qt::Key_F2), CVozwpzView::kCmdNumberOrAccount});
    keys.push_back({QKeySequence(Qt::CTRL | Qt::Key_F2), CVozwpzView::kCmdLargestNumber});
    keys.push_back({QKeySequence(Qt::Key_F11), CVozwpzView::kCmdToggleReview});
    keys.push_back({QKeySequence(Qt::CTRL | Qt::Key_PageUp), CVozwpzView::kCmdPrevious});
    keys.push_back({QKeySequence(Qt::CTRL | Qt::Key_PageDown), CVozwpzView::kCmdNext});
    resources.SetAccelerators(zw::kMenuResource, keys);
}

} // namespace

void InstallVoucherWindows()
{
    InstallSheetWindows();
    vo::fw::ClassRegistry<vo::fw::Document>::Instance().Add<CVozwpzDoc>(QStringLiteral("CVozwpzDoc"));
    vo::fw::ClassRegistry<vo::fw::View>::Instance().Add<CVozwpzView>(QStringLiteral("CVozwpzView"));
    InstallKeys();
    CVozwpzDoc::SetDirectoryDialog(
        [](CVozwpzDoc& document, bool& browse) { return CVoucherDirDlg::Run(document, browse); });
    // code goes in as the account to start from and is overwritten only after a choice: the picker
    // works on a copy, so cancelling leaves code as it was.
    CVozwpzView::SetAccountPicker([](vo::db::Database& db, std::string& code, QWidget* parent) {
        QString chosen = QString::fromStdString(code);
        if (!CAccountBrowserDlg::PickAccount(1, db, CAccountBrowserDlg::PickLowest, chosen, parent))
            return false;
        code = chosen.toStdString();
        return true;
    });
}

std::unique_ptr<CVoDocTemplate> MakeVoucherTemplate()
{
    auto vouchers = std::make_unique<CVoDocTemplate>(zw::kMenuResource, QStringLiteral("CVozwpzDoc"),
                                                     QStringLiteral("CFormChildFrm"),
                                                     QStringLiteral("CVozwpzView"), CVozwpzDoc::kTemplate, 0);
    vouchers->AddEntry(0, "记账凭证", "记账凭证", 0, "0114", kVoucherIcon);
    return vouchers;
}
