/*
 * Turns keys, menu commands and finished cell edits into calls on the voucher document, then reads
 * the result back from it and repaints. A text that a command produces goes the same way as a
 * typed one: it is stored, AfterCellEdit lets the line follow, and the cell is read and entered
 * again. Whether a command is offered is decided in one switch that the menu states ask at run
 * time. Database errors are caught here in the view and shown, or simply disable the command. The
 * chart of accounts and the voucher generator are called through two process-wide slots that other
 * code fills.
 */
#include "ledger/vouchers/widgets/vozwpzview.h"

#include "admin/rootapp.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/formdatatype.h"
#include "sheet/infolines.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QMenu>

#include <cmath>

namespace {

using Doc = CVozwpzDoc;

// A function-local static is built at first use, so the slot may be filled from another unit's
// static initialisation. It starts as an empty function, and calling that would throw, hence the
// test in PickAccount.
CVozwpzView::AccountPicker& Picker()
{
    static CVozwpzView::AccountPicker picker;
    return picker;
}

CVozwpzView::GeneratorCommand& Generator()
{
    static CVozwpzView::GeneratorCommand command;
    return command;
}

} // namespace

// The old command is moved out and handed back, so a caller can put it in for a while and restore
// it later. The moved-from slot has no defined content until the next statement fills it.
CVozwpzView::GeneratorCommand CVozwpzView::SetGeneratorCommand(GeneratorCommand command)
{
    GeneratorCommand previous = std::move(Generator());
    Generator() = std::move(command);
    return previous;
}

CVozwpzView::AccountPicker CVozwpzView::SetAccountPicker(AccountPicker picker)
{
    AccountPicker previous = std::move(Picker());
    Picker() = std::move(picker);
    return previous;
}

