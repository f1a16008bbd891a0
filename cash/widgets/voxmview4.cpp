/*
 * Shows a statement computed by its document: head and foot fields come from the document's
 * FieldText before the base class is asked, the body gets no total row, and the added reload
 * command shows a database error instead of letting it escape.
 */
#include "cash/widgets/voxmview4.h"

#include "cash/voxmdoc4.h"
#include "platform/db/value.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "ui/widgets/uienv.h"

namespace {
constexpr int kSelectAll = 57642;
constexpr int kCmdNextDay = 43013;
} // namespace

CVoxmView4::CVoxmView4()
{
    AddCommand(kCmdReload, [this] {
        try {
            OnReload();
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(nullptr, e);
        }
    });
}

CVoxmDoc4* CVoxmView4::StatementDoc() const
{
    return dynamic_cast<CVoxmDoc4*>(GetDocument());
}

void CVoxmView4::InitLayout()
{
    m_nBodyFootRows = 0;
    CForthView::InitLayout();
}

void CVoxmView4::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    std::string text;
    if (const CVoxmDoc4* doc = StatementDoc(); doc && doc->FieldText(field.sNote, text))
        field.sWords = text;
    else
        CForthView::ResolveSystemField(dc, field);
}

void CVoxmView4::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, kSelectAll, {{kCmdReload, "刷新"}});
}

bool CVoxmView4::IsCommandEnabled(int id)
{
    // Does not ask CForthView: each id except 43013 counts as enabled.
    return id != kCmdNextDay;
}
