/*
 * Turns a stored or default layout into column, head and foot arrays, keeps the rows as texts and
 * computes their formula and scaled cells. InitFromModule sets the layout key and the state items;
 * BuildStructure then fills the arrays and empties the rows, so it has to run before FillRows,
 * which loads or makes rows and computes those of an opened document. Two column numberings run
 * through the code: data columns count the shown ones and index a row's cells, layout columns
 * count hidden ones too and index the per-column arrays. LayoutColumn leads from the first to the
 * second.
 */
#include "sheet/vodoc.h"

#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/windowlink.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// The argument must not be negative: it would turn into a huge size. Callers check their ranges or
// clamp first.
std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// The value a formula variable takes for a cell. A cell that shows the sum
// sentence gives the sentence itself, which the evaluator refuses to read.
std::string VariableText(bool number, const std::string& cell)
{
    if (cell == kSumOutOfBounds)
        return cell;
    // A number loses its grouping, so 1,234.50 is read as 1234.50, while a text is put in quotes
    // to reach the evaluator as a literal.
    return number ? RemoveChars(cell, ",") : "\"" + cell + "\"";
}

// Formulas count shown columns from 1, so data column 0 is #c1. Hiding a column therefore
// renumbers the ones after it.
std::string ColumnVariable(int dataColumn)
{
    return "#c" + std::to_string(dataColumn + 1);
}

// One dialog serves all documents. As a local static it is built on the first call, so it can be
// set at any point of the program's start.
CVoDoc::DocumentDialog& PropertiesSheet()
{
    static CVoDoc::DocumentDialog dialog;
    return dialog;
}

CVoDoc::DocumentDialog& SaveAsTextWizard()
{
    static CVoDoc::DocumentDialog dialog;
    return dialog;
}

} // namespace