CVozwpzView::CVozwpzView()
{
    // One key serves two purposes: on the number field it looks for the first free number, in any
    // other cell it opens the chart of accounts.
    AddCommand(kCmdNumberOrAccount, [this] {
        if (FieldPrompt(m_nRow, m_nCol, m_sArea) == "凭证号")
            GenerateVoucherNumber(false);
        else
            PickAccount();
    });
    AddCommand(kCmdLargestNumber, [this] { GenerateVoucherNumber(true); });
    AddCommand(kCmdFirstFreeNumber, [this] { GenerateVoucherNumber(false); });
    AddCommand(kCmdAccounts, [this] { PickAccount(); });
    AddCommand(kCmdLedgerBook, [this] { OpenLedgerBook(); });
    AddCommand(kCmdEntryTemplates, [this] { InsertTemplateLines(); });
    AddCommand(kCmdExchangeCarry, [this] { InsertExchangeCarryLines(); });
    // The rule is asked again when the command runs, so a call that did not pass through the menu
    // state cannot start a generation outside a line cell or a second one in the same voucher.
    AddCommand(kCmdGenerator, [this] {
        if (Generator() && IsCommandEnabled(kCmdGenerator))
            Generator()(*this);
    });
    AddCommand(kCmdPrevious, [this] { MoveToVoucher(false); });
    AddCommand(kCmdNext, [this] { MoveToVoucher(true); });
    // Three ids share one handler because the document decides the direction from the voucher's
    // state. They differ in when they are offered: see IsCommandEnabled.
    for (int id : {kCmdReview, kCmdCancelReview, kCmdToggleReview})
        AddCommand(id, [this] { ToggleReview(); });
    AddCommand(kCmdPrintList, [this] { PrintBrowseList(false); });
    AddCommand(kCmdOverlayPrintList, [this] { PrintBrowseList(true); });
    // The state handler calls the virtual IsCommandEnabled, so a derived view changes the rule for
    // these ids by overriding that one method. A new command needs an entry here as well as its
    // handler above.
    for (int id :
         {kCmdNumberOrAccount, kCmdLargestNumber, kCmdFirstFreeNumber, kCmdAccounts, kCmdEntryTemplates,
          kCmdGenerator, kCmdLedgerBook, kCmdPrevious, kCmdNext, kCmdReview, kCmdCancelReview,
          kCmdToggleReview, kCmdExchangeCarry, kCmdPrintList, kCmdOverlayPrintList})
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CVozwpzView::~CVozwpzView() = default;

CVozwpzDoc* CVozwpzView::VoucherDoc() const
{
    // Gives null when no document is attached or it is of another class, so callers test the
    // result before use.
    return dynamic_cast<CVozwpzDoc*>(GetDocument());
}

// The document's index tables map a row and position to a place in the form's head notes, and the
// note's sNote is the prompt. Any area other than TEXT and HEAD is looked up as foot. A position
// outside the table gives an empty prompt, which matches none of the field names compared in this
// view.
std::string CVozwpzView::FieldPrompt(int row, int col, const std::string& area) const
{
    const CVozwpzDoc* doc = VoucherDoc();
    if (!doc || area == "TEXT")
        return {};
    const auto& index = area == "HEAD" ? doc->m_headIndex : doc->m_footIndex;
    if (row < 0 || row >= static_cast<int>(index.size()) || col < 0 ||
        col >= static_cast<int>(index[static_cast<std::size_t>(row)].size()))
        return {};
    const int field = index[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    return doc->m_form.m_headNotes.at(static_cast<std::size_t>(field)).sNote;
}

// ---- layout and cells --------------------------------------------------------------

void CVozwpzView::InitLayout()
{
    m_nBodyFootRows = 1;
    m_bInsertingGenerated = m_bInsertBypass = false;
    CForthView::InitLayout();
    CVozwpzDoc* doc = VoucherDoc();
    int row = 0, position = 0;
    bool foot = false;
    // A new voucher starts at its number.
    if (doc && !doc->IsStored() && doc->FindHeadFootField("凭证号", row, position, foot)) {
        m_nRow = row;
        m_nCol = position;
        m_sArea = foot ? "FOOT" : "HEAD";
        // The caret stands after the proposed number, not over its first digit.
        std::string text, type;
        int width = 0, decimals = 0;
        GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0);
        // The caret counts UTF-16 units while the text is UTF-8, so the length is taken after
        // conversion: "凭证" is 6 bytes but 2 positions.
        m_nCaret = static_cast<int>(QString::fromStdString(text).size());
        // The anchor is put on the caret so that nothing is selected at the start.
        m_nAnchorRow = m_nRow;
        m_nAnchorCol = m_nCol;
        m_sAnchorArea = m_sArea;
        m_nAnchorCaret = m_nCaret;
    }
}

// The base class supplies text, width and decimals; just the type, which says what may be typed,
// is replaced, and for head and foot cells alone. Body cells keep the type the base gave them.
int CVozwpzView::GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                              int& width, int& decimals, int flag)
{
    const int found = CForthView::GetCellValue(row, col, area, text, type, width, decimals, flag);
    if (found && area != "TEXT") {
        const std::string prompt = FieldPrompt(row, col, area);
        if (prompt == "制证年" || prompt == "制证月" || prompt == "制证日" || prompt == "附件数")
            type = "STRING DIGIT";
        else
            type = "STRING NOT |[]'\"";
    }
    return found;
}

void CVozwpzView::OnChar(const QString& text)
{
    if (!TypeOverDate(text))
        CForthView::OnChar(text);
}

