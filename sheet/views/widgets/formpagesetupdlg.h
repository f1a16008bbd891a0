#pragma once

// Dialog 850, the page setup of a sheet: the paper (always shown upright,
// the orientation beside it), the row height, the head and foot lengths and
// the side margins in millimetres, the colours of the table and frame lines,
// and the fonts and text colours of the title, page head, body and page
// foot. It edits the caller's copy of the settings: colours, fonts and the
// defaults go into it as they are chosen, the page values when OK passes.
// The caller takes the copy only after OK; storing it is the caller's part.

#include "sheet/views/pagesetupvalues.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <array>

class CPrintSetup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CFormPageSetupDlg;

// The list of the four areas with their fonts and colours (control 1005).
// Open and Modify (also a double click) edit the selected area's font; the
// commands that would add, delete or move rows are not offered.
class CAreaFontList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CAreaFontList(CFormPageSetupDlg& dialog, QWidget* pParent = nullptr);

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void GetIcons(QList<QIcon>& icons) override;
    void OnOpen() override;
    void OnModify() override;

private:
    CFormPageSetupDlg& m_dialog;
};

class CFormPageSetupDlg : public CVoDlg {
    Q_OBJECT
public:
    static constexpr int kTemplate = 850;
    static constexpr int kEditIds[CPageSetupValues::kValueCount] = {1017, 1018, 1038, 1019, 1020, 1021, 1022};
    static constexpr int kSpinIds[CPageSetupValues::kValueCount] = {1026, 1027, 1040, 1028, 1000, 1030, 1031};
    static constexpr int kAreaList = 1005;
    static constexpr int kPortrait = 1008;
    static constexpr int kLandscape = 1009;
    static constexpr int kTableLines = 1010;
    static constexpr int kFrameLines = 1011;
    static constexpr int kTableSwatch = 1001;
    static constexpr int kFrameSwatch = 1130;
    static constexpr int kDefaults = 1041;
    static constexpr int kCopy = 1179;

    CFormPageSetupDlg(CPrintSetup& setup, int templateNumber, QWidget* pParent = nullptr);
    ~CFormPageSetupDlg() override;

    // The area list's rows: area, face, style, size, strike-out, underline, colour.
    CAreaFontList* AreaList() const { return m_pAreas; }
    QLineEdit* Edit(CPageSetupValues::Value value) const { return m_pEdits[value]; }
    // One arrow of a value's up-down (delta below 0 the upper arrow); a refused step beeps.
    void OnSpin(CPageSetupValues::Value value, int delta);
    // Edits the font of the selected area (exactly one row selected).
    void EditAreaFont();
    void OnColorButton(int nId);
    // 取默认值: the template's defaults for the record's key.
    void OnDefaults();
    // Fills the area list from the record.
    void FillAreaList();

protected:
    bool OnInitDialog() override;
    bool Validate() override;
    // The colour and font choosers; true with the choice when the user confirmed.
    virtual bool ChooseColor(vo::fw::ColorRef initial, vo::fw::ColorRef& chosen);
    virtual bool ChooseFont(vo::fw::FontRecord& font, vo::fw::ColorRef& color);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The seven edits, the orientation and the swatches from the record.
    void FillForm();
    // Reads an edit into its working value.
    bool ReadEdit(CPageSetupValues::Value value);
    void EnableButtons(bool enable);
    // The text colour of the title, page head, body or page foot.
    int& AreaColor(int area);

    CPrintSetup& m_setup;
    int m_nTemplate;
    CPageSetupValues m_values;
    std::array<QLineEdit*, CPageSetupValues::kValueCount> m_pEdits{};
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
    QWidget* m_pTableSwatch = nullptr;
    QWidget* m_pFrameSwatch = nullptr;
    CAreaFontList* m_pAreas = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pTableButton = nullptr;
    QPushButton* m_pFrameButton = nullptr;
    QPushButton* m_pDefaults = nullptr;
};
