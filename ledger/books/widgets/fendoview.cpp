/*
 * Shows the rows found by a book record search and opens the voucher behind the current one. The
 * commands set up in the constructor work on the current cell (m_nRow, m_sArea), and OnOpenVoucher
 * asks IsCommandEnabled again before it reads the voucher key. SearchDoc gives null for a document
 * of another class, and the methods that use it test for that first.
 */
#include "ledger/books/widgets/fendoview.h"

#include "admin/rootapp.h"
#include "ledger/books/fendodoc.h"
#include "ledger/books/widgets/bookviewkit.h"
#include "platform/fw/commands.h"
#include "sheet/formdatatype.h"

namespace {

namespace cmd = vo::fw::cmd;

} // namespace

CFendoView::CFendoView()
{
    AddCommand(kCmdVoucher, [this] { OnOpenVoucher(); });
    AddUpdate(kCmdVoucher, [this](vo::fw::CommandState& state) { OnUpdateFind(state); });
    AddCommand(kCmdRefresh, [this] { bookview::Guarded([this] { OnReload(); }); });
    // Back gets no handler here, so it is kept disabled both in this updater and in
    // IsCommandEnabled.
    AddUpdate(kCmdBack, [](vo::fw::CommandState& state) { state.Enable(false); });
}

CFendoView::~CFendoView() = default;

CFendoDoc* CFendoView::SearchDoc() const
{
    return dynamic_cast<CFendoDoc*>(Doc());
}

void CFendoView::AdjustFieldText(CHeadNoteItem& field)
{
    if (const CFendoDoc* doc = SearchDoc(); doc && field.sNote == "条件")
        field.sWords = doc->m_sCaption;
}

void CFendoView::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, cmd::EditCut, {{kCmdVoucher, "查凭证"}, {}});
    InsertContextItems(popup, cmd::EditSelectAll, {{kCmdRefresh, "刷新"}});
}

bool CFendoView::IsCommandEnabled(int id)
{
    const CFendoDoc* doc = SearchDoc();
    if (!doc)
        return false;
    if (id == kCmdVoucher)
        return m_sArea == "TEXT" && !doc->VoucherKeyOf(m_nRow).empty();
    if (id == kCmdBack)
        return false;
    return CForthView::IsCommandEnabled(id);
}

bool CFendoView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CFendoDoc* doc = SearchDoc();
    // FindDataColumn gives a negative index for a column that is not shown. False leaves the cell
    // to the normal drawing.
    if (!doc || area != "TEXT" || col != doc->FindDataColumn(CFendoDoc::ColCode) ||
        doc->FindDataColumn(CFendoDoc::ColName) >= 0)
        return false;
    DrawCellAt(row, col, dc, doc->CodeCellText(row), doc->m_aligns.GetAt(doc->LayoutColumn(col)), area, 0);
    return true;
}

void CFendoView::OnOpenVoucher()
{
    CFendoDoc* doc = SearchDoc();
    if (!doc || !IsCommandEnabled(kCmdVoucher))
        return;
    std::string key;
    // A failed read and a row without a voucher both end here, before the module is looked up.
    if (!bookview::Guarded([&] { key = doc->VoucherKeyOf(m_nRow); }) || key.empty())
        return;
    // The voucher window is the module's template 100, which opens the voucher of the key.
    auto* module = dynamic_cast<CFormDataType*>(FindModuleType(doc->m_nModule));
    if (!module)
        return;
    module->OpenEntryWithParam(CFendoDoc::kVoucherTemplate, 0, key);
    bookview::HideInfoBox();
}