// Example with width 2 and "03", caret at 0: typing 1 gives "13" with the caret at 1, then 5 gives
// "15" with the caret at 2. A further 0 is typed at the end, so the 1 drops out and the field
// reads "50".
bool CVozwpzView::TypeOverDate(const QString& typed)
{
    // Any selection leaves the typing to the base class: a range of cells, an anchor in another
    // area, or an anchor at another caret position.
    if (m_sArea != "HEAD" || !m_bEditable || typed.isEmpty() || m_sAnchorArea != m_sArea || IsRangeSelected() ||
        m_nAnchorCaret != m_nCaret || !CanEditCell(m_nRow, m_nCol, m_sArea))
        return false;
    const std::string prompt = FieldPrompt(m_nRow, m_nCol, m_sArea);
    if (prompt != "制证年" && prompt != "制证月" && prompt != "制证日")
        return false;
    // Only the ASCII digits count. One other character in the typed text, a full-width digit
    // included, sends the whole text to the base class.
    for (const QChar c : typed)
        if (c < u'0' || c > u'9')
            return false;
    std::string current, type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, current, type, width, decimals, 0);
    QString text = QString::fromStdString(current);
    if (width <= 0 || text.size() + typed.size() <= width)
        return false; // room enough: the digits go in as typed
    // The caret is brought inside the text before it serves as an index; it may stand beyond the
    // end if the text has become shorter.
    int caret = std::clamp(m_nCaret, 0, static_cast<int>(text.size()));
    // The state for undo must be taken before the text changes; it is pushed once the edit is
    // complete.
    const CCellState before = CurrentState();
    for (const QChar c : typed) {
        if (text.size() < width) {
            text.insert(caret++, c);
        } else if (caret < text.size()) {
            text[caret++] = c;
        } else {
            // At the end the digits move left to make room, so that a digit
            // never lands before one typed ahead of it: two digits typed
            // into a two-digit field give those two digits wherever the
            // caret stood.
            text.remove(0, 1);
            text.append(c);
        }
    }
    SetCellText(m_nRow, m_nCol, m_sArea, text.toStdString());
    // The anchor moves along with the caret. Left behind, it would look like a selection and the
    // next digit would fail the test at the top.
    m_nAnchorCaret = caret;
    MoveToCell(m_nRow, m_nCol, caret, m_sArea, 0, 0, true);
    ScrollToCurrentCell();
    m_bModified = 1;
    PushUndo(before);
    Redraw();
    return true;
}

// The document holds the rule; the generator flag goes along because its lines may fill cells that
// are closed to typing. When the database fails the cell counts as closed.
bool CVozwpzView::CanEditCell(int row, int col, const std::string& area)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return false;
    try {
        return doc->CanEditCell(row, col, area, m_bInsertingGenerated);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return false;
    }
}

// Works out what a finished edit means for the rest of the voucher. In the head and foot only the
// number is treated further. In the body an account code refills its line, a column code from 10
// to 49 recalculates the line's amounts, and other columns need nothing more.
void CVozwpzView::AfterCellEdit(const std::string& text, int row, int col, const std::string& area)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return;
    try {
        if (area != "TEXT") {
            if (FieldPrompt(row, col, area) == "凭证号")
                SetNumberNote(text, row, col, area);
            return;
        }
        const int code = doc->ColumnCodeOf(col);
        if (code == Doc::kAccount) {
            // Lines on project or unit accounts are the sub-ledger's; a caret
            // that has just crossed the whole row leaves the code to its row.
            const bool crossedRow = m_nEnteringCol >= 0 && m_nColumns > 1 &&
                                    std::abs(m_nEnteringCol - col) == m_nColumns - 1;
            // In a grid of 8 columns, entering column 7 with col 0 gives a distance of 7, which is
            // 8 - 1, so the row was crossed. With a single column the distance would be 0 and
            // match every time, hence the test for more than one. Otherwise a code that is not
            // plain is wiped from the cell and the line is not filled from it.
            if (!m_bInsertingGenerated && !crossedRow && !doc->IsPlainAccount(text)) {
                doc->SetCell(row, col, "TEXT", std::string());
                viewport()->update();
                return;
            }
            // An emptied cell is a normal way to clear the account, so it makes no sound.
            if (doc->SetLineAccount(row, text) != 1 && !text.empty())
                vo::ui::Beep();
            viewport()->update();
        } else if (code >= 10 && code <= 49) {
            // The bound is checked before the line is recalculated, so a refused amount does not
            // spread to the line's other amounts. Only debit and credit are tested here.
            if ((code == Doc::kDebit || code == Doc::kCredit) && RefuseAmountPastBound(text, row, col, area))
                return;
            doc->RecalcLineAmounts(row, code, text);
            RedrawTotals();
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// The number is normalised in place and written straight to the document, so the cell may
// afterwards differ from what was typed. TakeCurrentCell reads the cell again for that reason.
void CVozwpzView::SetNumberNote(const std::string& text, int row, int col, const std::string& area)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || !doc->m_pDatabase)
        return;
    std::string number = text;
    NormalizeVoucherNumber(*doc->m_pDatabase, number);
    doc->SetCell(row, col, area, number);
    viewport()->update();
}