CVoDoc::CVoDoc()
{
    namespace cmd = vo::fw::cmd;
    AddCommand(cmd::FileSaveAs, [this] { SaveData(1); });
    AddCommand(kCmdProperties, [this] { OnDocumentProperties(); });
    AddCommand(kCmdSaveAsText, [this] { OnSaveAsText(); });
    // The enabling rule is asked by command id each time, so a change of m_nReadOnly or of the
    // layout needs no further call here.
    for (int id : {cmd::FileSave, cmd::FileSaveAs, kCmdProperties, kCmdSaveAsText})
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CVoDoc::DocumentDialog CVoDoc::SetPropertiesSheet(DocumentDialog dialog)
{
    // The old dialog is moved out before the new one goes in, so a caller can keep it and set it
    // back later.
    DocumentDialog previous = std::move(PropertiesSheet());
    PropertiesSheet() = std::move(dialog);
    return previous;
}

CVoDoc::DocumentDialog CVoDoc::SetSaveAsTextWizard(DocumentDialog dialog)
{
    DocumentDialog previous = std::move(SaveAsTextWizard());
    SaveAsTextWizard() = std::move(dialog);
    return previous;
}

void CVoDoc::ShowPropertiesSheet()
{
    // An empty std::function throws when called, hence the test.
    if (PropertiesSheet())
        PropertiesSheet()(*this);
}

void CVoDoc::OnDocumentProperties()
{
    ShowPropertiesSheet();
    // Views().front() needs at least one view, so a document without views skips the hint.
    if (!Views().empty())
        vo::fw::WindowLink::Instance().UpdateView(Views().front(), nullptr, kHintReenterCell, nullptr);
}

void CVoDoc::OnSaveAsText()
{
    if (SaveAsTextWizard())
        SaveAsTextWizard()(*this);
}

CVoDoc::~CVoDoc() = default;

std::string& CVoDoc::OpeningTemplates()
{
    static std::string text;
    return text;
}

vo::db::Database* CVoDoc::Settings() const
{
    // The result can still be null; LoadState and SaveState then do nothing.
    return m_pSettings ? m_pSettings : GetSettingsDatabase();
}

// ---- life cycle ----------------------------------------------------------

void CVoDoc::InitFromModule()
{
    // A database set beforehand is kept; the year database is only the default.
    if (!m_pDatabase)
        m_pDatabase = GetYearDatabase();
    m_form.SetKey(m_pDatabase, m_nTemplate, m_entry.m_nEntry);
    // Reset before OnInit runs, so that a derived document can ask for its extra cells there and
    // keep them.
    m_nExtraCells = 0;
    // The spaces on both sides make a search for " 12 " miss template 112.
    OpeningTemplates() += " " + std::to_string(m_nTemplate) + " ";
    if (StoresState()) {
        LoadState();
        // Set after LoadState has returned: if reading throws, closing will not overwrite the
        // stored items with a list that was never loaded.
        m_bStateBound = true;
    }
    OnInit();
}

void CVoDoc::LoadState()
{
    vo::db::Database* db = Settings();
    if (!db)
        return;
    // The items are read into a local list first, so the shared list is replaced in one go and
    // stays as it was if the read throws.
    std::vector<std::string> items;
    CParamTable().ReadSubRows(kStateKey, m_nTemplate, m_entry.m_nEntry, items, db);
    StateItems().assign(items.begin(), items.end());
}

void CVoDoc::SaveState() const
{
    vo::db::Database* db = Settings();
    if (!db)
        return;
    const CStrArray& items = *m_pStateItems;
    vo::db::Transaction trans(*db);
    CParamTable table;
    // Deleting first also removes the stored items that a list grown shorter no longer has.
    table.DeleteSubRows(kStateKey, m_nTemplate, m_entry.m_nEntry, db);
    table.InsertSubRows(kStateKey, m_nTemplate, m_entry.m_nEntry, {items.begin(), items.end()}, db);
    trans.Commit();
}

std::string CVoDoc::GetStateItem(int index) const
{
    const CStrArray& items = *m_pStateItems;
    return index >= 0 && index < items.GetSize() ? items.GetAt(index) : std::string();
}

void CVoDoc::SetStateItem(int index, const std::string& text)
{
    if (index < 0)
        return;
    CStrArray& items = StateItems();
    // Setting item 3 of an empty list makes it four items long.
    if (index >= items.GetSize())
        items.SetSize(index + 1);
    items.SetAt(index, text);
}

void CVoDoc::FillRows()
{
    if (m_nOpen)
        LoadRows();
    else
        OnNewDoc();
    // LoadRows may find nothing and OnNewDoc may add nothing, yet the sheet keeps at least one
    // row.
    if (m_rows.empty())
        AppendEmptyRow();
    if (m_nOpen) {
        // Formulas come first because they read the cells as loaded; scaling then goes over both
        // loaded and computed figures. ComputeTotals rewrites cells in place, so a second run over
        // the same rows would scale them again.
        RecomputeAll();
        ComputeTotals();
    }
}

void CVoDoc::OnCloseDocument()
{
    // Guards against a second entry while the close is already running, which would store the
    // state and refresh the list twice.
    if (IsClosing())
        return;
    if (m_bStateBound) {
        try {
            SaveState();
        } catch (const vo::db::DbError& e) {
            // The document closes all the same; its state stays as stored before.
            vo::fw::ShowMessage(QString::fromStdString(e.UserMessage()),
                                vo::fw::msg::Ok | vo::fw::msg::IconError);
        }
    }
    if (CVoDataType* module = FindModuleType(m_nModule))
        module->RefreshListWindow();
    // Fetched before the base class closes the document. After that call only this local pointer
    // is used, so the lines below do not depend on the document still existing.
    CRootApp* app = GetRootApp();
    Document::OnCloseDocument();
    if (app && !app->HasOpenDocumentWindow()) {
        app->ShowMainBars(true);
        app->ReturnToTemplateBox();
    }
}

bool CVoDoc::SaveModified()
{
    namespace msg = vo::fw::msg;
    // IsReadOnly is asked anew, since the stored flag may date from before the latest change of
    // the document's state.
    UpdateReadOnly();
    if (m_nReadOnly)
        return true;
    std::string prompt;
    // IsChanged may supply its own question; an empty prompt gets the common one below.
    if (!IsChanged(prompt))
        return true;
    if (prompt.empty())
        prompt = "当前文档已发生了变化，存盘吗？";
    const int answer =
        vo::fw::ShowMessage(QString::fromStdString(prompt), msg::YesNoCancel | msg::IconQuestion);
    if (answer == msg::IdNo)
        return true;
    // The outcome of the save decides, so a failed save keeps the document open. Cancel falls
    // through to the refusal at the end.
    if (answer == msg::IdYes)
        return DoFileSave();
    return false;
}

bool CVoDoc::IsCommandEnabled(int command) const
{
    switch (command) {
    case vo::fw::cmd::FileSave:
    case vo::fw::cmd::FileSaveAs:
        // Reads the flag as UpdateReadOnly last stored it; a change in what IsReadOnly answers
        // shows only after that call.
        return !m_nReadOnly;
    case kCmdProperties:
        // Without column-head rows the layout has nothing loaded to show properties for.
        return m_form.nTopNum != 0;
    default:
        return true;
    }
}

std::string CVoDoc::TitleOf(const std::string& name)
{
    // Lengths are in GBK bytes, two to a Chinese character: fifteen characters make 30 and stay
    // whole, sixteen make 32 and become fourteen plus the dots.
    if (vo::text::GbkLength(name) <= 30)
        return name;
    return vo::text::CutGbk(name, 28) + "...";
}

void CVoDoc::SetTitle(const QString& /*ignored*/)
{
    Document::SetTitle(QString::fromStdString(TitleOf(m_entry.m_sName)));
}

// The name passed in is not read, only replaced. A title A/B\C gives the file A_B_C.TXT.
void CVoDoc::DefaultTextFileName(std::string& name)
{
    // The title names the file; it never leads out of the folder.
    std::string file = m_form.sFna;
    std::replace(file.begin(), file.end(), '/', '_');
    std::replace(file.begin(), file.end(), '\\', '_');
    // In the user's documents folder, or the home folder when there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    name = QDir(folder).filePath(QString::fromStdString(file + ".TXT")).toStdString();
}

// ---- structure -----------------------------------------------------------

void CVoDoc::BuildStructure()
{
    // The key is set again, so a template or entry changed since InitFromModule takes effect.
    m_form.SetKey(m_pDatabase, m_nTemplate, m_entry.m_nEntry);
    m_headIndex.clear();
    m_footIndex.clear();
    m_headTexts.clear();
    m_footTexts.clear();
    m_headFlags.clear();
    m_footFlags.clear();
    m_nDataCols = 0;
    m_displayWidths.clear();
    m_dataColumnMap.clear();
    m_aligns.clear();
    m_types.clear();
    m_editWidths.clear();
    m_maxDecimals.clear();
    m_minDecimals.clear();
    m_kinds.clear();
    m_scales.clear();
    m_totals.clear();
    m_formulaTexts.clear();
    // Cells are stored by shown position, which the new layout may change, so old rows cannot be
    // kept. m_nExtraCells is left alone, as it belongs to the document and not to the layout.
    m_rows.clear();
    m_rowStates.clear();

    const bool found = m_form.ReadListRow() > 0;
    if (found) {
        m_entry.m_nMarker = m_form.m_nMarker;
        m_form.LoadFormulas();
        m_form.LoadTopWords();
        m_form.LoadHeadNotes();
        // A stored layout has its column states decided afresh on every build; a default one gets
        // the same through the base DefaultColumns.
        ApplyColumnStates(m_form);
    } else {
        m_entry.m_nMarker = 0;
        m_form.m_formulas.clear();
        m_form.m_topWords.clear();
        m_form.m_headNotes.clear();
        DefaultTitle(m_form);
        DefaultColumns(m_form);
        DefaultHeadFoot(m_form);
    }
    // Runs for stored and default layouts alike and before any array is derived, so columns
    // changed here still reach all of them.
    OnLayoutLoaded(m_form);
    // Without columns the arrays stay empty, head and foot rows included, and a default layout is
    // not stored.
    if (m_form.m_formulas.empty())
        return;

    for (std::size_t i = 0; i < m_form.m_formulas.size(); ++i) {
        const CFormulaItem& f = m_form.m_formulas[i];
        // nType holds the column's code in its last two digits and 100 more when shown: 105 is
        // code 5 shown, 5 the same column hidden. nFact is split alike: 1208 means display width
        // 12 and edit width 8.
        if (f.nType >= 100) {
            m_displayWidths.push_back(f.nFact / 100);
            m_dataColumnMap.push_back(static_cast<int>(i));
        }
    }
    m_nDataCols = static_cast<int>(m_dataColumnMap.size());

    // The head blocks need the final set of shown columns, so they are made only now. The save
    // comes before BeforeColumnArrays, whose changes are not part of it.
    if (!found) {
        BuildVisibleColumns(m_form);
        m_form.SaveAll();
    }
    BeforeColumnArrays(m_form);

    // Hidden columns are included, which keeps these arrays parallel to m_formulas. If the first
    // of three columns is hidden, data column 0 uses entry 1 here.
    for (const CFormulaItem& f : m_form.m_formulas) {
        const CColumnSpec spec = CFormStruct::ParseColumnSpec(f);
        m_types.push_back(spec.sType);
        m_aligns.push_back(spec.sAlign);
        m_kinds.push_back(spec.nKind);
        m_formulaTexts.push_back(spec.sFormula);
        m_scales.push_back(spec.nScale);
        m_totals.push_back(spec.nTotal);
        m_editWidths.push_back(f.nFact % 100);
        m_maxDecimals.push_back(f.nMore);
        m_minDecimals.push_back(f.nLess);
    }

    // "@01" in a formula stands for column 1's formula as it reads by then.
    const int columns = static_cast<int>(m_form.m_formulas.size());
    // Going through the columns in order resolves chains: with column 2 as @01+1 and column 3 as
    // @02, the first round completes column 2 and the second puts that finished text into column
    // 3. The text goes in as it stands, with no brackets added. Columns of type "0" neither give
    // nor take a formula.
    for (int i = 0; i < columns; ++i) {
        if (m_types.GetAt(i) == "0")
            continue;
        char ref[16];
        std::snprintf(ref, sizeof ref, "@%02d", i + 1);
        for (int j = 0; j < columns; ++j) {
            if (j == i || m_types.GetAt(j) == "0")
                continue;
            m_formulaTexts.SetAt(j, StrReplaceAll(m_formulaTexts.GetAt(j), ref, m_formulaTexts.GetAt(i)));
        }
    }

    BuildHeadFootRows(true);
    BuildHeadFootRows(false);
}

void CVoDoc::BuildHeadFootRows(bool foot)
{
    auto& index = foot ? m_footIndex : m_headIndex;
    auto& texts = foot ? m_footTexts : m_headTexts;
    auto& flags = foot ? m_footFlags : m_headFlags;
    const int rows = m_form.GetHeadFootRowCount(foot, true);
    // Every row gets an entry even if no field falls into it, so a row number here equals the
    // field's nRow.
    index.assign(Index(rows), {});
    texts.assign(Index(rows), {});
    flags.assign(Index(rows), {});
    for (int r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < m_form.m_headNotes.size(); ++i) {
            const CHeadNoteItem& h = m_form.m_headNotes[i];
            // Fields without bIsSystem get no position, so GetCell, SetCell and the search by
            // prompt cannot reach them.
            if ((h.bIsTail != 0) != foot || h.nRow != r || !h.bIsSystem)
                continue;
            // The three arrays grow together: one position p stands for the same field in the
            // indexes, the texts and the flags.
            index[Index(r)].push_back(static_cast<int>(i));
            texts[Index(r)].Add(std::string());
            flags[Index(r)] += "0";
        }
    }
}

