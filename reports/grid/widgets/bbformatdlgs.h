#pragma once

// The report's formatting dialogs: lines and background (828), rows and
// columns (825), alignment (826), row heights and column widths (829), the
// number format (833) and the page setup (831). Each works on values the
// view gives it and hands back what was chosen; none touches the report.

#include "reports/document/bbformats.h"
#include "reports/grid/bbformchecks.h"
#include "ui/widgets/vodlg.h"

class CUpDownEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Dialog 828.
class CBbLineDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbLineDlg(const CBbBorderState& state, QWidget* parent = nullptr);
    // After OK: what is to change.
    CBbBorderChange Change() const { return m_change; }
    // Target 0 top, 1 bottom, 2 left, 3 right, 4 inner lines.
    void SelectTarget(int target);
    // Style 0..3, or -1 for "保持原状".
    void ChooseStyle(int style);
    void ChooseColor(bool valid, int color);
    void ChooseBackground(bool valid, int color);

private:
    // The change's slot of a target: edges left, top, right, bottom.
    static int EdgeOf(int target);
    void ShowTarget();
    CBbBorderChange m_change;
    int m_target = 0;
    QButtonGroup* m_pStyles = nullptr;
    QPushButton* m_pColor = nullptr;
    QPushButton* m_pBack = nullptr;
    QWidget* m_pPreview = nullptr;
};

// Dialog 825.
class CRowColOpDlg : public CVoDlg {
    Q_OBJECT
public:
    CRowColOpDlg(bool insert, int rowCount, int columnCount, int currentRow, int currentColumn,
                 QWidget* parent = nullptr);
    int startRow = 0, startColumn = 0, rows = 0, columns = 0;

protected:
    bool Validate() override;

private:
    bool m_insert;
    int m_rowCount, m_columnCount;
    QLineEdit* m_pRow = nullptr;
    QLineEdit* m_pColumn = nullptr;
    QLineEdit* m_pRows = nullptr;
    QLineEdit* m_pColumns = nullptr;
};

// Dialog 826.
class CBbCellLayoutDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbCellLayoutDlg(const CBbAlignmentState& state, QWidget* parent = nullptr);
    int horizontal = 0, vertical = 0;
    bool setHorizontal = false, setVertical = false;

protected:
    bool Validate() override;

private:
    QButtonGroup* m_pH = nullptr;
    QButtonGroup* m_pV = nullptr;
};

// Dialog 829.
class CBbRowColSizeDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbRowColSizeDlg(const CVobbData& sheet, const BbRect& selection, std::pair<int, int> size,
                     std::pair<bool, bool> same, QWidget* parent = nullptr);
    CBbSizeChoice choice;
    void KeepRows(bool keep);
    void KeepColumns(bool keep);
    // One arrow step of the height (or width) by 0.1 millimetre; false (a
    // beep) when it would leave the range above 0 up to 200.
    bool StepSize(bool height, int delta);
    // Leaving a field (edit number): false (a beep) when its value is out of
    // place: a row outside the sheet, a column outside it, a size above 200
    // or negative.
    bool LeaveField(int id);

protected:
    bool Validate() override;

private:
    const CVobbData& m_sheet;
    BbRect m_selection;
    std::pair<int, int> m_size;
    QCheckBox* m_pKeepRows = nullptr;
    QCheckBox* m_pKeepColumns = nullptr;
    CUpDownEdit* m_pFields[6] = {}; // start row, end row, start column, end column, height, width
};

// Dialog 833.
class CBbNumFormatDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbNumFormatDlg(int least, int most, bool same, QWidget* parent = nullptr);
    std::pair<int, int> GetRange() const { return m_range; }
    // Steps an up-down: false (a beep) when the step is refused.
    bool Step(bool least, bool up);
    void SetText(bool text);
    void SetKeep(bool keep);

protected:
    bool Validate() override;

private:
    void ShowValues();
    std::pair<int, int> m_start, m_range;
    int m_least = 0, m_most = 0;
    bool m_text = false;
    QCheckBox* m_pKeep = nullptr;
    QRadioButton* m_pNumeric = nullptr;
    QRadioButton* m_pText = nullptr;
    QLineEdit* m_pLeast = nullptr;
    QLineEdit* m_pMost = nullptr;
    QLabel* m_pPreview = nullptr;
};

// Dialog 831 "岚衡软件--页面设置".
class CBbPageSetupDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbPageSetupDlg(const CBbPageSetup& setup, long long totalWidth, long long totalHeight,
                    QWidget* parent = nullptr);
    CBbPageSetup setup;
    // Millimetres (false: centimetres) for the six lengths.
    void SetMillimetres(bool mm);
    // The paper and margins as the fields show them (tenths of a millimetre).
    BbSize ShownPaper() const;
    BbRect ShownMargins() const;
    // Labels 1048 and 1049: the report's width and length with the margins.
    void UpdateLabels();
    // One arrow step of a length (0 width, 1 length, 2 top, 3 bottom, 4 left,
    // 5 right) by 0.1 of the unit shown; false (a beep) when refused: at 9999
    // or below, at 0 or below, or when the paper would no longer exceed its
    // two margins.
    bool StepLength(int field, int delta);
    // Leaving a length field: false (a beep) when the paper no longer
    // exceeds the margins of that direction.
    bool LeaveLength(int field);
    // One arrow step of a fixed count (0 top, 1 bottom, 2 left, 3 right);
    // false (a beep) below 1 down, or up when the two counts of the
    // direction reach the sheet's rows (columns).
    bool StepFixed(int field, int delta);

protected:
    bool Validate() override;
    // Ctrl and an arrow key toggle the break at the caret of the break list
    // that last had the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    // A length as shown, in hundredths of the unit; false when it is no number.
    bool Shown(int field, long long& value) const;
    // The paper of a direction exceeds its two margins (across: width).
    bool PaperTakesMargins(bool across) const;
    bool m_mm = true;
    QLabel* m_pWidthLabel = nullptr;
    QLabel* m_pLengthLabel = nullptr;
    QWidget* m_pPreview = nullptr;
    long long m_totalWidth = 0, m_totalHeight = 0;
    QLineEdit* m_pLengths[6] = {}; // width, length, top, bottom, left, right
    QLineEdit* m_pFixed[4] = {};   // top, bottom, left, right
    QListWidget* m_pLastBreakList = nullptr;
    QComboBox* m_pScale = nullptr;
    QListWidget* m_pRowBreaks = nullptr;
    QListWidget* m_pColumnBreaks = nullptr;
    QRadioButton* m_pLandscape = nullptr;
    QRadioButton* m_pAcrossFirst = nullptr;
};
