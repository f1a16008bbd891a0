#pragma once

// The save-as-text wizard of a sheet document: choose the data columns
// (选择输出栏), look at the text (预览) and name the file (保存). The text
// and the file are the engine's (sheet/saveastext.h); the choice is
// remembered for the document's template and entry.

#include "sheet/saveastext.h"
#include "ui/widgets/propertysheet.h"
#include "ui/widgets/volistctrl.h"

#include <vector>

class CVoDoc;
class CMaskEdit;
class QPlainTextEdit;

class CTextColumnList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 1002;
    explicit CTextColumnList(QWidget* pParent = nullptr);

protected:
    void InitPopupMenu(QMenu& menu) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
};

class CSaveAsTextPage1 : public CVoPropertyPage {
    Q_OBJECT
public:
    CSaveAsTextPage1(CSaveAsText& text, QWidget* pParent = nullptr);
    bool OnSetActive() override;
    CTextColumnList* List() const { return m_pList; }
    // The ticked data columns, in data order.
    std::vector<int> Chosen() const;

protected:
    bool OnInitDialog() override;

private:
    void UpdateButtons(bool bNeedRows);

    CSaveAsText& m_text;
    CTextColumnList* m_pList = nullptr;
    bool m_bFilling = false;
};

class CSaveAsTextPage2 : public CVoPropertyPage {
    Q_OBJECT
public:
    CSaveAsTextPage2(CSaveAsText& text, const CSaveAsTextPage1& columns, QWidget* pParent = nullptr);
    bool OnSetActive() override;
    QPlainTextEdit* Preview() const { return m_pPreview; }

private:
    CSaveAsText& m_text;
    const CSaveAsTextPage1& m_columns;
    QPlainTextEdit* m_pPreview = nullptr;
};

class CSaveAsTextPage3 : public CVoPropertyPage {
    Q_OBJECT
public:
    CSaveAsTextPage3(CSaveAsText& text, const CSaveAsTextPage1& columns, QWidget* pParent = nullptr);
    bool OnSetActive() override;
    // Writes the file and remembers the choice; a refusal is shown and the wizard stays.
    bool OnWizardFinish() override;
    CMaskEdit* FileNameEdit() const { return m_pFileName; }

protected:
    bool OnInitDialog() override;

private:
    CSaveAsText& m_text;
    const CSaveAsTextPage1& m_columns;
    CMaskEdit* m_pFileName = nullptr;
    QPlainTextEdit* m_pHelp = nullptr;
};

class CSaveAsTextSheet : public CVoPropertySheet {
    Q_OBJECT
public:
    explicit CSaveAsTextSheet(CVoDoc& doc, QWidget* pParent = nullptr);
    ~CSaveAsTextSheet() override;

    CSaveAsTextPage1* Page1() const { return m_pPage1; }
    CSaveAsTextPage2* Page2() const { return m_pPage2; }
    CSaveAsTextPage3* Page3() const { return m_pPage3; }

private:
    CSaveAsText m_text;
    CSaveAsTextPage1* m_pPage1 = nullptr;
    CSaveAsTextPage2* m_pPage2 = nullptr;
    CSaveAsTextPage3* m_pPage3 = nullptr;
};

// The document's 保存为文本文档 command: runs the wizard modally on the
// document (no view is needed). Returns the wizard's result.
int RunSaveAsText(CVoDoc& doc, QWidget* pParent = nullptr);
