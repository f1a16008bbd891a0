#pragma once

// The document of every sheet of the system (vouchers, account books,
// balance tables, cash journals, pay sheets, the operation log): its stored
// layout, the column, head and foot arrays built from it, and its rows as
// texts, one text per shown column followed by the cells a derived document
// keeps for itself. Derived documents customise it only through the virtual
// operations below; the views read and write cells, add and move rows and
// ask for recomputation through the same operations. Nothing here draws.

#include "foundation/strarray.h"
#include "platform/fw/document.h"
#include "sheet/docentry.h"
#include "sheet/formstruct.h"

#include <functional>
#include <string>
#include <vector>

class CCaculateChild;
namespace vo::db {
class Database;
}

class CVoDoc : public vo::fw::Document {
public:
    // The document's commands of its own besides save, save as and close.
    static constexpr int kCmdProperties = 43405;
    static constexpr int kCmdSaveAsText = 43409;
    // The hint with which the first view is told to enter its current cell again.
    static constexpr long kHintReenterCell = 1;
    // The settings category (SysCsTab Cs) of the documents' state items,
    // kept per template (CsN) and entry number (CsNa).
    static constexpr int kStateKey = 9000;

    // The dialogs run on a document (the properties sheet, the save-as-text
    // wizard) are windows of the layout widgets, which put them in place here.
    using DocumentDialog = std::function<void(CVoDoc& document)>;
    // Each returns the dialog set before.
    static DocumentDialog SetPropertiesSheet(DocumentDialog dialog);
    static DocumentDialog SetSaveAsTextWizard(DocumentDialog dialog);

    CVoDoc();
    ~CVoDoc() override;

    // ---- the virtual operations, in the order derived documents know them ----

    // Binds the layout to (year database, template, entry), reloads the
    // template's state items of the entry, then OnInit.
    virtual void InitFromModule();
    virtual void OnInit() {}
    // Builds the layout (a missing one from the defaults, then stored) and
    // every array derived from it.
    virtual void BuildStructure();
    virtual void DefaultTitle(CFormStruct& /*layout*/) {}
    // Derived documents add their column records first. DefaultColumns and
    // DefaultHeadFoot are always handed an empty list to add to.
    virtual void DefaultColumns(CFormStruct& layout) { ApplyColumnStates(layout); }
    virtual void OnLayoutLoaded(CFormStruct& /*layout*/) {}
    // Shows or hides each column with an id as ColumnState decides; at least
    // one column stays shown.
    virtual void ApplyColumnStates(CFormStruct& layout);
    // 1 show, 0 hide, 2 keep the stored state.
    virtual int ColumnState(CFormStruct& /*layout*/, int /*column*/) { return 2; }
    virtual void DefaultHeadFoot(CFormStruct& /*layout*/) {}
    // A document is read-only unless it says otherwise.
    virtual int IsReadOnly() { return 1; }
    virtual int TakeParams(CStrArray /*params*/) { return 0; }
    // 0 cancels the open.
    virtual int AskParams(int /*open*/) { return 1; }
    virtual void OnNewDoc() { AppendEmptyRow(); }
    virtual void LoadRows() {}
    // Prepares the computed columns' formulas in evaluation order; nonzero
    // when there is something to compute and every formula is valid.
    virtual int CompileFormulas(CCaculateChild& calc, std::vector<int>& targets, CStrArray& formulas);
    // Fills the computed cells of one row (a document row or the view's total
    // row). A formula that reads a sum past the bound of amounts (a cell that
    // shows the sum sentence, or a fetch) gives the sentence; any other
    // failure leaves its cell empty.
    virtual void ComputeRow(CCaculateChild& calc, const std::vector<int>& targets, const CStrArray& formulas,
                            CStrArray& row);
    virtual void RecomputeAll();
    // Applies each numeric column's scale and decimals to its cells.
    virtual void ComputeTotals();
    virtual void MakeEmptyRow(CStrArray& row, std::string& state);
    virtual void AppendEmptyRow();
    // direction nonzero: fill the field's text from the document; 0: take the
    // edited text into the document.
    virtual void GetHeadFootText(int /*field*/, std::string& /*text*/, int /*direction*/) {}
    // The default column-head blocks: one per shown column.
    virtual void BuildVisibleColumns(CFormStruct& layout);
    virtual void BeforeColumnArrays(CFormStruct& /*layout*/) {}
    // One block per listed column code that is shown.
    virtual void AddColumnHeadBlocks(CFormStruct& layout, const std::vector<int>& codes);
    // saveAs 0 for Save, 1 for Save As; nonzero on success.
    virtual int SaveData(int /*saveAs*/) { return 1; }
    // Nonzero when there are unsaved changes; prompt is the question to ask
    // (empty: the common one).
    virtual int IsChanged(std::string& prompt)
    {
        prompt.clear();
        return 0;
    }
    virtual int CanShowProperties() { return 1; }
    // Area "TEXT": (row, data column); "HEAD": (head row, field position);
    // any other area the foot rows. 0 when there is no such cell.
    // The width of an amount column's cells is at most the integer digits of
    // an amount (IsAmountColumn), whatever the layout says.
    virtual int GetCell(int row, int col, const std::string& area, std::string& text, std::string& type,
                        int& width, int& decimals);
    // A data column whose cells hold amounts (foundation/fenbounds.h): typed
    // or pasted, a figure with more integer digits than an amount has is
    // refused at once, as a masked amount field refuses it.
    virtual bool IsAmountColumn(int /*dataColumn*/) const { return false; }
    virtual void SetCell(int row, int col, const std::string& area, const std::string& text);
    // n > 0 appends n empty rows; otherwise removes up to -n rows from the
    // end, always keeping one row.
    virtual void AddRowsAtEnd(int n);
    // n > 0: removes the n rows after the anchor and inserts n empty rows at
    // the target; n < 0: inserts -n empty rows after the anchor and removes
    // the -n rows before the target. The row count stays.
    virtual void MoveRowBlock(int target, int anchor, int n);
    virtual void DefaultTextFileName(std::string& name);

