// The report commands of the grid view: the format bar's boxes and buttons,
// fonts, lines, alignments, number formats, rows and columns, sizes, edit
// parts, print order, variables, the runs (calculation, audit, summation),
// passwords, the calculator, page setup and the panes of a split window.

#include "reports/grid/widgets/vobbview.h"

#include "platform/fw/commands.h"
#include "platform/fw/fontrecord.h"
#include "platform/fw/widgets/application.h"
#include "reports/document/bbcalc.h"
#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/widgets/bbdialogs.h"
#include "reports/document/widgets/bbrundlgs.h"
#include "reports/grid/bbcommands.h"
#include "reports/grid/bbformchecks.h"
#include "reports/grid/widgets/bbformatdlgs.h"
#include "reports/grid/widgets/vobbchildfrm.h"
#include "sheet/views/formgrid.h"
#include "sheet/views/pagesetupvalues.h"
#include "ui/widgets/calculatordlg.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/variabletabledlg.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QPointer>
#include <QScrollBar>

#include <set>

namespace {

namespace cmd = vo::fw::cmd;

// Plain numbers without blanks, because SyncFormatBar looks up a font height with findText, which
// wants the exact text. A height of 13 is not in the list, gives -1 and leaves the size box
// without a choice.
const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18",
                              "20", "22", "24", "26", "28", "36", "48", "72"};
// The order counts here, not the wording: OnZoomBox hands the chosen position to BbSetZoom, and
// BbZoomItem turns the sheet's factor back into a position.
const char* const kZooms[] = {" 25%", " 50%", " 75%", "100%", "125%", "150%", "175%", "200%"};

// Once a dialog of the sheet is gone the keys (Ctrl+S, Ctrl+F4) go to the
// sheet again without a click, whether or not the desktop brings its window
// back to the front.
class FocusBack {
public:
    explicit FocusBack(QWidget* view) : m_view(view) {}
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;
    // Runs on every way out of a command, cancel included. The commands declare it before their
    // dialog, and locals are destroyed in reverse order, so the dialog is gone before the focus
    // moves.
    ~FocusBack()
    {
        if (!m_view)
            return;
        m_view->window()->activateWindow();
        m_view->setFocus();
    }

private:
    QPointer<QWidget> m_view;
};

} // namespace

// ---- panes ----

void CVobbView::SetPanePlace(int row, int column)
{
    m_paneRow = row;
    m_paneColumn = column;
}

void CVobbView::ShareFirstCell(int column, int row)
{
    m_firstColumn = column;
    m_firstRow = row;
    SyncScrollBars();
    PlaceCaret(nullptr);
    viewport()->update();
}

// Panes above one another share their first column, panes side by side their first row. In a two
// by two split, scrolling pane (0, 1) to column 5 moves pane (1, 1) to column 5 and leaves its
// first row; the panes of column 0 stay as they are.
void CVobbView::ShareScroll(bool horizontal)
{
    auto* frame = dynamic_cast<CVobbChildFrm*>(Frame());
    if (!frame)
        return;
    for (CVobbView* pane : frame->Panes()) {
        if (pane == this)
            continue;
        if (horizontal && pane->m_paneColumn == m_paneColumn)
            pane->ShareFirstCell(m_firstColumn, pane->m_firstRow);
        else if (!horizontal && pane->m_paneRow == m_paneRow)
            pane->ShareFirstCell(pane->m_firstColumn, m_firstRow);
    }
}

// ---- the format bar ----