// Everything here depends on the information box being shown, the filling in of the rate included.
// A read-only voucher still shows its account details but gets no rate.
void CVozwpzView::OnEnterCell(int row, int col, const std::string& area)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || area != "TEXT" || !CInfoLines::IsShown())
        return;
    try {
        const int code = doc->ColumnCodeOf(col);
        if (code == Doc::kAccount || code == Doc::kAccountName)
            ShowAccountInfo(row, doc->CodeCell(row, Doc::kAccount));
        else if (code == Doc::kRate && doc->HiddenFz(row) == "2" && !doc->ReadOnly())
            FillExchangeRate(row, col);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// The layout is checked on leaving the account cell, so the columns do not change under a code
// that is still being typed.
void CVozwpzView::OnLeaveCell(int /*row*/, int col, const std::string& area)
{
    CInfoLines::Clear();
    CVozwpzDoc* doc = VoucherDoc();
    if (doc && area == "TEXT" && doc->ColumnCodeOf(col) == Doc::kAccount && !doc->ReadOnly())
        CheckForeignLayout();
}

// Expects a voucher document to be attached and lets database errors pass; OnEnterCell, its caller
// here, sees to both.
void CVozwpzView::ShowAccountInfo(int /*row*/, const std::string& code)
{
    bool beep = false;
    const std::vector<std::string> lines = VoucherDoc()->AccountInfo(code, beep);
    ShowInfoLines(lines, beep);
}

// Proposes a rate for an empty cell and leaves one already there alone. A refusal is put into the
// information box rather than a message, since it arises from merely moving the caret.
void CVozwpzView::FillExchangeRate(int row, int col)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc->CodeCell(row, Doc::kRate).empty())
        return;
    std::string refusal;
    const double rate = doc->LineExchangeRate(row, refusal);
    if (!refusal.empty()) {
        CInfoLines::Add(refusal);
        return;
    }
    // A rate this close to zero means there is none to propose: 0.0000005 leaves the cell empty.
    if (std::fabs(rate) < 0.000001)
        return;
    // The cell takes a plain number, so grouping commas are removed: "1,234.5" would become
    // "1234.5".
    const std::string text = RemoveChars(FormatNumber(rate, 0, 0, 6), ",");
    SetCellText(row, col, "TEXT", text);
    // The proposed rate takes the same path as a typed one, so whatever depends on it in the line
    // follows.
    AfterCellEdit(text, row, col, "TEXT");
    // When this is the cell being held, its remembered entry text is brought up to date too;
    // otherwise it would still be the empty text from before the proposal.
    if (row == m_nHeldRow && col == m_nHeldCol && m_sHeldArea == "TEXT")
        m_sEntryText = text;
    viewport()->update();
}

void CVozwpzView::CheckForeignLayout()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc->NeedsOtherLayout())
        return;
    try {
        doc->SwitchLayout();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    // The view is laid out anew only after the document has switched; if the switch fails, the old
    // columns stay.
    Relayout();
}

// ---- context menu and commands -----------------------------------------------------------

