#pragma once

// The list of a sheet-based module in the template box: one row per
// document entry of the module's templates (templates in the application's
// order, entries in theirs), with a check box that shows whether the
// logged-in operator holds the entry's rights code. From it the user opens
// and creates documents, adds an entry as a copy of its template's last
// layout and deletes entries added that way.

#include "admin/structfile.h"
#include "sheet/formdatatype.h"
#include "ui/widgets/volistctrl.h"

class CVoTemplateList : public CVoListCtrl, public IEntryList, public IStructureTarget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1301;
    static constexpr int kListNumber = 519;
    static constexpr int kCmdAddCopy = 43407;
    static constexpr int kCmdProperties = 43405;
    static constexpr int kCmdUnload = 43410;
    static constexpr int kCmdLoad = 43411;
    static constexpr int kCmdRenameTab = 43122;
    static constexpr int kCmdTemplateBox = 43101;

    explicit CVoTemplateList(CFormDataType& module);

    // Makes sheet modules create their lists as template lists.
    static void InstallFactory();

    // Joins the parent and sets the list up for the module; false when it cannot.
    bool CreateList(QWidget* parent, int module);

    // IEntryList
    QWidget* ListWindow() override { return this; }
    void Refill() override;
    int ListViewMode() const override { return GetViewMode(); }
    void SetListViewMode(int mode) override { SetViewMode(mode); }
    std::vector<int> SelectedRows() const override;
    void SelectRow(int row) override;

    int ModuleNumber() const { return m_nModule; }
    bool IsFilling() const { return m_bFilling; }

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;
    // The box's command is checked by the box's visibility, as in the main menu.
    bool UpdateCommand(vo::fw::CommandState& state) override;

    // IStructureTarget, over the module's templates and their entries.
    bool FindEntry(int nFlag, int nForm, std::string& name, bool& stored) override;
    bool AllowsCopies(int nFlag) override;
    bool LastEntryNumber(int nFlag, int& nForm) override;
    void AppendEntry(int nFlag, int nForm) override;

protected:
    int CollectSelectedTexts(QStringList& texts) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override { return kListNumber; }
    QString GetDatabaseName() override;
    void GetIcons(QList<QIcon>& icons) override;
    void OnNew() override;
    void OnOpen() override;
    void OnDelete() override;
    // Pastes one entry's layout copied from a list of this or another year file.
    void OnPaste() override;

    // Adds an entry as a copy of the selected entry's template's last layout.
    void OnAddCopy();
    // Commands 43410 and 43411: the selected entries' layouts into a
    // structure file, and layouts from one into the year file.
    void OnUnloadStructures();
    void OnLoadStructures();

private:
    // The entry of a row; false when the row has none.
    bool EntryOfRow(int row, CDocEntry& entry, int& templateNumber) const;

    CFormDataType& m_module;
    int m_nModule = 0;
    bool m_bFilling = true;
};
