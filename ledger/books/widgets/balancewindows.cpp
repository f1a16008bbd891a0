/*
 * Hands the balance and search documents the functions that open their dialogs and wait popup,
 * then builds templates that pair each document class with its view. The documents reach the
 * widgets through these installed functions, so installation has to come before a document asks
 * for its dialog; building the templates does it first.
 */
#include "ledger/books/widgets/balancewindows.h"

#include "ledger/books/bookwait.h"
#include "ledger/books/fendodoc.h"
#include "ledger/ledgermodule.h"
#include "ledger/books/widgets/bookquerydlg.h"
#include "ledger/books/widgets/booksearchdlg.h"
#include "ledger/books/widgets/fendoview.h"
#include "ledger/books/widgets/zwfashengeview.h"
#include "ledger/books/widgets/zwsubtprnview.h"
#include "ledger/books/zwfashengedoc.h"
#include "ledger/books/zwsubtprndoc.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formtemplate.h"
#include "sheet/widgets/sheetwindows.h"
#include "ui/widgets/waitpopup.h"

namespace {

// Icons of the entries in the template box.
constexpr int kSearchIcon = 634;
constexpr int kBalanceIcon = 630;
constexpr int kDirectoryIcon = 608;

} // namespace

void InstallBalanceWindows()
{
    InstallSheetWindows();
    CZwFaShengEDoc::SetQueryDialog([](CBookQuery& query) { return CBookQueryDlg::Run(query); });
    CFendoDoc::SetSearchDialog([](CBookSearch& search) { return CBookSearchDlg::Run(search); });
    // The popup travels as a shared pointer to void, so the taker needs no widget type; the
    // pointer still carries CWaitPopup's deleter, and dropping the last copy destroys the popup.
    CBookWait::SetMaker([] { return std::static_pointer_cast<void>(std::make_shared<CWaitPopup>()); });
}

std::vector<std::unique_ptr<CVoDocTemplate>> MakeBalanceTemplates()
{
    InstallBalanceWindows();
    std::vector<std::unique_ptr<CVoDocTemplate>> templates;
    templates.push_back(MakeFormTemplate<CFendoDoc, CFendoView>(zw::kMenuResource, CFendoDoc::kTemplate, 1));
    // back() is the template pushed just before, so each entry must be added before the next push.
    templates.back()->AddEntry(0, "分类账记录搜索", "搜索分类账记录", 1, "0107", kSearchIcon);
    templates.push_back(
        MakeFormTemplate<CZwFaShengEDoc, CZwFaShengEView>(zw::kMenuResource, CZwFaShengEDoc::kTemplate, 0));
    templates.back()->AddEntry(0, "账簿余额及发生额表", "账簿余额及发生额表", 1, "0106", kBalanceIcon);
    templates.push_back(MakeFormTemplate<CZwSubtPrnDoc, CZwSubtPrnView>(zw::kMenuResource, CZwSubtPrnDoc::kTemplate, 1));
    templates.back()->AddEntry(0, "账户表", "浏览或打印账户表", 1, "0109", kDirectoryIcon);
    return templates;
}