void CVobbView::FillFormatBar()
{
    m_boxChosen = false;
    auto* frame = dynamic_cast<CVobbChildFrm*>(Frame());
    CBbFormatBar* bar = frame ? frame->FormatBar() : nullptr;
    if (!bar)
        return;
    const int zoom = Doc() ? Doc()->sheet.nScrFact : 100;
    // The empty font box marks a bar not yet filled. The panes of a frame share the bar, so a
    // second filling would double the entries and connect each handler twice.
    if (bar->FontBox()->count() == 0) {
        QStringList families = QFontDatabase::families();
        families.removeDuplicates();
        families.sort();
        bar->FontBox()->addItems(families);
        for (const char* size : kSizes)
            bar->SizeBox()->addItem(QString::fromLatin1(size));
        for (const char* z : kZooms)
            bar->ZoomBox()->addItem(QString::fromLatin1(z));
        // A combo box selects its first entry when it is filled; -1 clears that, so no face or
        // size shows before SyncFormatBar has read the selection.
        bar->FontBox()->setCurrentIndex(-1);
        bar->SizeBox()->setCurrentIndex(-1);
        // The handlers ask the frame for its active view at the time of the choice, because the
        // pane that filled the bar may not be the active one later. The signal comes only from a
        // user's choice, so setCurrentIndex does not call back here.
        connect(bar->ZoomBox(), &QComboBox::activated, bar, [frame](int item) {
            if (auto* view = dynamic_cast<CVobbView*>(frame->ActiveView()))
                view->OnZoomBox(item);
        });
        connect(bar->FontBox(), &QComboBox::activated, bar, [frame, bar](int item) {
            auto* view = dynamic_cast<CVobbView*>(frame->ActiveView());
            // Only a face chosen from the list counts, not one merely typed.
            if (view && bar->FontBox()->currentText() == bar->FontBox()->itemText(item))
                view->OnFontBox(bar->FontBox()->itemText(item));
        });
        connect(bar->SizeBox(), &QComboBox::activated, bar, [frame, bar](int item) {
            auto* view = dynamic_cast<CVobbView*>(frame->ActiveView());
            if (view && bar->SizeBox()->currentText() == bar->SizeBox()->itemText(item))
                view->OnSizeBox(bar->SizeBox()->itemText(item));
        });
    }
    bar->ZoomBox()->setCurrentIndex(BbZoomItem(zoom));
}

// Writes the selection's state to the document's fields first, then to the boxes, and announces
// the change last, when the new state is in place. Without a format bar only the boxes are left
// out.
void CVobbView::SyncFormatBar()
{
    CVobbDoc* doc = Doc();
    auto* frame = dynamic_cast<CVobbChildFrm*>(Frame());
    if (!doc || !Usable())
        return;
    std::set<char> letters;
    const CBbFontState state = CollectSelectionCodes(doc->sheet, doc->nEditPart, letters);
    doc->bBold = BbSelectionHasStyle(*doc, 'G');
    doc->bItalic = BbSelectionHasStyle(*doc, 'A');
    doc->bUnderline = BbSelectionHasStyle(*doc, 'C');
    const CBbAlignmentState align = GetSelectionAlignment(doc->sheet);
    // -1 says that the selected cells do not agree on one alignment.
    doc->nHorzAlign = align.sameHorizontal ? align.horizontal : -1;
    doc->nVertAlign = align.sameVertical ? align.vertical : -1;
    if (CBbFormatBar* bar = frame ? frame->FormatBar() : nullptr) {
        const QString face = QString::fromStdString(state.font.faceName);
        // 'O' stands for the face and 'P' for the size. A letter in the set blanks its box; so
        // does a face or size the list lacks, since findText then gives -1.
        bar->FontBox()->setCurrentIndex(letters.count('O') ? -1 : bar->FontBox()->findText(face));
        bar->SizeBox()->setCurrentIndex(letters.count('P') ? -1
                                                           : bar->SizeBox()->findText(QString::number(state.font.height)));
    }
    NotifySelectionChanged();
}

void CVobbView::OnZoomBox(int item)
{
    if (!Usable())
        return;
    setFocus();
    // The panes are redrawn at the new scale before the cell is scrolled into view, and the caret
    // is placed last, on the final position.
    if (BbSetZoom(*Doc(), item)) {
        RedrawAllPanes(true);
        EnsureCellVisible(-1, -1, true);
        PlaceCaret(nullptr);
    }
}

void CVobbView::OnFontBox(const QString& face)
{
    if (!Usable())
        return;
    setFocus();
    if (BbApplyFontValue(*Doc(), 'O', face.toStdString()))
        AfterChange(false);
}