void CVozwpzView::AddContextMenuItems(QMenu* popup)
{
    // The items go in front of Cut. If the menu has no Cut, before stays null and Qt appends them
    // at the end instead.
    QAction* before = nullptr;
    for (QAction* action : popup->actions())
        if (vo::fw::CommandIdOf(action) == vo::fw::cmd::EditCut) {
            before = action;
            break;
        }
    // An id of 0 stands for a separator. Two entries name F2 because that key chooses between them
    // by the field under the caret.
    static const struct {
        int id;
        const char* text;
    } items[] = {
        {kCmdFirstFreeNumber, "查找连续可用凭证号(&Y)\tF2"},
        {kCmdLargestNumber, "查找最大凭证号(&M)\tCtrl+F2"},
        {kCmdAccounts, "会计科目...(&S)\tF2"},
        {kCmdEntryTemplates, "分录模板..."},
        {kCmdGenerator, "凭证生成器..."},
        {kCmdLedgerBook, "查分类账"},
        {0, nullptr},
        {kCmdPrevious, "上一张凭证\tCtrl+PaUp"},
        {kCmdNext, "下一张凭证\tCtrl+PaDn"},
        {0, nullptr},
        {kCmdReview, "复核登账\tF11"},
        {kCmdCancelReview, "取消复核\tF11"},
        {0, nullptr},
        {kCmdExchangeCarry, "结转汇兑损益"},
        {0, nullptr},
        {kCmdPrintList, "打印多张凭证"},
        {kCmdOverlayPrintList, "套打多张凭证"},
        {0, nullptr},
    };
    // The generator's lines go in at the caret, so it waits for a line cell;
    // the status bar says so while the menu offers it disabled for that alone.
    static const QString kGeneratorPrompt =
        QStringLiteral("凭证生成器：从关联的库存单据生成分录，插入在光标所在的分录行（光标须在分录行的单元格中）");
    for (const auto& item : items) {
        if (item.id == 0) {
            popup->insertSeparator(before);
            continue;
        }
        QAction* action = vo::fw::MakeCommandAction(item.id, QString::fromUtf8(item.text), popup);
        if (item.id == kCmdGenerator)
            action->setStatusTip(kGeneratorPrompt);
        popup->insertAction(before, action);
    }
    // The hint appears only when the caret's place is the one thing missing; MayGenerate covers
    // the other conditions.
    try {
        if (m_sArea != "TEXT" && Frame() && MayGenerate())
            Frame()->SetPaneText(0, kGeneratorPrompt);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Does not catch database errors: AddContextMenuItems and IsCommandEnabled each call it inside
// their own try block.
bool CVozwpzView::MayGenerate()
{
    CVozwpzDoc* doc = VoucherDoc();
    // Once per voucher, into a voucher the ledger made.
    return doc && Generator() && doc->m_sGeneratorSources.empty() && HasRightCode("0125") && !doc->ReadOnly() &&
           doc->m_head.LY == "0";
}

bool CVozwpzView::IsCommandEnabled(int id)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return CForthView::IsCommandEnabled(id);
    try {
        // The combined review key stays enabled at all times, so that ToggleReview can say why it
        // refuses, while the two separate review items follow the document's rights. The ledger
        // book also needs its template to exist in the module.
        switch (id) {
        case kCmdNumberOrAccount:
        case kCmdAccounts:
        case kCmdToggleReview:
            return true;
        case kCmdLargestNumber:
        case kCmdFirstFreeNumber:
            return m_sArea != "TEXT" && !doc->ReadOnly() && FieldPrompt(m_nRow, m_nCol, m_sArea) == "凭证号";
        case kCmdEntryTemplates:
            return HasRightCode("0121") || HasRightCode("0122");
        case kCmdExchangeCarry:
            return m_sArea == "TEXT" && HasRightCode("0124") && !doc->ReadOnly();
        case kCmdGenerator:
            return m_sArea == "TEXT" && MayGenerate();
        case kCmdLedgerBook: {
            auto* module = dynamic_cast<CFormDataType*>(FindModuleType(doc->m_nModule));
            return m_sArea == "TEXT" && HasRightCode("0101") && module && module->FindTemplate(kBookTemplate);
        }
        case kCmdPrevious:
        case kCmdNext:
        case kCmdPrintList:
        case kCmdOverlayPrintList:
            return doc->IsBrowsing();
        case kCmdReview:
            return doc->MayReview();
        case kCmdCancelReview:
            return doc->MayCancelReview();
        default:
            return CForthView::IsCommandEnabled(id);
        }
    } catch (const vo::db::DbError&) {
        // A menu is no place for a message; the command waits for the file.
        return false;
    }
}

bool CVozwpzView::OnEnterKey()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return false;
    // A code that names one lowest-level account lets Enter move on.
    return EnterOnCodeCell(
        Doc::kAccount, [doc](const std::string& text) { return CZwSubt(1).CountCodeAndBelow(doc->m_pDatabase, text); },
        [this] { PickAccount(); });
}

// The order matters. The edit is stored, AfterCellEdit may then rewrite or clear it, and only
// after that is the cell read back for the entry text and caret. Taking the caret from the text
// passed in could place it past the end of a normalised number.
void CVozwpzView::TakeCurrentCell(const std::string& text)
{
    if (m_sArea == "TEXT" || m_sArea == "HEAD" || m_sArea == "FOOT")
        SetCellText(m_nRow, m_nCol, m_sArea, text);
    AfterCellEdit(text, m_nRow, m_nCol, m_sArea);
    std::string now, type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, now, type, width, decimals, 0);
    m_sEntryText = now;
    OnEnterCell(m_nRow, m_nCol, m_sArea);
    m_nCaret = static_cast<int>(QString::fromStdString(now).size());
    MarkModified();
    Redraw();
}

