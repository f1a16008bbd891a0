/*
 * Ties the sub-ledger's books to their windows: it gives the document classes the functions that
 * run their opening dialogs, makes templates that pair a document with a view, and opens the
 * detail book straight from codes. Both functions that prepare a template install the dialogs
 * first, so its documents find them in place.
 */
#include "subledger/books/widgets/ykbookwindows.h"

#include "ledger/books/widgets/balancewindows.h"
#include "ledger/ledgermodule.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formtemplate.h"
#include "subledger/books/widgets/ykbookopendlg.h"
#include "subledger/books/widgets/ykbookview.h"
#include "subledger/books/widgets/ykfseopendlg.h"
#include "subledger/books/widgets/ykfseview.h"
#include "subledger/books/ykbookdoc.h"
#include "subledger/books/ykfsedoc.h"
#include "subledger/books/widgets/ykrptopendlg.h"
#include "subledger/books/widgets/ykrptview.h"
#include "subledger/books/ykrptdoc.h"
#include "subledger/widgets/yktype.h"

namespace {

constexpr int kBookIcon = 633;
constexpr int kTableIcon = 630;

} // namespace

void InstallYkBookWindows()
{
    InstallBalanceWindows();
    // These are set on the classes, not on one document. The lambdas capture nothing, so a
    // repeated call just sets the same functions again.
    CYkBookDoc::SetOpenDialog([](CYkBookQuery& query) { return CYkBookOpenDlg::Run(query); });
    CYkFseDoc::SetOpenDialog([](CYkFseDoc& doc) { return CYkFseOpenDlg::Run(doc); });
    CYkRptDoc::SetOpenDialog([](vo::db::Database& db, CYkRptParams& p) { return CYkRptOpenDlg::Run(db, p); });
}

bool OpenYkDetailBook(const CStrArray& codes)
{
    CYkType* module = GetYkType();
    if (!module)
        return false;
    // A template without entries is passed over, since front() needs one. The first match decides:
    // if it yields no document the result is false, without a further search.
    for (CVoDocTemplate* t : module->Templates())
        if (t->GetTemplateNumber() == CYkBookDoc::kTemplate && !t->m_entries.empty())
            return t->OpenEntryWithParams(t->m_entries.front(), codes, true) != nullptr;
    return false;
}

void AdaptYkBalanceTemplate(CVoDocTemplate& balance)
{
    InstallYkBookWindows();
    // Just the two factories are exchanged here. The casts give each lambda the base class pointer
    // as its return type.
    balance.SetDocumentFactory([] { return static_cast<vo::fw::Document*>(new CYkFseDoc); });
    balance.SetViewFactory([] { return static_cast<vo::fw::View*>(new CYkFseView); });
}

std::unique_ptr<CVoDocTemplate> MakeYkBookTemplate(int number)
{
    InstallYkBookWindows();
    if (number == CYkBookDoc::kTemplate) {
        auto made = MakeFormTemplate<CYkBookDoc, CYkBookView>(zw::kMenuResource, number, 0);
        made->AddEntry(0, "项目、单位明细账", "项目、单位明细账", 1, "0101", kBookIcon);
        return made;
    }
    if (number == CYkRptDoc::kTemplate) {
        auto made = MakeFormTemplate<CYkRptDoc, CYkRptView>(zw::kMenuResource, number, 0);
        made->AddEntry(0, "项目、单位明细表", "项目、单位明细表", 1, "0106", kTableIcon);
        return made;
    }
    return nullptr;
}