void CVoDoc::ApplyColumnStates(CFormStruct& layout)
{
    // Starting from 2 counts a column without an id, which ColumnState is never asked about, as
    // one whose stored state is kept.
    std::vector<int> answers(layout.m_formulas.size(), 2);
    bool anyShown = false;
    for (std::size_t i = 0; i < layout.m_formulas.size(); ++i) {
        int& code = layout.m_formulas[i].nType;
        const int id = code % 100;
        if (id != 0) {
            answers[i] = ColumnState(layout, static_cast<int>(i));
            if (answers[i] == 1)
                code = id + 100;
            else if (answers[i] == 0)
                code = id;
        }
        anyShown = anyShown || code >= 100;
    }
    if (anyShown)
        return;
    for (std::size_t i = 0; i < layout.m_formulas.size(); ++i) {
        int& code = layout.m_formulas[i].nType;
        // Nothing is shown, so the first column not expressly hidden is brought back. With code 3
        // answered 0 and code 5 kept hidden, code 5 becomes 105.
        if (code % 100 == 0 || answers[i] == 2) {
            code = code % 100 + 100;
            return;
        }
    }
}

void CVoDoc::BuildVisibleColumns(CFormStruct& layout)
{
    layout.m_topWords.clear();
    int b = 1;
    for (const CFormulaItem& f : layout.m_formulas) {
        if (f.nType < 100)
            continue;
        // Each block is one column wide and spans the head from row 1 to nTopNum. Positions count
        // shown columns only, from 1.
        layout.m_topWords.push_back({b, 1, b, layout.nTopNum, CFormStruct::CaptionOf(f)});
        ++b;
    }
}