void CVobbView::OnSizeBox(const QString& size)
{
    if (!Usable())
        return;
    setFocus();
    if (BbApplyFontValue(*Doc(), 'P', size.toStdString()))
        AfterChange(false);
}

// ---- the commands ----

void CVobbView::RegisterReportCommands()
{
    static const int ids[] = {
        bbcmd::kFont,          bbcmd::kBold,           bbcmd::kItalic,         bbcmd::kUnderline,
        bbcmd::kLines,         bbcmd::kRemoveBorders,  bbcmd::kCellLayout,     bbcmd::kNumberFormat,
        bbcmd::kInsertRowsColumns, bbcmd::kDeleteRowsColumns, bbcmd::kSizes,   bbcmd::kEditText,
        bbcmd::kEditSubText,   bbcmd::kEditAudit,      bbcmd::kEditFetch,      bbcmd::kPrintRows,
        bbcmd::kPrintColumns,  bbcmd::kVariables,      bbcmd::kCalculate,      bbcmd::kAudit,
        bbcmd::kSum,           bbcmd::kPasswords,      bbcmd::kCalculator,     bbcmd::kPageSetup,
        bbcmd::kAlignLeft,     bbcmd::kAlignCentre,    bbcmd::kAlignRight,     bbcmd::kAlignDistributed,
        bbcmd::kSpanLeft,      bbcmd::kSpanCentre,     bbcmd::kSpanRight,      bbcmd::kSpanDistributed,
        bbcmd::kTopAcrossRows, bbcmd::kBottomAcrossRows, bbcmd::kVerticalCentre, bbcmd::kCentreAcrossRows};
    // One function serves all the ids because it asks by st.Id(). A command for which
    // BbCommandRule has no answer is disabled, and so are all of them while there is no document.
    auto update = [this](vo::fw::CommandState& st) {
        CBbCommandRule rule;
        if (Doc() && BbCommandRule(*Doc(), st.Id(), rule)) {
            st.Enable(rule.enabled);
            st.SetCheck(rule.check);
        } else {
            st.Enable(false);
        }
    };
    for (int id : ids) {
        AddCommand(id, [this, id] { RunReportCommand(id); });
        AddUpdate(id, update);
    }
    AddCommandRange(bbcmd::kLineFirst, bbcmd::kLineLast, [this](int id) { RunReportCommand(id); });
    AddUpdateRange(bbcmd::kLineFirst, bbcmd::kLineLast, update);
    for (int id : {int(cmd::FilePrint), int(cmd::FilePrintDirect), int(cmd::FilePrintPreview)})
        AddUpdate(id, [this](vo::fw::CommandState& st) { st.Enable(Usable()); });
    AddCommand(cmd::FilePrint, [this] { FilePrint(false); });
    AddCommand(cmd::FilePrintDirect, [this] { FilePrint(true); });
    AddCommand(cmd::FilePrintPreview, [this] { FilePrintPreview(); });
}

// The common end of a command that touched the sheet. Callers pass true for rescale when row or
// column sizes or counts changed, false for texts and formats. The format bar comes last, as it is
// read from the changed cells.
void CVobbView::AfterChange(bool rescale)
{
    RedrawAllPanes(rescale);
    if (rescale)
        EnsureCellVisible(-1, -1, true);
    PlaceCaret(nullptr);
    SyncFormatBar();
}

