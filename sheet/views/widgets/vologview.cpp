/*
 * Lets the log document supply each field's text by its prompt; other documents leave fields
 * unchanged.
 */
#include "sheet/views/widgets/vologview.h"

#include "sheet/vologdoc.h"

CVoLogView::CVoLogView() = default;
CVoLogView::~CVoLogView() = default;

void CVoLogView::AdjustFieldText(CHeadNoteItem& field)
{
    if (const auto* doc = dynamic_cast<const CVoLogDoc*>(Doc()))
        doc->GetLogFieldText(field.sNote, field.sWords);
}