void CVoDoc::AddColumnHeadBlocks(CFormStruct& layout, const std::vector<int>& codes)
{
    // Adds to the blocks already there, unlike BuildVisibleColumns, which starts the list over.
    // Codes of hidden or absent columns are passed over.
    for (int code : codes) {
        const int d = FindDataColumn(code, &layout);
        if (d < 0)
            continue;
        int position = -1;
        for (const CFormulaItem& f : layout.m_formulas) {
            // The type test comes first, so a hidden column does not advance the position and it
            // stays comparable with d.
            if (f.nType >= 100 && ++position == d) {
                layout.m_topWords.push_back({d + 1, 1, d + 1, layout.nTopNum, CFormStruct::CaptionOf(f)});
                break;
            }
        }
    }
}

// ---- columns ---------------------------------------------------------------

int CVoDoc::FindDataColumn(int code, const CFormStruct* layout) const
{
    const CFormStruct& form = layout ? *layout : m_form;
    int position = 0;
    for (const CFormulaItem& f : form.m_formulas) {
        if (f.nType < 100)
            continue;
        // Both sides are reduced, so 5 and 105 find the same column. The first match wins.
        if (f.nType % 100 == code % 100)
            return position;
        ++position;
    }
    return -1;
}

int CVoDoc::ColumnCodeOf(int dataColumn) const
{
    // Checked here because LayoutColumn throws on a position outside the map.
    if (dataColumn < 0 || dataColumn >= m_nDataCols)
        return -1;
    return m_form.m_formulas.at(Index(LayoutColumn(dataColumn))).nType % 100;
}

std::string CVoDoc::CodeCell(int row, int code) const
{
    const int d = FindDataColumn(code);
    if (d < 0 || row < 0 || row >= GetRowCount())
        return {};
    const CStrArray& cells = m_rows[Index(row)];
    // A row may hold fewer cells than there are columns; the missing ones read as empty.
    return d < cells.GetSize() ? cells.GetAt(d) : std::string();
}

void CVoDoc::SetCodeCell(int row, int code, const std::string& text)
{
    const int d = FindDataColumn(code);
    // Text for a column that is not shown is dropped, and SetCell checks the row.
    if (d >= 0)
        SetCell(row, d, "TEXT", text);
}