void CVobbView::RunReportCommand(int id)
{
    CVobbDoc* doc = Doc();
    if (!doc)
        return;
    CBbCommandRule rule;
    // Only a rule that says disabled stops the command; an id without a rule goes on to the
    // switch.
    if (BbCommandRule(*doc, id, rule) && !rule.enabled)
        return;
    switch (id) {
    case bbcmd::kFont: return OnFontDialog();
    case bbcmd::kBold:
    case bbcmd::kItalic:
    case bbcmd::kUnderline:
        setFocus();
        if (BbToggleFontStyle(*doc, id == bbcmd::kBold ? 'G' : id == bbcmd::kItalic ? 'A' : 'C'))
            AfterChange(false);
        return;
    case bbcmd::kLines: return ApplyLineCommand(-1);
    case bbcmd::kRemoveBorders: return ApplyLineCommand(8);
    case bbcmd::kCellLayout: return ApplyAlignmentCommand(-1);
    case bbcmd::kNumberFormat: return OnNumberFormat();
    case bbcmd::kInsertRowsColumns: return OnRowsColumns(true);
    case bbcmd::kDeleteRowsColumns: return OnRowsColumns(false);
    case bbcmd::kSizes: return OnSizes();
    case bbcmd::kEditText:
    case bbcmd::kEditSubText:
    case bbcmd::kEditAudit:
    case bbcmd::kEditFetch:
        if (BbSetEditPart(*doc, id))
            AfterChange(false);
        return;
    case bbcmd::kPrintRows:
    case bbcmd::kPrintColumns: BbTogglePrintOrder(*doc, id == bbcmd::kPrintRows); return;
    case bbcmd::kVariables: return OnVariables();
    case bbcmd::kCalculate: return OnCalculate();
    case bbcmd::kAudit: return OnAudit();
    case bbcmd::kSum: return OnSum();
    case bbcmd::kPasswords: return OnPasswords();
    case bbcmd::kCalculator: return OnCalculator();
    case bbcmd::kPageSetup: return OnPageSetup();
    default: break;
    }
    // The distance from the first id is the preset: kLineFirst gives 0, kLineFirst + 2 gives 2.
    // The ids of the range must therefore stay in the order of the presets.
    if (id >= bbcmd::kLineFirst && id <= bbcmd::kLineLast)
        return ApplyLineCommand(id - bbcmd::kLineFirst);
    // The test for a negative code matters: ApplyAlignmentCommand takes a negative code as the
    // request to open its dialog, so an unrelated id would bring that up.
    if (const int code = BbAlignmentCode(id); code >= 0)
        ApplyAlignmentCommand(code);
}

void CVobbView::OnFontDialog()
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return;
    std::set<char> letters;
    const CBbFontState state = CollectSelectionCodes(doc->sheet, doc->nEditPart, letters);
    QString codes;
    for (char c : letters)
        codes += CFontChooserDlg::Code(c);
    vo::fw::FontRecord record = CFormGrid::FontRecordOf(state.font);
    vo::fw::ColorRef color = static_cast<vo::fw::ColorRef>(state.color);
    const FocusBack back(this);
    CFontChooserDlg dlg(record, color, codes, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString changes = dlg.GetFontChanges(record, color);
    if (changes.isEmpty())
        return;
    VoLogFont font = state.font;
    CPageSetupValues::TakeFont(record, font);
    // The chosen codes with their values go to the selection as one step.
    const CVobbData before = doc->sheet;
    doc->ApplyFontToSelection(changes.toStdString(), font, static_cast<int>(color));
    // The font codes are part of the cell texts, so comparing the texts shows whether anything
    // changed. If not, the step just recorded is dropped, so that an undo is not spent on nothing
    // and the report is not marked as modified.
    if (before.aCellText == doc->sheet.aCellText)
        doc->DropLastUndo();
    else
        doc->SetModified(true);
    AfterChange(false);
}

// A negative preset opens the line dialog, filled with the selection's present borders; any other
// goes straight to BbLinePreset, such as 8 for kRemoveBorders. Both ways yield one
// CBbBorderChange, applied in a single place.
void CVobbView::ApplyLineCommand(int preset)
{
    CVobbDoc* doc = Doc();
    if (!Usable() || (doc->sheet.nSelKind == 2 && !doc->sheet.aSelBlocks.empty()))
        return;
    CBbBorderChange change;
    if (preset < 0) {
        CBbBorderState state;
        GetSelectionBorders(doc->sheet, state);
        const FocusBack back(this);
        CBbLineDlg dlg(state, window());
        if (dlg.exec() != QDialog::Accepted)
            return;
        change = dlg.Change();
    } else {
        change = BbLinePreset(preset);
    }
    if (BbApplyBorders(*doc, change))
        AfterChange(false);
}

