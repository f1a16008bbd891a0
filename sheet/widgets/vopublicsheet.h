#pragma once

// The document properties sheet (文档属性) of a sheet document: the title
// page 852 with the title, entry number, column-head row count and page-sum
// flag, then the column, column-head and head/foot pages. All pages edit one
// working copy of the layout; OK checks it and writes it back.

#include "sheet/layoutproperties.h"
#include "ui/widgets/propertysheet.h"

class CVoDoc;
class CVoPublicPage2;
class CVoPublicPage3;
class CVoPublicPage4;
class CMaskEdit;
class CUpDownEdit;
class QCheckBox;
class QLabel;
class QWidget;

class CVoPublicPage1 : public CVoPropertyPage {
    Q_OBJECT
public:
    static constexpr int kTitleEdit = 1004;
    static constexpr int kHeadRowEdit = 1005;
    static constexpr int kHeadRowUpDown = 1006;
    static constexpr int kEntryNumberEdit = 1011;
    static constexpr int kTemplateText = 1012;
    static constexpr int kPageSumCheck = 1031;

    explicit CVoPublicPage1(CLayoutProperties& props, QWidget* pParent = nullptr);

    bool OnSetActive() override;
    // Towards the layout: title, entry number, page-sum flag and (within its
    // range) the head-row count; false when the entry number is no number.
    bool UpdateData(bool bSaveAndValidate = true) override;

    CMaskEdit* TitleEdit() const { return m_pTitle; }
    CMaskEdit* EntryNumberEdit() const { return m_pEntry; }
    CUpDownEdit* HeadRows() const { return m_pHeadRows; }
    QCheckBox* PageSum() const { return m_pPageSum; }

protected:
    bool OnInitDialog() override;

private:
    CLayoutProperties& m_props;
    CMaskEdit* m_pTitle = nullptr;
    QLabel* m_pTemplate = nullptr;
    CMaskEdit* m_pEntry = nullptr;
    CUpDownEdit* m_pHeadRows = nullptr;
    QCheckBox* m_pPageSum = nullptr;
};

class CVoPublicSheet : public CVoPropertySheet {
    Q_OBJECT
public:
    // Loads the working layout from the year file (may throw the database
    // layer's error).
    CVoPublicSheet(CVoDoc& doc, const QString& caption = QStringLiteral("文档属性"),
                   QWidget* pParent = nullptr, int nFirstPage = 0);
    ~CVoPublicSheet() override;

    CLayoutProperties& Properties() { return m_props; }
    CVoPublicPage1* Page1() const { return m_pPage1; }
    CVoPublicPage2* Page2() const { return m_pPage2; }
    CVoPublicPage3* Page3() const { return m_pPage3; }
    CVoPublicPage4* Page4() const { return m_pPage4; }

protected:
    // Checks the layout, asks about doubtful column-head blocks, refuses a
    // used entry number, writes the layout back and refreshes the module's
    // list; any refusal keeps the sheet open with every edit.
    void OnOK() override;

private:
    // Whether the module of the document has an entry (template, number).
    bool ModuleHasEntry(int templateNumber, int entryNumber) const;
    void RefreshModuleList();
    void Refuse(const CLayoutRefusal& refusal);

    CLayoutProperties m_props;
    CVoPublicPage1* m_pPage1 = nullptr;
    CVoPublicPage2* m_pPage2 = nullptr;
    CVoPublicPage3* m_pPage3 = nullptr;
    CVoPublicPage4* m_pPage4 = nullptr;
};

// The document's 文档属性 command: shows the sheet modally on the document
// (the document's own year file; no view is needed). Returns the sheet's
// result (QDialog::Accepted after a write); a database failure is shown and
// changes nothing.
int RunDocumentProperties(CVoDoc& doc, QWidget* pParent = nullptr);