// Counts hidden columns as well, so the result indexes the per-layout-column arrays and not a
// row's cells; FindDataColumn gives the latter.
int CVoDoc::FindColumn(int code, const CFormStruct* layout) const
{
    const CFormStruct& form = layout ? *layout : m_form;
    for (std::size_t i = 0; i < form.m_formulas.size(); ++i)
        if (form.m_formulas[i].nType % 100 == code % 100)
            return static_cast<int>(i);
    return -1;
}

bool CVoDoc::FindColumnGroup(const CFormStruct& layout, int& first, std::vector<int>& found,
                             const std::vector<int>& codes) const
{
    first = -1;
    found.clear();
    if (codes.empty())
        return false;
    int position = 0;
    int last = -1;
    for (const CFormulaItem& f : layout.m_formulas) {
        if (f.nType < 100)
            continue;
        for (int code : codes) {
            if (f.nType % 100 == code % 100) {
                found.push_back(code);
                if (first < 0)
                    first = position;
                last = position;
                break;
            }
        }
        ++position;
    }
    // The columns are adjacent when their span equals their number. With shown codes 4, 7, 8,
    // asking for 7 and 8 gives 2 - 1 + 1 = 2, true; asking for 4 and 8 gives 2 - 0 + 1 = 3 against
    // 2, false. If none is shown the answer is true with first at -1, so callers must look at
    // first too.
    return found.empty() || last - first + 1 == static_cast<int>(found.size());
}

bool CVoDoc::AnyRowMarked() const
{
    // With five data columns the cells 0 to 4 are data, 5 is the first extra cell and 6 the mark.
    // The size test below lets rows without that cell pass as unmarked.
    const std::size_t mark = Index(m_nDataCols) + 1;
    for (const CStrArray& row : m_rows)
        if (row.size() > mark && (row[mark] == "1" || row[mark] == "2"))
            return true;
    return false;
}

// ---- head and foot fields --------------------------------------------------

bool CVoDoc::FindHeadFootField(const std::string& prompt, int& row, int& position, bool& foot) const
{
    // The head goes first, so it wins when both parts have the prompt. Without a match the three
    // outputs keep their former values.
    for (bool tail : {false, true}) {
        const auto& index = tail ? m_footIndex : m_headIndex;
        for (std::size_t r = 0; r < index.size(); ++r) {
            for (std::size_t p = 0; p < index[r].size(); ++p) {
                if (m_form.m_headNotes.at(Index(index[r][p])).sNote == prompt) {
                    row = static_cast<int>(r);
                    position = static_cast<int>(p);
                    foot = tail;
                    return true;
                }
            }
        }
    }
    return false;
}

int CVoDoc::GetHeadFootFieldText(const std::string& prompt, std::string& text) const
{
    int row = 0, position = 0;
    bool foot = false;
    text.clear();
    if (!FindHeadFootField(prompt, row, position, foot))
        return 0;
    text = (foot ? m_footTexts : m_headTexts)[Index(row)].GetAt(position);
    return 1;
}

void CVoDoc::UpdateHeadFootFields(int direction)
{
    for (bool foot : {false, true}) {
        auto& index = foot ? m_footIndex : m_headIndex;
        auto& texts = foot ? m_footTexts : m_headTexts;
        // The text is passed by reference into the array, so an override fills or reads it in
        // place. The field number passed is its index in m_headNotes, not its position in the row.
        for (std::size_t r = 0; r < index.size(); ++r)
            for (std::size_t p = 0; p < index[r].size(); ++p)
                GetHeadFootText(index[r][p], texts[r][p], direction);
    }
}

// ---- cells and rows --------------------------------------------------------

std::vector<CStrArray>& CVoDoc::TextsOf(const std::string& area)
{
    // "TEXT" has to be handled before this call, or it would end up in the foot rows.
    return area == "HEAD" ? m_headTexts : m_footTexts;
}

int CVoDoc::GetCell(int row, int col, const std::string& area, std::string& text, std::string& type,
                    int& width, int& decimals)
{
    text.clear();
    if (area == "TEXT") {
        if (row < 0 || row >= GetRowCount() || col < 0 || col >= m_nDataCols)
            return 0;
        const CStrArray& cells = m_rows[Index(row)];
        // A cell missing from a short row still counts as existing: its text is empty, and type,
        // width and decimals are given as usual.
        if (col < cells.GetSize())
            text = cells.GetAt(col);
        const int column = LayoutColumn(col);
        type = m_types.GetAt(column);
        width = m_editWidths[Index(column)];
        decimals = m_maxDecimals[Index(column)];
        // A width of 0 or less would set no limit on the digits, so it is replaced just like one
        // that is too large.
        if (IsAmountColumn(col) && (width <= 0 || width > kAmountIntDigits))
            width = kAmountIntDigits;
        return 1;
    }
    const auto& texts = TextsOf(area);
    const auto& index = area == "HEAD" ? m_headIndex : m_footIndex;
    if (row < 0 || row >= static_cast<int>(texts.size()) || col < 0 || col >= texts[Index(row)].GetSize())
        return 0;
    text = texts[Index(row)].GetAt(col);
    // The bounds were tested on the texts, and the indexes have the same shape from
    // BuildHeadFootRows. The width sits in the hundreds: 2050 gives 20.
    width = m_form.m_headNotes.at(Index(index[Index(row)][Index(col)])).nColPecent / 100;
    decimals = 0;
    type = "STRING";
    return 1;
}