    // ---- the document's dialogs ----

    // The 文档属性 sheet, modal on this document (nothing while none is in place).
    virtual void ShowPropertiesSheet();
    // Command 43405: the properties sheet, then the first view enters its
    // current cell again so that it shows the changed layout.
    virtual void OnDocumentProperties();
    // Command 43409: the save-as-text wizard on this document.
    virtual void OnSaveAsText();

    // ---- the document life cycle ----

    // The title is always the entry's name, whatever is passed, cut to 28 GBK
    // bytes and "..." when longer than 30.
    void SetTitle(const QString& ignored = {}) override;
    static std::string TitleOf(const std::string& name);

    // The rows of a document being opened (LoadRows) or made new (OnNewDoc),
    // at least one, and for an opened one its formulas and scaling.
    void FillRows();
    // Stores the state items, refills the module's list and closes the
    // document; with the last document window the main bars and the
    // template box come back.
    void OnCloseDocument() override;
    // Save (DoFileSave) writes through SaveData(0).
    bool OnSaveDocument() override { return SaveData(0) != 0; }
    // Whether the document may close: a read-only one always may; otherwise
    // asks to save when IsChanged says so; Cancel or a failed save refuses.
    bool SaveModified() override;

    void UpdateReadOnly() { m_nReadOnly = IsReadOnly(); }
    int ReadOnly() const { return m_nReadOnly; }
    // An edit not yet saved in a writable document (the views set the
    // modified flag with every change they make).
    bool HasPendingEdit() const { return IsModified() && !m_nReadOnly; }
    // Whether the document's command (save, save as, properties) is enabled.
    bool IsCommandEnabled(int command) const;

    // ---- state items: texts the template's documents share, kept per entry ----

    // The template's list; a document without one uses a list of its own.
    void SetStateItems(CStrArray* items) { m_pStateItems = items ? items : &m_ownStateItems; }
    CStrArray& StateItems() { return *m_pStateItems; }
    // Empty for an item never set.
    std::string GetStateItem(int index) const;
    void SetStateItem(int index, const std::string& text);
    // Whether the items are kept in the settings database from run to run;
    // a document that answers false keeps them in the template for the run only.
    virtual bool StoresState() const { return true; }
    // Reads and writes the entry's items in the settings database; the write
    // replaces the stored items in one transaction.
    void LoadState();
    void SaveState() const;
    // Texts " %d " of the template numbers of documents being opened; the
    // new and open commands empty it after an open.
    static std::string& OpeningTemplates();