void CVobbView::ApplyAlignmentCommand(int code)
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return;
    bool changed = false;
    if (code < 0) {
        const FocusBack back(this);
        CBbCellLayoutDlg dlg(GetSelectionAlignment(doc->sheet), window());
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The two flags travel with the values, so that horizontal and vertical alignment can be
        // set independently of each other.
        changed = BbApplyAlignment(*doc, dlg.horizontal, dlg.vertical, dlg.setHorizontal, dlg.setVertical);
    } else {
        changed = BbApplyAlignmentCode(*doc, code);
    }
    if (changed)
        AfterChange(false);
}

void CVobbView::OnNumberFormat()
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return;
    bool same = true;
    const std::pair<int, int> format = GetSelectionNumberFormat(doc->sheet, same);
    const FocusBack back(this);
    CBbNumFormatDlg dlg(format.first, format.second, same, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (BbApplyNumberFormat(*doc, dlg.GetRange().first, dlg.GetRange().second))
        AfterChange(false);
}

void CVobbView::OnRowsColumns(bool insert)
{
    CVobbDoc* doc = Doc();
    if (!doc || doc->bReadOnly)
        return;
    CVobbData& s = doc->sheet;
    const FocusBack back(this);
    CRowColOpDlg dlg(insert, s.nRowNum, s.nColNum, s.nCurRow, s.nCurCol, window());
    // Both counts at zero mean there is nothing to do; 2 rows and 0 columns go on.
    if (dlg.exec() != QDialog::Accepted || (dlg.rows == 0 && dlg.columns == 0))
        return;
    // Mind the order: the dialog is given rows before columns, while these functions take the
    // column value before the row value in each pair.
    if (insert)
        BbInsertRowsColumns(*doc, dlg.startColumn, dlg.startRow, dlg.columns, dlg.rows);
    else
        BbDeleteRowsColumns(*doc, dlg.startColumn, dlg.startRow, dlg.columns, dlg.rows);
    // The counts have changed, so the view goes through its own update before AfterChange redraws
    // and looks for a cell to show.
    OnUpdate(nullptr, 0, nullptr);
    AfterChange(true);
}

void CVobbView::OnSizes()
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return;
    std::pair<int, int> size;
    std::pair<bool, bool> same;
    const BbRect rect = doc->GetSelectionSizes(size, same);
    const FocusBack back(this);
    CBbRowColSizeDlg dlg(doc->sheet, rect, size, same, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Copies, because SetSelectionSizes changes the sheet's arrays and RecordSizes needs the old
    // ones. When it finds nothing to record, the report stays unmodified and is not redrawn.
    const auto widths = doc->sheet.aColWidth;
    const auto heights = doc->sheet.aRowHeight;
    doc->SetSelectionSizes(dlg.choice.rect, dlg.choice.width, dlg.choice.height, dlg.choice.setWidth,
                           dlg.choice.setHeight);
    if (doc->RecordSizes(widths, heights)) {
        doc->SetModified(true);
        AfterChange(true);
    }
}

void CVobbView::OnVariables()
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return;
    const FocusBack back(this);
    CVariableTableDlg dlg(doc->sheet.varTable, window());
    if (dlg.exec() != QDialog::Accepted || dlg.m_result.IsEqual(doc->sheet.varTable))
        return;
    doc->sheet.varTable = dlg.m_result;
    // Variables and page setup count their changes under the same index 8, and neither calls
    // SetModified here.
    ++doc->changeCount[8];
}

