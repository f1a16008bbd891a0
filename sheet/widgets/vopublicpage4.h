#pragma once

// The head and foot page (表头表尾属性) of the document properties: the
// fields above and below the table, with new, change, delete, copy and paste
// (clipboard format 542) and the document's default fields.

#include "sheet/widgets/layoutrecordlist.h"
#include "ui/widgets/propertysheet.h"

class CHeadNoteList : public CLayoutRecordList {
    Q_OBJECT
public:
    static constexpr int kControlId = 1009;
    CHeadNoteList(CLayoutProperties& props, QWidget* pParent = nullptr);

protected:
    Qt::Alignment GetColumnFormat(int nColumn) override;
    int RecordCount() const override;
    std::vector<std::string> RowTexts(int nIndex) const override;
    std::string ClipboardText(const std::vector<int>& indexes) const override;
    int PasteRecords(const std::string& text) override;
    void ApplyDefaults() override;
    // The document's own fields stay.
    bool CanDeleteRecord(int nIndex) const override;
    void DeleteRecord(int nIndex) override;
    bool EditRecord(int nIndex, bool bNew) override;
};

class CVoPublicPage4 : public CVoPropertyPage {
    Q_OBJECT
public:
    explicit CVoPublicPage4(CLayoutProperties& props, QWidget* pParent = nullptr);
    CHeadNoteList* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    CHeadNoteList* m_pList = nullptr;
};
