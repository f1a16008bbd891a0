#pragma once

// The report grid: the view of an open report in which it is designed and
// filled. It paints the headers, the cells with their coded texts, spans,
// borders, the selection and the current cell at the sheet's zoom, scrolls
// by whole cells, and takes the mouse (selection, several areas, dragged
// borders), the keyboard (moves, typing, the input method, deletions) and
// the clipboard. Geometry and text layout are the engine's (bbgrid.h).

#include "platform/fw/widgets/view.h"
#include "reports/document/bbformats.h"
#include "reports/grid/bbgrid.h"
#include "reports/grid/bbpainter.h"

#include <QBasicTimer>
#include <QFont>

#include <map>
#include <string>

class CVobbDoc;
class QMenu;

class CVobbView : public vo::fw::View {
    Q_OBJECT
public:
    static constexpr int kContextMenu = 305;
    // The report calculation of the report window (F5).
    static constexpr int kCmdCalculate = 43319;
    // Shown in the status bar when a key would change a read-only report.
    static constexpr const char* kReadOnlyText = "报表以只读方式打开，不能修改。";

    CVobbView();
    ~CVobbView() override;

    CVobbDoc* Doc() const;
    // This pane's geometry at its scroll position and client size.
    CBbGridGeometry Geometry() const;
    int FirstColumn() const { return m_firstColumn; }
    int FirstRow() const { return m_firstRow; }

    // Where this pane stands in its frame's splitter: the first pane row
    // shows the column header, the first pane column the row header.
    void SetPanePlace(int row, int column);
    // Scrolls this pane to a first visible cell (a new pane of a split).
    void ShareFirstCell(int column, int row);

    // The format bar: its lists filled once per frame, its boxes and buttons
    // following the selection, and the choices of its boxes.
    void FillFormatBar();
    void SyncFormatBar();
    void OnZoomBox(int item);
    void OnFontBox(const QString& face);
    void OnSizeBox(const QString& size);

    // Printing: the pages counted when printing was prepared.
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info) override;
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override;
    std::pair<int, int> PageCounts() const { return m_pages; }

    void OnInitialUpdate() override;
    void OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject) override;
    void OnDraw(vo::fw::DrawContext& dc) override;

    // Scrolls every pane by a scroll code (bbgrid.h).
    void ScrollPanesHorz(int code, int pos = 0);
    void ScrollPanesVert(int code, int pos = 0);
    // Scrolls the cell (default the current one) into view when its top-left
    // corner is outside the grid, else repaints when asked.
    void EnsureCellVisible(int column = -1, int row = -1, bool repaint = false);
    void RedrawAllPanes(bool rescale);
    // Moves the current cell (mode 1 keeps the old one painted as it is,
    // mode 2 does not paint the new one) and places the caret; with a point
    // the cell and the caret offset under it.
    void RefreshCurrentCell(int column, int row, const QPoint* point, int mode);

    // The clipboard: copy gives whether text was placed.
    bool Copy();
    void Cut();
    void Paste();
    bool CanCopy() const;
    bool CanCut() const;
    bool CanPaste() const;
    // Removes the selected text or empties the selected range, as one step.
    void DeleteSelection();

    // The private copy of copied cells with their codes.
    static std::string& PrivateCopy();

    // The caret in client coordinates; x -100 when hidden.
    QRect CaretRect() const { return m_caret; }
    QString StatusText() const { return m_statusText; }
    // The drag line in document coordinates while a border is dragged, else -1.
    int DragLine() const { return m_zone == kBbZoneBorder || m_zone == kBbZoneHiddenBorder ? m_dragPos : -1; }

protected:
    QPoint ScreenOrigin() const override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool Usable() const;
    // The report commands of the menus, keys, bars and the context menu.
    void RegisterReportCommands();
    void RunReportCommand(int id);
    void ApplyLineCommand(int preset);
    void ApplyAlignmentCommand(int code);
    void OnFontDialog();
    void OnNumberFormat();
    void OnRowsColumns(bool insert);
    void OnSizes();
    void OnVariables();
    void OnCalculate();
    void OnAudit();
    void OnSum();
    void OnPasswords();
    void OnCalculator();
    void OnPageSetup();
    // After a change of the document's cells or formats.
    void AfterChange(bool rescale);

    void SyncScrollBars();
    // Panes in this pane's splitter row take its first row, panes in its
    // splitter column its first column.
    void ShareScroll(bool horizontal);
    void ScrollPanes(bool horizontal, int code, int pos);
    void OnBarAction(bool horizontal, int action);
    // Painters: the engine's, with this view's document.
    CBbGridPainter& Painter() const;
    void DrawCellBorders(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                         const CBbCellFormat& f, bool selected);
    void DrawCellText(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                      const CBbCellFormat& f, bool selected);
    void DrawEditCell(QPainter& p, const CBbGridGeometry& g);
    // Paints runs of a layout with their bottom at `bottom` from x.
    void PaintRuns(QPainter& p, const CBbRunLayout& layout, int x, int bottom, unsigned background);
    CBbRunLayout Layout(const std::string& text, int spacing, int firstByte, int selFrom, int selTo,
                        int xLimit = -1) const;
    const QFont& FontOf(const CBbFontState& state) const;
    void PlaceCaret(const QPoint* point);
    void UpdateCellStatus();
    void SetStatus(int pane, const QString& text);

    // Interaction.
    void StartSelection(const CBbHit& hit, Qt::KeyboardModifiers mods);
    void ExtendSelection(QPoint point);
    void MoveDragLine(QPoint point, int phase);
    void ApplyDraggedSize();
    void PrepareKey(int key, Qt::KeyboardModifiers mods);
    void MoveVertical(int key, Qt::KeyboardModifiers mods);
    // inText: Left and Right first move the caret inside the current cell.
    void MoveHorizontal(int key, Qt::KeyboardModifiers mods, bool inText = true);
    // One step along the rows (vertical) or the columns, moving the current
    // cell or, with Shift or the button down, the range's far corner.
    void MoveAlong(bool vertical, int key, Qt::KeyboardModifiers mods);
    // After a step to (column, row): scrolls when the cell left the grid in the
    // direction of travel, then moves the current cell or repaints the range.
    void FinishStep(bool vertical, bool forward, bool extend, Qt::KeyboardModifiers mods, int column, int row);
    void MovePage(int key, Qt::KeyboardModifiers mods);
    void MoveHomeEnd(int key, Qt::KeyboardModifiers mods);
    bool CaretStep(bool right, Qt::KeyboardModifiers mods);
    void DeleteCharacter(int key);
    void OnChar(const QString& text);
    void Undo(bool undo);

    int m_firstColumn = 0;
    int m_firstRow = 0;
    QRect m_caret{-100, -100, 2, 15};
    bool m_caretOn = true;
    QBasicTimer m_blink;
    QBasicTimer m_dragTimer;
    CBbHit m_hit;
    int m_zone = kBbZoneNone;
    bool m_buttonDown = false;
    int m_dragPos = -1;
    QPoint m_lastMouse;
    QPoint m_pressPoint;
    bool m_settingBars = false;
    int m_wheelRest = 0;
    QString m_statusText;
    mutable CBbGridPainter m_painter;
    int m_paneRow = 0;
    int m_paneColumn = 0;
    bool m_boxChosen = false;
    // The page counts across and down of the job being printed.
    std::pair<int, int> m_pages{0, 0};
};