// The chart also opens where no account can be taken. It then starts from an empty code and the
// choice is dropped; a cancelled dialog changes nothing in either case.
void CVozwpzView::PickAccount()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || !doc->m_pDatabase || !Picker())
        return;
    // Only an account cell of a voucher being typed takes the choice; elsewhere the chart is only browsed.
    const bool choose = m_sArea == "TEXT" && doc->ColumnCodeOf(m_nCol) == Doc::kAccount && !doc->ReadOnly() &&
                        CanEditCell(m_nRow, m_nCol, m_sArea);
    std::string code = choose ? doc->CodeCell(m_nRow, Doc::kAccount) : std::string();
    bool chosen = false;
    try {
        chosen = Picker()(*doc->m_pDatabase, code, this);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    if (chosen && choose)
        TakeCurrentCell(code);
}

// The document finds the number, and the view then reads the current cell and replays it as an
// edit. The caret must therefore stand on the number field; the commands see to that before
// calling.
void CVozwpzView::GenerateVoucherNumber(bool largest)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || doc->ReadOnly())
        return;
    std::string refusal;
    try {
        refusal = doc->GenerateVoucherNumber(largest);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    if (!refusal.empty()) {
        vo::fw::ShowMessage(QString::fromStdString(refusal + "\n无法产生凭证号！"), vo::fw::msg::Ok);
        return;
    }
    std::string text, type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0);
    TakeCurrentCell(text);
}

void CVozwpzView::ToggleReview()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return;
    std::string message;
    bool changed = false;
    try {
        changed = doc->ToggleReview(message);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    // Editing is switched on or off to match the new review state, since m_bEditable is kept apart
    // from the document's ReadOnly. Without a change and without a message nothing is shown.
    if (changed) {
        m_bEditable = doc->ReadOnly() ? 0 : 1;
        viewport()->update();
    } else if (!message.empty()) {
        vo::fw::ShowMessage(QString::fromStdString(message), vo::fw::msg::Ok);
    }
}

void CVozwpzView::MoveToVoucher(bool next)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return;
    try {
        // The directory keeps its list in reverse order: the next voucher shown is a step back.
        if (!doc->ShowBrowsedVoucher(next))
            return;
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    RestartAtFirstCell();
}

void CVozwpzView::PrintBrowseList(bool overlay)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || !doc->IsBrowsing())
        return;
    // The list takes seven places per voucher, so a size of 21 gives three rounds.
    const std::size_t n = doc->m_sBrowseList.size() / 7;
    SetPrintMode(true);
    // Each round prints before it steps on, so the voucher now in view comes out first. Print mode
    // stays on around the whole run instead of being set for each voucher.
    for (std::size_t i = 0; i < n; ++i) {
        if (overlay)
            OnOverlayPrint();
        else
            OnFilePrint();
        MoveToVoucher(true);
    }
    SetPrintMode(false);
}

// Takes the account from the caret's row and opens the books with three parameters in this order:
// first month, last month, account. A line without an account opens nothing.
void CVozwpzView::OpenLedgerBook()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return;
    const std::string account = doc->CodeCell(m_nRow, Doc::kAccount);
    auto* module = dynamic_cast<CFormDataType*>(FindModuleType(doc->m_nModule));
    if (account.empty() || !module)
        return;
    CStrArray params;
    params.assign({"01", "12", account});
    module->OpenEntry(kBookTemplate, 0, params);
}

// ---- drawing ------------------------------------------------------------------------------

std::string CVozwpzView::HeadFootFieldText(const CHeadNoteItem& field) const
{
    const CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return field.sWords;
    // Maker and reviewer are read from the document at each drawing, so a repaint after a review
    // shows the new name without a change to the form's notes. Reviewer and bookkeeper are the
    // same person here.
    if (field.sNote == "制证员")
        return doc->m_sMaker;
    if (field.sNote == "复核员" || field.sNote == "记账员")
        return doc->m_sReviewer;
    return field.sWords;
}

