#pragma once

// The window of an open report: up to 2 x 2 grid panes over one sheet, the
// report tool bar, the format bar (font, size and zoom boxes, bold, italic,
// underline, the twelve alignments and three line presets) and the status
// bar (messages, the current cell).

#include "ui/widgets/vochildfrm.h"

#include <QToolBar>

#include <vector>

class CVobbView;
class QComboBox;
class QSplitter;

class CBbFormatBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int kId = 43306;
    static constexpr int kFontBox = 1070;
    static constexpr int kSizeBox = 1071;
    static constexpr int kZoomBox = 1072;

    explicit CBbFormatBar(QWidget* parent = nullptr);
    QComboBox* FontBox() const { return m_pFont; }
    QComboBox* SizeBox() const { return m_pSize; }
    QComboBox* ZoomBox() const { return m_pZoom; }

private:
    QComboBox* m_pFont = nullptr;
    QComboBox* m_pSize = nullptr;
    QComboBox* m_pZoom = nullptr;
};

class CVobbChildFrm : public CVoChildFrm {
    Q_OBJECT
public:
    static constexpr int kCmdSplit = 57653;

    CVobbChildFrm();

    CBbFormatBar* FormatBar() const { return m_pFormatBar; }
    // Splits into rows x columns panes (1 or 2 each); panes are made on
    // demand and kept hidden when not shown.
    void Split(int rows, int columns);
    // The shown panes, row by row.
    std::vector<CVobbView*> Panes() const;
    // The pane at a splitter row and column (null when none was made).
    CVobbView* Pane(int row, int column) const { return m_panes[row][column]; }
    // Where a pane stands; false for a view of another frame.
    bool PanePlace(const CVobbView* view, int& row, int& column) const;

protected:
    bool OnCreate() override;
    vo::fw::View* CreateView(const vo::fw::CreateContext& context) override;

private:
    CVobbView* MakePane(int row, int column);

    QSplitter* m_pRows = nullptr;
    QSplitter* m_pColumns[2] = {};
    CVobbView* m_panes[2][2] = {};
    CBbFormatBar* m_pFormatBar = nullptr;
    vo::fw::CreateContext m_context;
};