    // ---- head and foot fields ----

    // The first field with that prompt, in the head rows, then the foot rows.
    bool FindHeadFootField(const std::string& prompt, int& row, int& position, bool& foot) const;
    // The field's current text; 0 (and an empty text) without such a field.
    int GetHeadFootFieldText(const std::string& prompt, std::string& text) const;
    // GetHeadFootText for every field of every head row, then every foot row.
    void UpdateHeadFootFields(int direction);

    // ---- columns (codes compare modulo 100) ----

    // The data position of the shown column with that code, or -1.
    int FindDataColumn(int code, const CFormStruct* layout = nullptr) const;
    // The layout column with that code, or -1.
    int FindColumn(int code, const CFormStruct* layout = nullptr) const;
    // The code of a shown column (modulo 100), -1 for none.
    int ColumnCodeOf(int dataColumn) const;
    // The text of the row's cell of that code; empty without the column.
    std::string CodeCell(int row, int code) const;
    void SetCodeCell(int row, int code, const std::string& text);
    // The listed codes of the shown columns in data order, the data position
    // of the first (-1 when none is shown); true when they stand side by side.
    bool FindColumnGroup(const CFormStruct& layout, int& first, std::vector<int>& found,
                         const std::vector<int>& codes) const;
    // True when a row's second extra cell holds "1" or "2".
    bool AnyRowMarked() const;
    // Expands column ranges: #c2:5 becomes (#c2+#c3+#c4+#c5).
    static std::string BuildFormulaText(const std::string& text);
    // The same, a range expanded only up to column lastColumn: false (out
    // as made so far) when a range ends beyond it.
    static bool BuildFormulaText(const std::string& text, long long lastColumn, std::string& out);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // The layout column behind a data column.
    int LayoutColumn(int dataColumn) const
    {
        return m_dataColumnMap.at(static_cast<std::size_t>(dataColumn));
    }

    // ---- what the template and the views set and read ----

    vo::db::Database* m_pDatabase = nullptr;
    // The settings database beside the program (state items); the
    // application's when not set.
    vo::db::Database* m_pSettings = nullptr;
    int m_nModule = 0;
    int m_nTemplate = 0;
    // The opened entry; its page-sum word holds the layout's page-sum flag.
    CDocEntry m_entry;
    // 1 opened, 0 made new.
    int m_nOpen = 0;
    int m_nReadOnly = 1;
    CFormStruct m_form;

    // Per head (foot) row: the indexes of its fields in the layout's field
    // array, their current texts and one flag character per field.
    std::vector<std::vector<int>> m_headIndex;
    std::vector<std::vector<int>> m_footIndex;
    std::vector<CStrArray> m_headTexts;
    std::vector<CStrArray> m_footTexts;
    CStrArray m_headFlags;
    CStrArray m_footFlags;

    int m_nDataCols = 0;
    // Cells each row carries after its data cells.
    int m_nExtraCells = 0;
    // Per data column: display width in characters and its layout column.
    std::vector<int> m_displayWidths;
    std::vector<int> m_dataColumnMap;

    // Per layout column, from its column text and record.
    CStrArray m_aligns;
    CStrArray m_types;
    std::vector<int> m_editWidths;
    std::vector<int> m_maxDecimals;
    std::vector<int> m_minDecimals;
    std::vector<int> m_kinds;
    std::vector<int> m_scales;
    std::vector<int> m_totals;
    CStrArray m_formulaTexts;

    CRowArray m_rows;
    // Per row, one "0" per data column when the row is made.
    CStrArray m_rowStates;

private:
    vo::db::Database* Settings() const;
    std::vector<CStrArray>& TextsOf(const std::string& area);
    // Data positions of the rows' cells and their fields.
    void BuildHeadFootRows(bool foot);

    // Set once InitFromModule read the state items: only then are they written back.
    bool m_bStateBound = false;
    CStrArray m_ownStateItems;
    CStrArray* m_pStateItems = &m_ownStateItems;
};