void CVoDoc::SetCell(int row, int col, const std::string& area, const std::string& text)
{
    if (area == "TEXT") {
        if (row < 0 || row >= GetRowCount() || col < 0)
            return;
        CStrArray& cells = m_rows[Index(row)];
        // The column has no upper limit here, so the extra cells can be written too, while GetCell
        // refuses them. Neither formulas nor totals are run again by this call.
        if (col >= cells.GetSize())
            cells.SetSize(col + 1);
        cells.SetAt(col, text);
        return;
    }
    auto& texts = TextsOf(area);
    if (row < 0 || row >= static_cast<int>(texts.size()) || col < 0 || col >= texts[Index(row)].GetSize())
        return;
    texts[Index(row)].SetAt(col, text);
}

void CVoDoc::MakeEmptyRow(CStrArray& row, std::string& state)
{
    // Made empty, not copied from an empty text: a table makes a row per item.
    row.clear();
    // With five data columns and two extra cells the row has seven cells, but its state is only
    // "00000".
    row.resize(Index(m_nDataCols + m_nExtraCells));
    state.assign(Index(m_nDataCols), '0');
}

void CVoDoc::AppendEmptyRow()
{
    CStrArray row;
    std::string state;
    // The call is virtual, so a derived document's prefilled cells appear in every row made here
    // or in MoveRowBlock.
    MakeEmptyRow(row, state);
    m_rows.push_back(std::move(row));
    m_rowStates.push_back(std::move(state));
}

void CVoDoc::AddRowsAtEnd(int n)
{
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            AppendEmptyRow();
        return;
    }
    // Removing more rows than exist empties the list, and the check below puts one row back. With
    // n at 0 nothing is removed, but that check still runs.
    const std::size_t remove = std::min(Index(-n), m_rows.size());
    m_rows.resize(m_rows.size() - remove);
    m_rowStates.resize(m_rows.size());
    if (m_rows.empty())
        AppendEmptyRow();
}

void CVoDoc::MoveRowBlock(int target, int anchor, int n)
{
    auto insertEmpty = [this](int at, int count) {
        for (int i = 0; i < count; ++i) {
            CStrArray row;
            std::string state;
            MakeEmptyRow(row, state);
            m_rows.insert(m_rows.begin() + at, std::move(row));
            m_rowStates.insert(m_rowStates.begin() + at, std::move(state));
        }
    };
    auto erase = [this](int at, int count) {
        m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
        m_rowStates.erase(m_rowStates.begin() + at, m_rowStates.begin() + at + count);
    };
    // LoadRows may have filled m_rows alone. The states are brought to the same length first,
    // because erasing or inserting beyond their end is undefined.
    m_rowStates.resize(m_rows.size());
    if (n > 0) {
        // Positions outside the rows are cut to them; as many rows come in as went.
        const int from = std::clamp(anchor + 1, 0, GetRowCount());
        const int count = std::min(n, GetRowCount() - from);
        // Rows A B C D E with target 1, anchor 2 and n 2: D and E go, then two empty rows enter at
        // 1, giving A _ _ B C. With the target no further than the anchor, the removal does not
        // shift it.
        erase(from, count);
        insertEmpty(std::clamp(target, 0, GetRowCount()), count);
    } else if (n < 0) {
        const int m = -n;
        // The way back: A _ _ B C with target 3, anchor 4 and n -2 first gets two rows at the end,
        // then loses the two before row 3, leaving A B C _ _. Inserting first also guarantees that
        // m rows are there to remove.
        insertEmpty(std::clamp(anchor + 1, 0, GetRowCount()), m);
        erase(std::clamp(target - m, 0, GetRowCount() - m), m);
    }
}

// ---- formulas and scaling --------------------------------------------------

std::string CVoDoc::BuildFormulaText(const std::string& text)
{
    std::string out;
    // LLONG_MAX means no limit. Both refusals are then out of reach, so the result needs no check.
    BuildFormulaText(text, LLONG_MAX, out);
    return out;
}