void CVozwpzView::DrawHeadFootFields(vo::fw::DrawContext& dc)
{
    const CVozwpzDoc* doc = VoucherDoc();
    if (!doc) {
        CForthView::DrawHeadFootFields(dc);
        return;
    }
    const bool printing = dc.IsPrinting();
    const int perPage = printing ? GetRowsPerPage(dc) : 0;
    // Rounds up: 12 body rows at 5 per page give (12 + 4) / 5 = 3 pages, and a scroll top of 5
    // gives 5 / 5 + 1 = page 2. On screen perPage is 0, which skips the division and counts as a
    // single page.
    const int pages = perPage > 0 ? (m_nBodyRows + perPage - 1) / perPage : 1;
    const int page = perPage > 0 ? GetScrollTop(dc) / perPage + 1 : 1;
    const bool overlay = IsOverlayPrinting(dc);
    for (const CHeadNoteItem& stored : m_form.m_headNotes) {
        // Works on a copy, so texts made for one drawing do not get into the stored form.
        CHeadNoteItem field = stored;
        ResolveSystemField(dc, field);
        field.sWords = HeadFootFieldText(field);
        if (printing) {
            // On paper the number stands in its lead, with the page when the voucher takes several.
            if (field.sNote == "凭证号" || field.sNote == "凭证号后缀")
                continue;
            if (field.sNote == "凭证号前导") {
                // Number 0012 on page 2 of 3 reads "第0012(2/3)号"; on a single page it reads
                // "第0012号".
                field.sWords = "第" + doc->m_head.CER;
                if (pages >= 2)
                    field.sWords += "(" + std::to_string(page) + "/" + std::to_string(pages) + ")";
                field.sWords += "号";
            }
        }
        // Onto pre-printed forms only fields marked bIsUse are drawn; the rest is left out of the
        // overlay.
        if (field.sWords.empty() || field.bIsSystem || (overlay && !field.bIsUse))
            continue;
        // The remainder is taken first, then multiplied: both 45 and 145 give 450.
        DrawCellAt(field.nRow, field.nColPecent % 100 * 10, dc, field.sWords, "PERCENT",
                   field.bIsTail ? "FOOT" : "HEAD", 0);
    }
}

// True tells the caller that the cell is dealt with. Returning it without drawing anything is what
// keeps the number field off the paper, where the lead field carries the number.
bool CVozwpzView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return false;
    if (area != "TEXT")
        return dc.IsPrinting() && FieldPrompt(row, col, area) == "凭证号";
    if (doc->ColumnCodeOf(col) != Doc::kAccount || ColumnOf(Doc::kAccountName) >= 0)
        return false;
    // Without the name column the account cell shows the account's name.
    DrawCellAt(row, col, dc, doc->HiddenName(row), doc->m_aligns.GetAt(doc->LayoutColumn(col)), "TEXT", 0);
    return true;
}

void CVozwpzView::DrawTotalsCaption(vo::fw::DrawContext& dc)
{
    DrawTotalsCaptionAt(dc, Doc::kAccount);
}

void CVozwpzView::DrawTotalColumnLines(vo::fw::DrawContext& dc)
{
    for (int code : {Doc::kAccount, Doc::kDebit, Doc::kCredit})
        DrawTotalColumnLine(ColumnOf(code), dc);
}

// Sums are whole fen, so debit and credit compare exactly: 100.00 against 99.50 is 10000 against
// 9950, a difference of 50. The sums cover the row range that TotalRowRange gives for this
// drawing.
void CVozwpzView::DrawTotals(vo::fw::DrawContext& dc)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc)
        return;
    const auto [first, end] = TotalRowRange(dc);
    long long debit = 0, credit = 0;
    doc->SumDebitCredit(first, end, debit, credit);
    if (debit != credit) {
        // A copy of the debit takes the subtraction, because the debit itself is still drawn
        // below. If the subtraction passes the bounds, a fixed text replaces the difference.
        long long difference = debit;
        const std::string text =
            CheckedAdd(difference, credit, -1) ? DebitLessCreditText(difference, true) : kSumOutOfBounds;
        // The difference stands in the summary column; when the layout hides that column, only the
        // two sums are drawn.
        if (const int col = ColumnOf(Doc::kSummary); col >= 0)
            DrawCellAt(0, col, dc, text, "MID", "FORMFOOT", 0);
    }
    DrawFenTotal(dc, Doc::kDebit, debit);
    DrawFenTotal(dc, Doc::kCredit, credit);
}
