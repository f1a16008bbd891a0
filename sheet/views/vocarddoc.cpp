/*
 * Card documents turn off saving as text and hand the kind's settings key, title height and
 * caption to whichever CCardLayout the caller passes in.
 */
#include "sheet/views/vocarddoc.h"

#include "platform/fw/commandtarget.h"

CVoCardDoc::CVoCardDoc()
{
    // A card is no table: there is nothing to save as text.
    AddUpdate(kCmdSaveAsText, [](vo::fw::CommandState& state) { state.Enable(false); });
    AddCommand(kCmdSaveAsText, [] {});
}

CVoCardDoc::~CVoCardDoc() = default;

int CVoCardDoc::CardSettingsKey(int cardKind) const
{
    return CCardPrintSetup::SettingsKey(cardKind, m_nTemplate);
}

void CVoCardDoc::LoadCardSettings(CCardLayout& layout, int cardKind)
{
    layout.LoadSettings(CardSettingsKey(cardKind), GetTitleHeight(cardKind), GetCardCaption(cardKind));
}

void CVoCardDoc::LayOutCard(CCardLayout& layout, int cardKind)
{
    // The label's present caption is passed back in, so a loaded caption isn't replaced by the
    // default.
    layout.m_title.InitLabel(GetTitleHeight(cardKind), layout.m_title.m_sCaption);
    layout.ComputeScale();
}