bool CVoDoc::BuildFormulaText(const std::string& text, long long lastColumn, std::string& out)
{
    out = text;
    // Each round replaces one range and thereby removes its colon, so the loop comes to an end.
    for (std::size_t colon = out.find(':'); colon != std::string::npos; colon = out.find(':')) {
        const std::string before = out.substr(0, colon);
        const std::size_t hash = before.rfind('#');
        // The last # before the colon must open a #c reference with at least one character after
        // it, and no other c may follow.
        if (hash == std::string::npos || hash + 1 >= before.size() || before[hash + 1] != 'c' ||
            before.rfind('c') != hash + 1 || before.size() < 3 || colon + 1 >= out.size())
            break;
        // Only "#c<number>:<number>" is a range; a colon anywhere else (in a
        // quoted text, a time) ends the expansion with the text unchanged.
        const std::string first = before.substr(hash + 2);
        std::size_t end = colon + 1;
        while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])))
            ++end;
        if (first.empty() || !IsAllDigits(first) || end == colon + 1)
            break;
        const long long n = vo::text::LeadingLong(first);
        const std::string_view endText = std::string_view(out).substr(colon + 1, end - colon - 1);
        const long long m = vo::text::LeadingLong(endText);
        // An end beyond the last column is refused, and so is one too long
        // to read as a number (it would read as 0).
        if (m > lastColumn || (lastColumn != LLONG_MAX && endText.size() > 18))
            return false;
        // For #c2:5 the loop writes 2, 3 and 4, each followed by "+#c", and the last line adds 5.
        // The brackets keep the sum one term, so #c2:3*2 becomes (#c2+#c3)*2.
        std::string range = "(#c";
        for (long long k = n; k < m; ++k)
            range += std::to_string(k) + "+#c";
        range += std::to_string(m) + ")";
        out = out.substr(0, hash) + range + out.substr(end);
    }
    return true;
}

int CVoDoc::CompileFormulas(CCaculateChild& calc, std::vector<int>& targets, CStrArray& formulas)
{
    targets.clear();
    formulas.clear();
    for (int d = 0; d < m_nDataCols; ++d) {
        const int column = LayoutColumn(d);
        // Kind 2 marks a computed column. Only shown columns are looked at, so a hidden one is
        // never a target.
        if (m_kinds[Index(column)] == 2) {
            targets.push_back(d);
            formulas.push_back(m_formulaTexts.GetAt(column));
        }
    }
    if (targets.empty() || m_rows.empty())
        return 0;

    std::vector<int> orders;
    for (std::string& formula : formulas) {
        std::string text = formula;
        if (!calc.StripLineComments(text) || !calc.StripBlockComments(text, 0) ||
            !calc.StripBlockComments(text, 1)) {
            vo::fw::ShowMessage(QString::fromStdString("栏公式：“" + formula + "”出错！"), vo::fw::msg::Ok);
            // One faulty formula stops them all: RecomputeAll then leaves every cell as it is.
            return 0;
        }
        // The order number has to be read after the comments are gone and before the ranges are
        // expanded.
        orders.push_back(calc.TakeOrderPrefix(text));
        formula = BuildFormulaText(text);
    }
    for (std::size_t j = 0; j < orders.size(); ++j) {
        for (std::size_t l = j + 1; l < orders.size(); ++l) {
            // Lower orders run first, and the three lists swap together so that one index still
            // means one formula. Equal orders may change places (2, 2, 1 ends with the second 2
            // ahead of the first), so a formula that reads another's result needs a higher number.
            if (orders[j] > orders[l]) {
                std::swap(orders[j], orders[l]);
                std::swap(targets[j], targets[l]);
                std::swap(formulas[j], formulas[l]);
            }
        }
    }

    // One variable per data column, added in column order, so that ComputeRow can replace variable
    // d by its position. The values are still empty; only names and types count here.
    calc.m_varTable.RemoveAll();
    for (int d = 0; d < m_nDataCols; ++d) {
        const bool number = CFormStruct::IsNumberType(m_types.GetAt(LayoutColumn(d)));
        calc.m_varTable.Add(CFormulaVar(ColumnVariable(d), VariableText(number, std::string()),
                                        number ? CFormulaVar::kNumber : CFormulaVar::kText, std::string()));
    }
    calc.m_pFetchDb = m_pDatabase;
    calc.m_bPrePass = true;
    calc.m_bPassMode = true;
    calc.m_nPass = 0;
    return 1;
}

