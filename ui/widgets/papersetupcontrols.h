#pragma once

// The controls the page setup dialogs of lists and cards share, numbered as
// both number them: the title edit (1015), the paper box (1019), the four
// margins (1023 left, 1024 top, 1026 right, 1025 bottom), the orientation
// (1034 portrait, 1035 landscape) and the buttons 确认 (1027) and 取消.

#include <QString>

#include <functional>

class CMaskEdit;
class CVoDlg;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;
class QWidget;

struct CPaperSetupControls {
    CMaskEdit* title = nullptr;
    QComboBox* paper = nullptr;
    // Left, top, right, bottom.
    CMaskEdit* margins[4] = {};
    QRadioButton* portrait = nullptr;
    QRadioButton* landscape = nullptr;

    // A labelled row across the grid; each returns the next row.
    int AddTitle(CVoDlg& dlg, QGridLayout& grid, int row);
    int AddPaper(CVoDlg& dlg, QGridLayout& grid, int row);
    // The group "纸边距" of four edits with that input type.
    QGroupBox* MakeMargins(CVoDlg& dlg, const QString& type, int nDigits, int nDecimals);
    // The group "打印方向".
    QGroupBox* MakeOrientation(CVoDlg& dlg);
    // 确认 runs onOk; 取消 cancels.
    void AddButtons(CVoDlg& dlg, QGridLayout& grid, int row, int column, const std::function<void()>& onOk);

    // Offers the papers and shows the upright paper of that size; the text shown.
    QString ShowPaper(int width, int length);
    void ShowOrientation(bool landscape);
};

// A refused value: the message with the error icon, then the focus into the control.
void ShowRefusal(QWidget* pParent, const QString& text, QWidget* pFocus);
