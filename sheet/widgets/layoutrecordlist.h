#pragma once

// A list of one kind of records of the working layout (column-head blocks,
// head and foot fields): new and change through the kind's edit dialog,
// delete, the document's defaults (取默认值), and copy and paste through the
// kind's private clipboard format. Pasted rows come selected.

#include "ui/widgets/volistctrl.h"

#include <string>
#include <vector>

class CLayoutProperties;

class CLayoutRecordList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kCmdDefaults = 43406;

    CLayoutRecordList(CLayoutProperties& props, int nClipboardFormat, QWidget* pParent = nullptr);

    // Fills the rows from the working layout and selects the rows from nFirst to nLast.
    void Refill(int nFirst = -1, int nLast = -1);

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;

protected:
    // What the kind of record supplies.
    virtual int RecordCount() const = 0;
    virtual std::vector<std::string> RowTexts(int nIndex) const = 0;
    virtual std::string ClipboardText(const std::vector<int>& indexes) const = 0;
    // Appends the records of a clipboard text; returns how many.
    virtual int PasteRecords(const std::string& text) = 0;
    virtual void ApplyDefaults() = 0;
    virtual bool CanDeleteRecord(int nIndex) const = 0;
    virtual void DeleteRecord(int nIndex) = 0;
    // The edit dialog on a record (new: appended); true after its OK.
    virtual bool EditRecord(int nIndex, bool bNew) = 0;

    void CutCopy(bool bCut) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override { return m_nFormat; }
    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

    CLayoutProperties& m_props;

private:
    int m_nFormat;
};