// Takes the document for granted, as the audit, the summation and the passwords do:
// RunReportCommand has already turned back if there is none.
void CVobbView::OnCalculate()
{
    CVobbDoc* doc = Doc();
    const FocusBack back(this);
    CBbCalcDlg dlg(*doc, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // After each of the three runs the edit part goes to 3 in a sub table and to 0 elsewhere. That
    // can change the view though no result was written, so AfterChange runs in either case.
    doc->nEditPart = doc->bSubTable ? 3 : 0;
    if (WriteCalcResults(*doc, dlg.Run().Values(), dlg.Run().formulas))
        doc->SetModified(true);
    AfterChange(false);
}

void CVobbView::OnAudit()
{
    CVobbDoc* doc = Doc();
    const FocusBack back(this);
    CBbAuditDlg dlg(*doc, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    doc->nEditPart = doc->bSubTable ? 3 : 0;
    const std::vector<std::string>& formulas = dlg.Run().formulas;
    // Texts are put back only when the run gave one for each cell; a sheet of 12 cells with 11
    // formulas is left alone.
    if (formulas.size() == static_cast<std::size_t>(doc->sheet.CellCount())) {
        const CVobbData before = doc->sheet;
        PutAllCellTexts(doc->sheet, formulas, 2);
        // Only when this is true is the last entry of undoList the run's own step, whose kind may
        // then be changed to kAudit. Without the test an earlier step would be relabelled, or
        // back() called on an empty list.
        if (doc->RecordChangedCells(before)) {
            doc->undoList.back().kind = CBbUndoRec::kAudit;
            doc->SetModified(true);
        }
    }
    AfterChange(false);
}

void CVobbView::OnSum()
{
    CVobbDoc* doc = Doc();
    const FocusBack back(this);
    CBbSumDlg dlg(*doc, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    doc->nEditPart = doc->bSubTable ? 3 : 0;
    if (WriteRunResults(*doc, CBbUndoRec::kRange, dlg.Values(), nullptr))
        doc->SetModified(true);
    AfterChange(false);
}

void CVobbView::OnPasswords()
{
    CVobbDoc* doc = Doc();
    const FocusBack back(this);
    CBbPasswordSetDlg dlg(doc->PathName(), doc->sheet.sReadPsd, doc->sheet.sWritePsd, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    doc->SetPasswords(dlg.newRead, dlg.newWrite);
}

void CVobbView::OnCalculator()
{
    CVobbDoc* doc = Doc();
    if (!doc)
        return;
    setFocus();
    // Ends any typing in progress, so that the text typed before stays an undo step apart from the
    // calculator's result.
    doc->CloseTypingRun();
    // The calculator opens even for a read-only or unusable report, but then its result is not
    // written to the cell.
    const bool editable = Usable() && !doc->bReadOnly;
    const std::string expression = Usable() ? SumExpressionOfSelection(doc->sheet, doc->nEditPart) : std::string();
    const FocusBack back(this);
    CCalculatorDlg dlg(editable, QString::fromStdString(expression), window());
    if (dlg.exec() != QDialog::Accepted || !editable)
        return;
    CBbUndoRec rec;
    rec.kind = CBbUndoRec::kTyping;
    // Cells lie row after row: column 2 of row 3 in a sheet of 10 columns is 2 + 3 * 10 = 32. The
    // old text must be taken before SetCellText replaces it.
    rec.text = doc->sheet.aCellText.GetAt(doc->sheet.nCurCol + doc->sheet.nCurRow * doc->sheet.nColNum);
    doc->RecordUndo(std::move(rec), true, true, true);
    // The step is of the typing kind, so it is closed at once to keep text typed next from joining
    // it.
    doc->CloseTypingRun();
    doc->SetCellText(doc->sheet.nCurCol, doc->sheet.nCurRow, dlg.m_strResult.toStdString());
    doc->SetModified(true);
    AfterChange(false);
}

void CVobbView::OnPageSetup()
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return;
    const CVobbData& sheet = doc->sheet;
    // Wider than int, so that a sheet with very many rows cannot overflow the sum.
    long long widths = 0, heights = 0;
    for (int w : sheet.aColWidth)
        widths += w;
    for (int h : sheet.aRowHeight)
        heights += h;
    const FocusBack back(this);
    CBbPageSetupDlg dlg(PageSetupOf(sheet), widths, heights, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // StorePageSetup stands first, so a read-only report takes the setup too, but its change count
    // is not raised. The other order would skip the storing.
    if (StorePageSetup(doc->sheet, dlg.setup) && !doc->bReadOnly)
        ++doc->changeCount[8];
}
