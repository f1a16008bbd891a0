#pragma once

// What the two card views share: laying the card out in the window, loading
// its settings once, the card page setup and the print preparation (the
// application's printer gets the card's paper upright and the card's
// orientation, a margin the printer cannot print is named while printing
// goes on, the card is scaled to the printer and the job is one page).
// Database failures are shown here; the window stays as it was.

namespace vo::fw {
struct PrintInfo;
class ScrollView;
} // namespace vo::fw
class CCardLayout;
class CVoCardDoc;

// The card kind's title band and scales; the view scrolls over the card's screen area.
void LayOutCardWindow(vo::fw::ScrollView& view, CVoCardDoc* doc, CCardLayout* layout, int cardKind);
// The card kind's print settings into the layout.
void LoadCardWindowSettings(CVoCardDoc* doc, CCardLayout* layout, int cardKind);
// The card page setup; true when it was confirmed.
bool RunCardPageSetup(CCardLayout* layout);
// False (after "未安装打印机！") when no printer can be had.
bool PrepareCardPrint(CCardLayout& layout, vo::fw::PrintInfo& info);