void CVoDoc::ComputeRow(CCaculateChild& calc, const std::vector<int>& targets, const CStrArray& formulas,
                        CStrArray& row)
{
    auto setVariable = [&](int d, const std::string& cell) {
        const bool number = CFormStruct::IsNumberType(m_types.GetAt(LayoutColumn(d)));
        calc.m_varTable.SetAt(d,
                              CFormulaVar(ColumnVariable(d), VariableText(number, cell),
                                          number ? CFormulaVar::kNumber : CFormulaVar::kText, std::string()));
    };
    // The row may come from the view and differ in length, so only columns present in the row and
    // in the variable table are set.
    const int columns = std::min({m_nDataCols, row.GetSize(), calc.m_varTable.GetSize()});
    for (int d = 0; d < columns; ++d)
        setVariable(d, row.GetAt(d));
    calc.m_nPass = 0;
    calc.m_nOrder = 0;
    for (std::size_t k = 0; k < formulas.size() && k < targets.size(); ++k) {
        std::string result;
        int type = kCalcNumber;
        // A formula that reads a sum past the bound of amounts (a cell that
        // shows the sum sentence, a fetch) shows the sentence, not a figure.
        if (!calc.Evaluate(formulas[k], result, type))
            result = calc.m_nError == kCalcSumOutOfBounds ? kSumOutOfBounds : "";
        const int target = targets[k];
        // The cell is written only when pass and order agree after the evaluation and the row has
        // that cell; otherwise it keeps its old text.
        if (calc.m_nPass != calc.m_nOrder || target >= row.GetSize())
            continue;
        row.SetAt(target, result);
        // The result becomes the variable's new value, so a later formula in the same row reads
        // it: with #c3 just computed as 12, #c3+1 gives 13.
        if (target < columns)
            setVariable(target, result);
    }
    ++calc.m_nPass;
}

void CVoDoc::RecomputeAll()
{
    CCaculateChild calc;
    std::vector<int> targets;
    CStrArray formulas;
    // The formulas are prepared once for all rows; each row then only replaces the variables'
    // values.
    if (!CompileFormulas(calc, targets, formulas))
        return;
    for (CStrArray& row : m_rows)
        ComputeRow(calc, targets, formulas, row);
}

namespace {

// A plain decimal ("-1234.50": no leading zero but a lone one, at most
// `decimals` decimals, at most 15 digits, exact in a double) as FormatNumber
// shows its value with no fixed decimals and no grouping: the fraction's
// trailing zeros go, nought is empty. False for any other text.
bool TrimmedDecimal(const std::string& text, int decimals, std::string& out)
{
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::size_t intEnd = i;
    // Refuses ".5", which has no integer digit, and "007", whose leading zeros the number format
    // would not show.
    if (intEnd == intStart || (text[intStart] == '0' && intEnd - intStart > 1))
        return false;
    std::size_t fracEnd = intEnd;
    if (i < text.size()) {
        if (text[i] != '.')
            return false;
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // Refuses a bare final point, any stray character, and more decimals than allowed, since
        // those need rounding.
        if (i != text.size() || i == intEnd + 1 || static_cast<int>(i - intEnd - 1) > decimals)
            return false;
        fracEnd = i;
    }
    if ((intEnd - intStart) + (fracEnd > intEnd ? fracEnd - intEnd - 1 : 0) > 15)
        return false;
    std::size_t end = fracEnd;
    if (fracEnd > intEnd) {
        // Only decimals are trimmed: 12.50 ends as 12.5 and 12.00 as 12, while 100 keeps its
        // zeros.
        while (end > intEnd + 1 && text[end - 1] == '0')
            --end;
        if (end == intEnd + 1)
            end = intEnd; // the point goes with the last decimal
    }
    // If nothing but zeros and the point is found, the search gives npos, which is above any end.
    // So 0.00 and -0.00 become empty, while 0.50 stops at the 5 and stays.
    const bool nought = text.find_first_not_of("0.", intStart) >= end;
    if (nought)
        out.clear();
    else
        out.assign(text, 0, end);
    return true;
}

} // namespace

void CVoDoc::ComputeTotals()
{
    for (int d = 0; d < m_nDataCols; ++d) {
        const int column = LayoutColumn(d);
        if (!CFormStruct::IsNumberType(m_types.GetAt(column)))
            continue;
        const int scale = m_scales[Index(column)];
        // The sign of the scale picks the direction: 2 multiplies by 100, -3 divides by 1000.
        const double factor = std::pow(10.0, std::abs(scale));
        std::string plain;
        for (CStrArray& row : m_rows) {
            // An empty cell is nought, which stays empty; a plain decimal
            // at the scale of 0 is shown by its own digits; a sum that is
            // no amount keeps the sentence it shows in place of a figure.
            if (d >= row.GetSize() || row.GetAt(d).empty() || row.GetAt(d) == kSumOutOfBounds)
                continue;
            // A figure the helper refuses, such as one with grouping commas or too many decimals,
            // goes the long way through a double.
            if (scale == 0 && TrimmedDecimal(row.GetAt(d), m_maxDecimals[Index(column)], plain)) {
                // Most figures are already plain: a copy only where it trims.
                if (plain != row.GetAt(d))
                    row.SetAt(d, plain);
                continue;
            }
            double value = vo::text::LeadingDouble(RemoveChars(row.GetAt(d), ","));
            // Dividing keeps 1234.5 at -3 exactly 1.2345.
            value = scale < 0 ? value / factor : value * factor;
            // Rounded to the column's decimals and stored without grouping: 1,234.567 at scale 0
            // with two decimals becomes 1234.57.
            row.SetAt(d, RemoveChars(FormatNumber(value, 0, 0, m_maxDecimals[Index(column)]), ","));
        }
    }
}
