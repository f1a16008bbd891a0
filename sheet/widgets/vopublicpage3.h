#pragma once

// The column-head page (栏头属性) of the document properties: the blocks of
// the working layout's column head, with new, change, delete, copy and paste
// (clipboard format 541) and the default blocks of the shown columns.

#include "sheet/widgets/layoutrecordlist.h"
#include "ui/widgets/propertysheet.h"

class CTopWordList : public CLayoutRecordList {
    Q_OBJECT
public:
    static constexpr int kControlId = 1008;
    CTopWordList(CLayoutProperties& props, QWidget* pParent = nullptr);

protected:
    Qt::Alignment GetColumnFormat(int nColumn) override;
    int RecordCount() const override;
    std::vector<std::string> RowTexts(int nIndex) const override;
    std::string ClipboardText(const std::vector<int>& indexes) const override;
    int PasteRecords(const std::string& text) override;
    void ApplyDefaults() override;
    bool CanDeleteRecord(int) const override { return true; }
    void DeleteRecord(int nIndex) override;
    bool EditRecord(int nIndex, bool bNew) override;
};

class CVoPublicPage3 : public CVoPropertyPage {
    Q_OBJECT
public:
    explicit CVoPublicPage3(CLayoutProperties& props, QWidget* pParent = nullptr);
    CTopWordList* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    CTopWordList* m_pList = nullptr;
};
