/*
 * Builds the format dialogs of the report grid: border lines and background, inserting or deleting
 * rows and columns, alignment, row and column sizes, number of decimals, and page setup. The
 * constructors fill the controls from the values handed in, and the choices are gathered in
 * members, either at each click or in Validate. Where a choice can be invalid, Validate passes it
 * to a check function and lets Refuse show the message and focus the control whose number the
 * check names, so control numbers must agree with those checks. Lengths are held in tenths of a
 * millimetre, columns and rows as indexes from 0, and texts convert on the way in and out. The two
 * preview widgets keep no copy of the choices but read their dialog while painting.
 */
#include "reports/grid/widgets/bbformatdlgs.h"

#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"
#include "platform/fw/message.h"
#include "ui/widgets/colorpopup.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/updownedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

namespace msg = vo::fw::msg;

// Returns true when nothing was refused, so a Validate can return its result directly. On failure
// the message comes first and the focus moves afterwards, to the control with the number in
// check.field.
bool Refuse(const CBbCheck& check, CVoDlg& dlg)
{
    if (check.Ok())
        return true;
    vo::fw::ShowMessage(QString::fromStdString(check.message), msg::Ok | msg::IconWarning);
    // A field number without a control leaves the focus where it is.
    if (QWidget* w = dlg.GetDlgItem(check.field))
        w->setFocus();
    return false;
}

QLineEdit* Edit(QWidget* parent, int id, const QString& text = {})
{
    auto* e = new QLineEdit(text, parent);
    CVoDlg::SetControlId(e, id);
    return e;
}

// A number edit with its up-down (numbered one above the edit unless given),
// whose steps beyond the range beep.
QLineEdit* UpDown(QWidget* parent, QGridLayout* grid, int row, int column, int id, int low, int high, int value,
                  int upDownId = 0)
{
    auto* box = new CUpDownEdit(parent);
    // By default edit 1027 gets up-down 1028, and callers later find the box by that second
    // number.
    box->SetControlIds(id, upDownId ? upDownId : id + 1);
    box->SetBeepAtLimit(true);
    box->SetRange(low, high);
    box->SetPos(value);
    grid->addWidget(box, row, column);
    // The caller gets the inner edit, not the box. To reach the box again, for letters or a
    // stepper, it must ask DlgItem for the up-down's number.
    return box->Edit();
}

// Text that is not a whole number, including an empty one, gives the fallback. The default -1 lies
// below a count of 0. Callers reading a number that starts at 1 pass 0 instead, so that
// subtracting 1 again gives -1 for "no such line".
int Int(const QLineEdit* e, int fallback = -1)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Tenths of a millimetre from a shown length in millimetres or centimetres, cut.
int Tenths(const QLineEdit* e, bool mm)
{
    bool ok = false;
    const double v = e->text().trimmed().toDouble(&ok);
    // Unreadable text gives -1, which the previews and checks receive as if it were a length.
    if (!ok)
        return -1;
    // The nudge of 1e-7 away from zero guards the cut against binary rounding: 0.29 cm times 100
    // is 28.999999999999996, which would be cut to 28 instead of 29. Digits finer than a tenth are
    // still dropped, so 21.09 mm gives 210.
    return static_cast<int>(std::trunc(v * (mm ? 10 : 100) + (v >= 0 ? 1e-7 : -1e-7)));
}

void OkCancel(CVoDlg& dlg, QGridLayout* grid, int row, const QString& okText = QStringLiteral("&S.确认"))
{
    auto* ok = new QPushButton(okText, &dlg);
    dlg.BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("&Q.取消"), &dlg);
    dlg.BindCancel(cancel);
    grid->addWidget(ok, row, 0);
    grid->addWidget(cancel, row, 1);
}

// Colours are packed with red in the lowest byte, then green, then blue: 0xFF8040 gives
// rgb(64,128,255). A colour that is not set shows as white, whatever number comes with it.
QString Swatch(bool valid, int color)
{
    if (!valid)
        return QStringLiteral("background: white;");
    return QStringLiteral("background: rgb(%1,%2,%3);").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

} // namespace

// ---- 828 lines and background ----

namespace {

// The chosen lines and background on a sample of four cells.
class LinePreview : public QWidget {
public:
    // Only a reference to the dialog is stored, so a call of update() is enough to show a new
    // choice. The dialog has to outlive the widget, which holds because it is created as the
    // dialog's child.
    explicit LinePreview(const CBbLineDlg& dlg, QWidget* parent) : QWidget(parent), m_dlg(dlg)
    {
        setMinimumSize(120, 90);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        const CBbBorderChange c = m_dlg.Change();
        // The 12 pixels left around the sample keep the thick outer lines, which straddle its
        // edge, inside the widget.
        const QRect inner = rect().adjusted(12, 12, -12, -12);
        if (c.setBackground)
            p.fillRect(inner, QColor(c.background & 0xFF, (c.background >> 8) & 0xFF, (c.background >> 16) & 0xFF));
        // Draws one line from its two pairs of flag and value. Styles are 0 none, 1 thin, 2 thick
        // (3 pixels) and 3 dotted, the same numbers as the ids of the style buttons. A colour that
        // is not set draws black.
        auto line = [&](bool set, int style, bool colorSet, int color, QPoint a, QPoint b) {
            // A kept style draws thin; no line draws nothing.
            const int shown = set ? style : 1;
            if (shown == 0)
                return;
            const QColor pen = colorSet ? QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF) : Qt::black;
            p.setPen(QPen(pen, shown == 2 ? 3 : 1, shown == 3 ? Qt::DotLine : Qt::SolidLine));
            p.drawLine(a, b);
        };
        // The inner cross is drawn before the four edges, so the edges paint over its ends where
        // they meet.
        const QPoint mid = inner.center();
        line(c.setInnerStyle, c.innerStyle, c.setInnerColor, c.innerColor, QPoint(mid.x(), inner.top()),
             QPoint(mid.x(), inner.bottom()));
        line(c.setInnerStyle, c.innerStyle, c.setInnerColor, c.innerColor, QPoint(inner.left(), mid.y()),
             QPoint(inner.right(), mid.y()));
        // Edges are indexed left 0, top 1, right 2, bottom 3, the order that EdgeOf translates
        // into.
        line(c.setStyles[0], c.styles[0], c.setColors[0], c.colors[0], inner.topLeft(), inner.bottomLeft());
        line(c.setStyles[1], c.styles[1], c.setColors[1], c.colors[1], inner.topLeft(), inner.topRight());
        line(c.setStyles[2], c.styles[2], c.setColors[2], c.colors[2], inner.topRight(), inner.bottomRight());
        line(c.setStyles[3], c.styles[3], c.setColors[3], c.colors[3], inner.bottomLeft(), inner.bottomRight());
    }

private:
    const CBbLineDlg& m_dlg;
};

} // namespace

// Turns the position of a target button into an index of the change's edge arrays: target 1
// (bottom) gives edge 3, target 2 (left) gives edge 0. Target 4, the inner grid lines, has no edge
// and gives -1, so callers must test for it before they index with the result.
int CBbLineDlg::EdgeOf(int target)
{
    // Targets top, bottom, left, right; the change's edges left, top, right, bottom.
    static const int edges[4] = {1, 3, 0, 2};
    return target < 4 ? edges[target] : -1;
}

// The state's styles and colours are copied into m_change while the edges' set flags stay false,
// so an edge the user never touches is reported as kept. The copied colour still serves as the
// starting colour of the popup.
CBbLineDlg::CBbLineDlg(const CBbBorderState& state, QWidget* parent) : CVoDlg(828, parent)
{
    setWindowTitle(QStringLiteral("表线设置"));
    for (int e = 0; e < 4; ++e) {
        m_change.styles[e] = state.styles[e];
        m_change.colors[e] = state.colors[e];
        // A style or colour the selection does not share starts as kept.
        m_change.setStyles[e] = false;
        m_change.setColors[e] = false;
        if (!state.sameStyles[e])
            m_change.styles[e] = -1;
        if (!state.sameColors[e])
            m_change.colors[e] = -1;
    }
    // Here too -1 stands for a value that the selected cells do not share.
    m_change.innerStyle = state.sameInnerStyle ? state.innerStyle : -1;
    m_change.innerColor = state.sameInnerColor ? state.innerColor : -1;
    m_change.background = state.sameBackground ? state.background : -1;
    auto* grid = new QGridLayout(this);
    auto* targets = new QButtonGroup(this);
    // The order of this table fixes the target numbers 0 to 4 used by m_target and EdgeOf; moving
    // an entry means changing both.
    const std::pair<int, const char*> targetIds[] = {
        {1021, "外框上边"}, {1022, "外框下边"}, {1023, "外框左边"}, {1024, "外框右边"}, {1020, "网格线"}};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(targetIds[i].second), this);
        SetControlId(b, targetIds[i].first);
        targets->addButton(b, i);
        grid->addWidget(b, i, 0);
    }
    targets->button(0)->setChecked(true);
    connect(targets, &QButtonGroup::idClicked, this, [this](int id) { SelectTarget(id); });
    m_pStyles = new QButtonGroup(this);
    const std::pair<int, const char*> styleIds[] = {
        {1002, "无  线"}, {1003, "细实线"}, {1004, "粗实线"}, {1005, "虚  线"}, {1025, "保持原状"}};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(styleIds[i].second), this);
        SetControlId(b, styleIds[i].first);
        // The "keep" button has id -2 because QButtonGroup takes -1 as a request to choose an id
        // itself. The other ids are the style numbers 0 to 3.
        m_pStyles->addButton(b, i == 4 ? -2 : i);
        grid->addWidget(b, i, 1);
    }
    // The negative id of the "keep" button becomes -1 for ChooseStyle. idClicked comes only from a
    // user's click, so the setChecked in ShowTarget does not lead back here.
    connect(m_pStyles, &QButtonGroup::idClicked, this, [this](int id) { ChooseStyle(id < 0 ? -1 : id); });
    m_pColor = new QPushButton(QStringLiteral("线颜色"), this);
    SetControlId(m_pColor, 43003);
    m_pBack = new QPushButton(QStringLiteral("背景色(&B)"), this);
    SetControlId(m_pBack, 1009);
    grid->addWidget(m_pColor, 5, 0);
    grid->addWidget(m_pBack, 5, 1);
    // Shared by both colour buttons. The popup opens at the button's lower left corner in screen
    // coordinates and starts with the present colour. Target 4 is singled out before EdgeOf, whose
    // -1 would index outside the colour array.
    auto pick = [this](QPushButton* button, bool background) {
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        const int current = background ? m_change.background
                                       : (m_target == 4 ? m_change.innerColor : m_change.colors[EdgeOf(m_target)]);
        CColorPopupDlg popup(current, at.x(), at.y(), button->height(), this);
        // A cancelled popup leaves the choice as it was, unlike an accepted one without a valid
        // colour, which sets the colour back to kept.
        if (popup.exec() != QDialog::Accepted)
            return;
        if (background)
            ChooseBackground(popup.m_bValid, static_cast<int>(popup.m_color));
        else
            ChooseColor(popup.m_bValid, static_cast<int>(popup.m_color));
    };
    // The lambda is captured by value because the local one is gone by the time the button is
    // clicked.
    connect(m_pColor, &QPushButton::clicked, this, [this, pick] { pick(m_pColor, false); });
    connect(m_pBack, &QPushButton::clicked, this, [this, pick] { pick(m_pBack, true); });
    m_pPreview = new LinePreview(*this, this);
    SetControlId(m_pPreview, 1026);
    grid->addWidget(m_pPreview, 0, 2, 6, 1);
    OkCancel(*this, grid, 6);
    // Comes last, since it checks a style button, colours both push buttons and repaints the
    // preview.
    ShowTarget();
}

void CBbLineDlg::SelectTarget(int target)
{
    // The clamp keeps the index into EdgeOf's table within range for whatever number is passed.
    m_target = std::clamp(target, 0, 4);
    ShowTarget();
}

// Brings the controls in line with m_change for the current target. The select and choose methods
// end here, so the style buttons, swatches and preview follow each change.
void CBbLineDlg::ShowTarget()
{
    const bool inner = m_target == 4;
    // Is -1 for the inner lines; the conditionals below read an edge array only when inner is
    // false.
    const int edge = EdgeOf(m_target);
    const bool set = inner ? m_change.setInnerStyle : m_change.setStyles[edge];
    const int style = inner ? m_change.innerStyle : m_change.styles[edge];
    // A style counts only when its set flag is on; otherwise the "keep" button, id -2, is checked.
    // button() gives null for an id without a button, hence the test that follows.
    QAbstractButton* b = m_pStyles->button(set && style >= 0 ? style : -2);
    if (b)
        b->setChecked(true);
    const bool colorSet = inner ? m_change.setInnerColor : m_change.setColors[edge];
    const int color = inner ? m_change.innerColor : m_change.colors[edge];
    m_pColor->setStyleSheet(Swatch(colorSet, color));
    m_pBack->setStyleSheet(Swatch(m_change.setBackground, m_change.background));
    if (m_pPreview)
        m_pPreview->update();
}

// A negative style means "keep": the flag goes off and 0 is stored, a value that then has no
// meaning. With the left edge as target (2), style 2 sets setStyles[0] to true and styles[0] to 2.
void CBbLineDlg::ChooseStyle(int style)
{
    if (m_target == 4) {
        m_change.setInnerStyle = style >= 0;
        m_change.innerStyle = std::max(style, 0);
    } else {
        const int e = EdgeOf(m_target);
        m_change.setStyles[e] = style >= 0;
        m_change.styles[e] = std::max(style, 0);
    }
    ShowTarget();
}

// With valid false the line keeps its own colour; the number is stored all the same, and the flag
// alone decides whether it counts.
void CBbLineDlg::ChooseColor(bool valid, int color)
{
    if (m_target == 4) {
        m_change.setInnerColor = valid;
        m_change.innerColor = color;
    } else {
        const int e = EdgeOf(m_target);
        m_change.setColors[e] = valid;
        m_change.colors[e] = color;
    }
    ShowTarget();
}

// The background belongs to the whole selection, so the current target plays no part.
void CBbLineDlg::ChooseBackground(bool valid, int color)
{
    m_change.setBackground = valid;
    m_change.background = color;
    ShowTarget();
}

// ---- 825 rows and columns ----

CRowColOpDlg::CRowColOpDlg(bool insert, int rowCount, int columnCount, int currentRow, int currentColumn,
                           QWidget* parent)
    : CVoDlg(825, parent), m_insert(insert), m_rowCount(rowCount), m_columnCount(columnCount)
{
    setWindowTitle(QStringLiteral("行、栏操作"));
    auto* grid = new QGridLayout(this);
    // The up-downs stop at the sheet's limits: 900 rows and 60 columns.
    m_pRow = UpDown(this, grid, 0, 0, 1025, 1, std::max(rowCount, 1), currentRow + 1);
    m_pColumn = UpDown(this, grid, 1, 0, 1027, 1, std::max(columnCount, 1), currentColumn + 1);
    // The column box was filled as a number by UpDown. It is switched to letters here and its
    // position set again, counted from 1: column index 2 is position 3.
    auto* columnLetters = DlgItem<CUpDownEdit>(1028);
    columnLetters->SetLetters(true);
    columnLetters->SetPos(currentColumn + 1);
    m_pRows = UpDown(this, grid, 0, 2, 1029, 0, 900 - rowCount, 0);
    m_pColumns = UpDown(this, grid, 1, 2, 1031, 0, 60 - columnCount, 0);
    auto* rowCaption = new QLabel(insert ? QStringLiteral("行处开始增加") : QStringLiteral("行处开始删除"), this);
    SetControlId(rowCaption, 1047);
    auto* columnCaption = new QLabel(insert ? QStringLiteral("栏处开始增加") : QStringLiteral("栏处开始删除"), this);
    SetControlId(columnCaption, 1048);
    grid->addWidget(rowCaption, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("行"), this), 0, 3);
    grid->addWidget(columnCaption, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("栏"), this), 1, 3);
    OkCancel(*this, grid, 2);
}

// Leaves the result in the public members as indexes from 0 and then has it checked. Unreadable
// entries are not caught here but turn into -1, which goes to CheckRowColOp with the rest.
bool CRowColOpDlg::Validate()
{
    // The fallback 0 makes an unreadable row -1, while a shown "5" becomes index 4.
    startRow = Int(m_pRow, 0) - 1;
    // Only a text made up wholly of the letters A to Z reaches ColumnLettersToIndex; a typed "3"
    // or "B2" gives -1. The test for empty text is needed because all_of is true for an empty
    // range.
    const std::string letters = m_pColumn->text().trimmed().toUpper().toStdString();
    const bool lettersOnly =
        !letters.empty() && std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    startColumn = lettersOnly ? ColumnLettersToIndex(letters) : -1;
    rows = Int(m_pRows);
    columns = Int(m_pColumns);
    return Refuse(CheckRowColOp(m_insert, m_rowCount, m_columnCount, startRow, startColumn, rows, columns), *this);
}

// ---- 826 alignment ----

CBbCellLayoutDlg::CBbCellLayoutDlg(const CBbAlignmentState& state, QWidget* parent) : CVoDlg(826, parent)
{
    setWindowTitle(QStringLiteral("对齐格式"));
    auto* grid = new QGridLayout(this);
    m_pH = new QButtonGroup(this);
    m_pV = new QButtonGroup(this);
    // The position in this list is the stored alignment value: 0 to 3 stay inside the cell, 4 to 7
    // are the same four spread across columns.
    const char* hTexts[] = {"居左(&A)", "居右(&B)", "居中(&C)", "分散(&D)",
                            "跨栏居左(&E)", "跨栏居右(&F)", "跨栏居中(&G)", "跨栏分散(&H)"};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(hTexts[i]), this);
        SetControlId(b, 1100 + i);
        // The alignments across columns can be chosen only while a single area is selected.
        b->setEnabled(i < 4 || !state.severalAreas);
        m_pH->addButton(b, i);
        // Two columns of four buttons: value 6 lands in row 2, column 1, beside value 2, its
        // counterpart inside the cell.
        grid->addWidget(b, i % 4, i / 4);
    }
    // The vertical values are 0, 1, 2 and 4 with no 3, so the value is given explicitly and serves
    // both as button id and as offset of the control number (4 gives 1114).
    const std::pair<int, const char*> vTexts[] = {{0, "居中(&I)"}, {1, "靠下(&J)"}, {2, "靠上(&K)"}, {4, "跨行(&L)"}};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(vTexts[i].second), this);
        SetControlId(b, 1110 + vTexts[i].first);
        b->setEnabled(vTexts[i].first != 4 || !state.severalAreas);
        m_pV->addButton(b, vTexts[i].first);
        grid->addWidget(b, i, 2);
    }
    // When the cells differ, or their value has no button, nothing is checked, and Validate then
    // reports this direction as not set.
    if (state.sameHorizontal && m_pH->button(state.horizontal))
        m_pH->button(state.horizontal)->setChecked(true);
    if (state.sameVertical && m_pV->button(state.vertical))
        m_pV->button(state.vertical)->setChecked(true);
    OkCancel(*this, grid, 4);
}

// checkedId() is -1 while no button is checked. The set flags carry that to the caller, and the
// values are raised to 0 so that they stay within range; they count only when their flag is true.
bool CBbCellLayoutDlg::Validate()
{
    horizontal = std::max(m_pH->checkedId(), 0);
    vertical = std::max(m_pV->checkedId(), 0);
    setHorizontal = m_pH->checkedId() >= 0;
    setVertical = m_pV->checkedId() >= 0;
    return true;
}

// ---- 829 row heights and column widths ----

CBbRowColSizeDlg::CBbRowColSizeDlg(const CVobbData& sheet, const BbRect& selection, std::pair<int, int> size,
                                   std::pair<bool, bool> same, QWidget* parent)
    : CVoDlg(829, parent), m_sheet(sheet), m_selection(selection), m_size(size)
{
    setWindowTitle(QStringLiteral("行高列宽设置"));
    auto* grid = new QGridLayout(this);
    // The sums are in tenths of a millimetre, so dividing by 100 gives centimetres: 12 rows of 80
    // add up to 960, shown as 9.6.
    long long heights = 0, widths = 0;
    for (int h : sheet.aRowHeight)
        heights += h;
    for (int w : sheet.aColWidth)
        widths += w;
    grid->addWidget(new QLabel(QStringLiteral("%1 行  %2厘米").arg(sheet.nRowNum).arg(heights / 100.0, 0, 'f', 1), this),
                    0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("%1 栏  %2厘米").arg(sheet.nColNum).arg(widths / 100.0, 0, 'f', 1), this),
                    0, 2, 1, 2);
    // Fields 0 and 1 are the first and last row, 2 and 3 the first and last column, 4 the height
    // and 5 the width. The other methods of this dialog address m_pFields by these positions.
    const int ids[6] = {1004, 1007, 1024, 1027, 1009, 1032};
    // x holds the grid row and y the grid column, as the addWidget call below reads them.
    const QPoint cells[6] = {{1, 0}, {2, 0}, {1, 2}, {2, 2}, {3, 0}, {3, 2}};
    for (int i = 0; i < 6; ++i) {
        auto* field = new CUpDownEdit(this);
        field->SetControlIds(ids[i], ids[i] + 1);
        field->SetBeepAtLimit(true);
        if (i < 2)
            field->SetRange(1, sheet.nRowNum);
        else if (i < 4) {
            field->SetLetters(true);
            field->SetRange(1, sheet.nColNum);
        } else {
            field->Edit()->SetMask(QStringLiteral("STRING -.0123456789"), 0, 0);
            // Heights and widths are decimal texts, so their arrows go through StepSize instead of
            // a whole-number range.
            field->SetStepper([this, i](int delta) { return StepSize(i == 4, delta); });
        }
        // Leaving a field with a bad value only beeps and keeps the text; the choice is refused
        // later, in Validate. The id is captured by value because the array is local to the
        // constructor.
        connect(field, &CUpDownEdit::editingFinished, this, [this, id = ids[i]] {
            if (!LeaveField(id))
                vo::ui::Beep();
        });
        grid->addWidget(field, cells[i].x(), cells[i].y());
        m_pFields[i] = field;
    }
    m_pKeepRows = new QCheckBox(QStringLiteral("行高保持原状"), this);
    SetControlId(m_pKeepRows, 1015);
    m_pKeepColumns = new QCheckBox(QStringLiteral("栏宽保持原状"), this);
    SetControlId(m_pKeepColumns, 1016);
    grid->addWidget(m_pKeepRows, 5, 0);
    grid->addWidget(m_pKeepColumns, 5, 2);
    connect(m_pKeepRows, &QCheckBox::toggled, this, [this](bool on) { KeepRows(on); });
    connect(m_pKeepColumns, &QCheckBox::toggled, this, [this](bool on) { KeepColumns(on); });
    OkCancel(*this, grid, 6);
    // In both pairs the width comes first and the height second, so the row box takes same.second.
    m_pKeepRows->setChecked(!same.second);
    m_pKeepColumns->setChecked(!same.first);
    // Called directly as well, since toggled is emitted only on a change: a new box is already
    // unchecked, and setChecked(false) alone would leave the fields empty.
    KeepRows(!same.second);
    KeepColumns(!same.first);
}

// Keeping the heights empties and disables the row fields and shows 8.0 as the height. Releasing
// them puts back the selection, counted from 1, and the size given at the start: top 4 shows as 5,
// a height of 85 tenths as 8.5. Values typed before a switch are lost.
void CBbRowColSizeDlg::KeepRows(bool keep)
{
    m_pFields[0]->Edit()->setText(keep ? QString() : QString::number(m_selection.top + 1));
    m_pFields[1]->Edit()->setText(keep ? QString() : QString::number(m_selection.bottom + 1));
    m_pFields[4]->Edit()->setText(keep ? QStringLiteral("8.0") : QString::number(m_size.second / 10.0, 'f', 1));
    for (int i : {0, 1, 4})
        m_pFields[i]->setEnabled(!keep);
}

void CBbRowColSizeDlg::KeepColumns(bool keep)
{
    m_pFields[2]->Edit()->setText(keep ? QString() : QString::fromStdString(ColumnIndexToLetters(m_selection.left)));
    m_pFields[3]->Edit()->setText(keep ? QString() : QString::fromStdString(ColumnIndexToLetters(m_selection.right)));
    m_pFields[5]->Edit()->setText(keep ? QStringLiteral("20.0") : QString::number(m_size.first / 10.0, 'f', 1));
    for (int i : {2, 3, 5})
        m_pFields[i]->setEnabled(!keep);
}

bool CBbRowColSizeDlg::StepSize(bool height, int delta)
{
    QLineEdit* e = m_pFields[height ? 4 : 5]->Edit();
    bool ok = false;
    const double shown = e->text().trimmed().toDouble(&ok);
    if (!ok)
        return false;
    // One step is a tenth of a millimetre. Rounding to whole tenths first keeps binary fractions
    // from adding up over repeated steps: 8.0 becomes 80, then 81, shown as 8.1. The result must
    // lie from 0.1 to 200.0, otherwise the text stays and false is returned.
    const long long next = std::llround(shown * 10) + delta;
    if (next <= 0 || next > 2000)
        return false;
    e->setText(QString::number(next / 10.0, 'f', 1));
    return true;
}

// Finds the field by comparing its edit with the control of that number; a number that belongs to
// none of the six is accepted.
bool CBbRowColSizeDlg::LeaveField(int id)
{
    for (int i = 0; i < 6; ++i) {
        if (m_pFields[i]->Edit() != GetDlgItem(id))
            continue;
        if (i >= 4) {
            // Unreadable text comes back as -1 and so fails the lower bound. Sizes are shown in
            // millimetres here, so the limit of 2000 tenths is 200.0.
            const int tenths = Tenths(m_pFields[i]->Edit(), true);
            return tenths >= 0 && tenths <= 2000;
        }
        return m_pFields[i]->InRange(m_pFields[i]->Number());
    }
    return true;
}

// The set flags are the reverse of the keep boxes. Kept rows or columns have empty bounds, which
// read as -1, so their part of the rectangle has a meaning only when the matching flag is true.
bool CBbRowColSizeDlg::Validate()
{
    choice.setHeight = !m_pKeepRows->isChecked();
    choice.setWidth = !m_pKeepColumns->isChecked();
    auto column = [](const QLineEdit* e) {
        const std::string t = e->text().trimmed().toUpper().toStdString();
        // Empty text is answered here with -1, without asking the conversion.
        return t.empty() ? -1 : ColumnLettersToIndex(t);
    };
    // The rectangle is filled as left, top, right, bottom, hence the field order 2, 0, 3, 1. Rows
    // drop by 1 to indexes from 0.
    choice.rect = {column(m_pFields[2]->Edit()), Int(m_pFields[0]->Edit(), 0) - 1, column(m_pFields[3]->Edit()),
                   Int(m_pFields[1]->Edit(), 0) - 1};
    choice.height = Tenths(m_pFields[4]->Edit(), true);
    choice.width = Tenths(m_pFields[5]->Edit(), true);
    return Refuse(CheckRowColSizes(choice, m_sheet.nRowNum, m_sheet.nColNum), *this);
}

// ---- 833 number format ----

CBbNumFormatDlg::CBbNumFormatDlg(int least, int most, bool same, QWidget* parent)
    : CVoDlg(833, parent), m_start{least, most}, m_range{least, most}
{
    setWindowTitle(QStringLiteral("岚衡软件"));
    // A negative least number of decimals stands for the text type, and Validate returns the same
    // sign. The pair as it was handed in stays in m_start for the case that the format is kept.
    m_text = least < 0;
    m_least = std::clamp(least, 0, 6);
    // Taking the larger of the two before the clamp makes sure that most is never below least: 3
    // and 1 become 3 and 3.
    m_most = std::clamp(std::max(most, m_least), 0, 6);
    auto* grid = new QGridLayout(this);
    m_pKeep = new QCheckBox(QStringLiteral("保持原状"), this);
    SetControlId(m_pKeep, 1025);
    m_pKeep->setChecked(!same);
    m_pNumeric = new QRadioButton(QStringLiteral("&N.数值型"), this);
    SetControlId(m_pNumeric, 1092);
    m_pText = new QRadioButton(QStringLiteral("&C.文字型"), this);
    SetControlId(m_pText, 1093);
    (m_text ? m_pText : m_pNumeric)->setChecked(true);
    m_pLeast = Edit(this, 1045);
    m_pMost = Edit(this, 1050);
    // The edits show a phrase around the number, so they are read-only; m_least and m_most hold
    // the values, and Step changes them.
    m_pLeast->setReadOnly(true);
    m_pMost->setReadOnly(true);
    m_pPreview = new QLabel(this);
    SetControlId(m_pPreview, 1026);
    grid->addWidget(m_pKeep, 0, 0);
    grid->addWidget(m_pNumeric, 1, 0);
    grid->addWidget(m_pText, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("至少保留"), this), 2, 0);
    grid->addWidget(m_pLeast, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("最多保留"), this), 3, 0);
    grid->addWidget(m_pMost, 3, 1);
    grid->addWidget(m_pPreview, 4, 0, 1, 2);
    // Makes one arrow button. least tells which of the two numbers it moves and up the direction;
    // a refused step beeps.
    auto step = [this, grid](int id, bool least, bool up, int row, int col) {
        auto* b = new QPushButton(up ? QStringLiteral("▲") : QStringLiteral("▼"), this);
        SetControlId(b, id);
        connect(b, &QPushButton::clicked, this, [this, least, up] {
            if (!Step(least, up))
                vo::ui::Beep();
        });
        grid->addWidget(b, row, col);
    };
    step(1049, true, true, 2, 2);
    step(1048, true, false, 2, 3);
    step(1051, false, true, 3, 2);
    step(1052, false, false, 3, 3);
    // The signals are connected after the initial checks above, so setting up the buttons does not
    // call ShowValues before its widgets exist. The toggled signal of the text button covers both
    // directions, because choosing the numeric one unchecks it.
    connect(m_pText, &QRadioButton::toggled, this, [this](bool on) { SetText(on); });
    connect(m_pKeep, &QCheckBox::toggled, this, [this](bool on) { SetKeep(on); });
    OkCancel(*this, grid, 5, QStringLiteral("确认"));
    ShowValues();
}

bool CBbNumFormatDlg::Step(bool least, bool up)
{
    // The numbers stand still while the format is kept or is text. BbDecimalStepAllowed decides
    // the rest from both values, and a refused step leaves them untouched.
    if (m_pKeep->isChecked() || m_text || !BbDecimalStepAllowed(least, up, m_least, m_most))
        return false;
    (least ? m_least : m_most) += up ? 1 : -1;
    ShowValues();
    return true;
}

void CBbNumFormatDlg::SetText(bool text)
{
    m_text = text;
    ShowValues();
}

void CBbNumFormatDlg::SetKeep(bool keep)
{
    // Sets the box too, so a call from code and a click end in the same state. The toggled signal
    // this may raise comes back once and then stops, as the box already has that value.
    m_pKeep->setChecked(keep);
    ShowValues();
}

// Rewrites both phrases and the sample from the current numbers. The sample results come from
// FormatNumber with those same limits.
void CBbNumFormatDlg::ShowValues()
{
    m_pLeast->setText(QStringLiteral("%1 位小数").arg(m_least));
    m_pMost->setText(QStringLiteral("%1 位小数").arg(m_most));
    if (m_text) {
        m_pPreview->setText(QStringLiteral("岚衡软件公司"));
        return;
    }
    QString preview = QStringLiteral("123 --> ") + QString::fromStdString(FormatNumber(123, 0, m_least, m_most));
    const std::string sample = "123.1234567";
    if (m_least == 0 && m_most == 0) {
        preview += QStringLiteral("\n123.1 --> 123");
    } else {
        // Shows two samples: one with exactly the least number of decimals, and one with a decimal
        // more than the most, where the upper limit takes effect. For 2 and 4 they are 123.12 and
        // 123.12345. The bound 7 is the number of decimals in the sample text.
        for (int places : {m_least, std::min(m_most + 1, 7)}) {
            // The 4 covers "123." ahead of the decimals. With 0 places the text ends in the point,
            // which stod still reads as 123.
            const std::string cut = sample.substr(0, 4 + static_cast<std::size_t>(places));
            preview += QStringLiteral("\n") + QString::fromStdString(cut) + QStringLiteral("-->") +
                       QString::fromStdString(FormatNumber(std::stod(cut), 0, m_least, m_most));
        }
    }
    m_pPreview->setText(preview);
}

bool CBbNumFormatDlg::Validate()
{
    // Keeping comes before the type: it gives back the starting pair unclamped, whatever was
    // stepped meanwhile. Text is returned as -1 and 0.
    if (m_pKeep->isChecked())
        m_range = m_start;
    else if (m_text)
        m_range = {-1, 0};
    else
        m_range = {m_least, m_most};
    return true;
}

// ---- 831 page setup ----

namespace {

// The paper drawn to scale inside its box, its printable area ruled.
class PagePreview : public QWidget {
public:
    // Holds the dialog by reference and asks it for paper and margins at each paint, so it follows
    // the edits as soon as update() is called.
    PagePreview(const CBbPageSetupDlg& dlg, QWidget* parent) : QWidget(parent), m_dlg(dlg)
    {
        setMinimumSize(120, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        const BbSize paper = m_dlg.ShownPaper();
        const BbRect m = m_dlg.ShownMargins();
        // An unreadable length arrives as -1, and a size of 0 would divide by zero in the scale,
        // so only the backdrop is painted then.
        if (paper.cx <= 0 || paper.cy <= 0)
            return;
        // The larger of width and length spans the box.
        const double scale = (std::min(width(), height()) - 12) / static_cast<double>(std::max(paper.cx, paper.cy));
        // In a box of 120 by 120 pixels a paper of 2100 by 2970 tenths gets the scale 108/2970 and
        // is 76 pixels wide. The 12 pixels held back leave room for the shadow.
        const int w = static_cast<int>(paper.cx * scale), h = static_cast<int>(paper.cy * scale);
        const QRect sheet((width() - w) / 2, (height() - h) / 2, w, h);
        p.fillRect(sheet, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(sheet);
        // Two thick lines, shifted right and down, give the sheet a shadow along its right and
        // bottom edges.
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(sheet.left() + 3, sheet.bottom() + 2, sheet.right() + 2, sheet.bottom() + 2);
        p.drawLine(sheet.right() + 2, sheet.top() + 3, sheet.right() + 2, sheet.bottom() + 2);
        const QRect inner(sheet.left() + static_cast<int>(m.left * scale), sheet.top() + static_cast<int>(m.top * scale),
                          w - static_cast<int>((m.left + m.right) * scale), h - static_cast<int>((m.top + m.bottom) * scale));
        // Margins that use up the paper leave no area to rule.
        if (inner.width() <= 0 || inner.height() <= 0)
            return;
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(inner);
        // The ruling is decoration at a fixed 10 pixels and does not follow the row heights or the
        // scale.
        for (int y = inner.top() + 10; y < inner.bottom(); y += 10)
            p.drawLine(inner.left(), y, inner.right(), y);
    }

private:
    const CBbPageSetupDlg& m_dlg;
};

} // namespace

CBbPageSetupDlg::CBbPageSetupDlg(const CBbPageSetup& value, long long totalWidth, long long totalHeight,
                                 QWidget* parent)
    : CVoDlg(831, parent), setup(value), m_totalWidth(totalWidth), m_totalHeight(totalHeight)
{
    setWindowTitle(QStringLiteral("岚衡软件--页面设置"));
    auto* grid = new QGridLayout(this);
    // Lengths are numbered width 0, length 1, top 2, bottom 3, left 4, right 5. Shown, StepLength,
    // the readers of m_pLengths and Validate depend on this order.
    const std::pair<int, const char*> lengths[6] = {{1005, "宽(&W)"}, {1007, "长(&E)"}, {1008, "上(&T)"},
                                                    {1009, "下(&B)"}, {1010, "左(&L)"}, {1011, "右(&R)"}};
    // Given one by one, because these up-downs do not follow the rule of one above the edit: edit
    // 1007 has 1016.
    const int lengthUpDowns[6] = {1006, 1016, 1012, 1013, 1014, 1015};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(lengths[i].second), this), i, 0);
        auto* field = new CUpDownEdit(this);
        field->SetControlIds(lengths[i].first, lengthUpDowns[i]);
        field->Edit()->SetMask(QStringLiteral("STRING -.0123456789"), 0, 0);
        field->SetStepper([this, i](int delta) { return StepLength(i, delta); });
        connect(field, &CUpDownEdit::editingFinished, this, [this, i] {
            if (!LeaveLength(i))
                vo::ui::Beep();
        });
        m_pLengths[i] = field->Edit();
        grid->addWidget(field, i, 1);
    }
    // The order is top, bottom, left, right, so opposite sides differ only in the lowest bit,
    // which StepFixed uses to find the other side.
    const std::pair<int, const char*> fixed[4] = {
        {1017, "上边固定"}, {1018, "下边固定"}, {1019, "左边固定"}, {1020, "右边固定"}};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(fixed[i].second), this), i, 2);
        const int lines = i < 2 ? setup.rows : setup.columns;
        m_pFixed[i] = UpDown(this, grid, i, 3, fixed[i].first, 0, lines, 0, 1021 + i);
        // The stepper lets each side see what the opposite one already takes; the range given
        // above knows only the full number of lines.
        DlgItem<CUpDownEdit>(1021 + i)->SetStepper([this, i](int delta) { return StepFixed(i, delta); });
    }
    auto* mm = new QRadioButton(QStringLiteral("毫米"), this);
    SetControlId(mm, 1036);
    auto* cm = new QRadioButton(QStringLiteral("厘米"), this);
    SetControlId(cm, 1035);
    mm->setChecked(true);
    connect(mm, &QRadioButton::clicked, this, [this] { SetMillimetres(true); });
    connect(cm, &QRadioButton::clicked, this, [this] { SetMillimetres(false); });
    grid->addWidget(mm, 6, 0);
    grid->addWidget(cm, 6, 1);
    m_pScale = new QComboBox(this);
    SetControlId(m_pScale, 1190);
    // The scales run from 10 to 400 in steps of 5, so an item's index is (scale - 10) / 5, as Show
    // computes it. The full-width percent sign is also where the number is cut off when the text
    // is read back, so the two must match.
    for (int s = 10; s <= 400; s += 5)
        m_pScale->addItem(QStringLiteral("%1％").arg(s, 3));
    grid->addWidget(new QLabel(QStringLiteral("打印缩放比例(&Z)"), this), 4, 2);
    grid->addWidget(m_pScale, 4, 3);
    m_pRowBreaks = new QListWidget(this);
    SetControlId(m_pRowBreaks, 1032);
    m_pColumnBreaks = new QListWidget(this);
    SetControlId(m_pColumnBreaks, 1033);
    for (QListWidget* list : {m_pRowBreaks, m_pColumnBreaks}) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->installEventFilter(this);
    }
    // Gives Ctrl with an arrow key a list to act on before either list has reported the focus.
    m_pLastBreakList = m_pRowBreaks;
    for (int r = 0; r < setup.rows; ++r)
        m_pRowBreaks->addItem(QString::number(r + 1));
    for (int c = 0; c < setup.columns; ++c)
        m_pColumnBreaks->addItem(QString::fromStdString(ColumnIndexToLetters(c)));
    // Breaks outside the sheet have no item to select and are passed over. Validate rebuilds the
    // breaks from the lists, so such a break is gone from setup once the dialog is accepted.
    for (int r : setup.rowBreaks)
        if (r >= 0 && r < setup.rows)
            m_pRowBreaks->item(r)->setSelected(true);
    for (int c : setup.columnBreaks)
        if (c >= 0 && c < setup.columns)
            m_pColumnBreaks->item(c)->setSelected(true);
    grid->addWidget(new QLabel(QStringLiteral("行分页(&V)"), this), 7, 0);
    grid->addWidget(m_pRowBreaks, 8, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("栏分页(&H)"), this), 7, 2);
    grid->addWidget(m_pColumnBreaks, 8, 2, 1, 2);
    auto* portrait = new QRadioButton(QStringLiteral("纵向(正常)"), this);
    SetControlId(portrait, 1037);
    m_pLandscape = new QRadioButton(QStringLiteral("横向"), this);
    SetControlId(m_pLandscape, 1038);
    (setup.landscape ? m_pLandscape : portrait)->setChecked(true);
    // Radio buttons with the same parent exclude each other unless they are grouped. The two
    // groups keep orientation and page order apart from the unit buttons, which rely on that
    // default.
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(portrait);
    orientation->addButton(m_pLandscape);
    auto* downFirst = new QRadioButton(QStringLiteral("先行后栏"), this);
    SetControlId(downFirst, 1025);
    m_pAcrossFirst = new QRadioButton(QStringLiteral("先栏后行"), this);
    SetControlId(m_pAcrossFirst, 1026);
    (setup.acrossFirst ? m_pAcrossFirst : downFirst)->setChecked(true);
    auto* order = new QButtonGroup(this);
    order->addButton(downFirst);
    order->addButton(m_pAcrossFirst);
    grid->addWidget(portrait, 9, 0);
    grid->addWidget(m_pLandscape, 9, 1);
    grid->addWidget(downFirst, 9, 2);
    grid->addWidget(m_pAcrossFirst, 9, 3);
    m_pWidthLabel = new QLabel(this);
    SetControlId(m_pWidthLabel, 1048);
    m_pLengthLabel = new QLabel(this);
    SetControlId(m_pLengthLabel, 1049);
    grid->addWidget(m_pWidthLabel, 5, 2, 1, 2);
    grid->addWidget(m_pLengthLabel, 6, 2, 1, 2);
    m_pPreview = new PagePreview(*this, this);
    SetControlId(m_pPreview, 1043);
    grid->addWidget(m_pPreview, 0, 4, 7, 1);
    // Connected only now that the labels and the preview exist, since UpdateLabels writes to them.
    connect(m_pScale, &QComboBox::currentIndexChanged, this, [this] { UpdateLabels(); });
    OkCancel(*this, grid, 10);
    // Runs last: it fills the edits from setup and needs the labels and preview in place.
    Show();
}

// Read from the edits at each call, in tenths of a millimetre whichever unit is shown; an
// unreadable side is -1.
BbSize CBbPageSetupDlg::ShownPaper() const
{
    return {Tenths(m_pLengths[0], m_mm), Tenths(m_pLengths[1], m_mm)};
}

// Returned as left, top, right, bottom, hence the field order 4, 2, 5, 3.
BbRect CBbPageSetupDlg::ShownMargins() const
{
    return {Tenths(m_pLengths[4], m_mm), Tenths(m_pLengths[2], m_mm), Tenths(m_pLengths[5], m_mm),
            Tenths(m_pLengths[3], m_mm)};
}

void CBbPageSetupDlg::UpdateLabels()
{
    if (!m_pWidthLabel)
        return;
    const int scale = m_pScale->currentText().section(QStringLiteral("％"), 0, 0).trimmed().toInt();
    const BbRect m = ShownMargins();
    // Tenths times percent divided by 10000 gives centimetres; the margins are not scaled. A table
    // 1800 wide at 50 with margins of 100 each shows 9.0 + 2.0 = 11.0. The labels stay in
    // centimetres even while the edits show millimetres.
    m_pWidthLabel->setText(QStringLiteral("表宽+左右边距=%1(厘米)")
                               .arg(m_totalWidth * scale / 10000.0 + (m.left + m.right) / 100.0, 0, 'f', 1));
    m_pLengthLabel->setText(QStringLiteral("表长+上下边距=%1(厘米)")
                                .arg(m_totalHeight * scale / 10000.0 + (m.top + m.bottom) / 100.0, 0, 'f', 1));
    m_pPreview->update();
}

// Reads a length in hundredths of the unit on screen, so 12.34 gives 1234. Comparisons among the
// edits need no conversion this way, and rounding keeps both decimals exact. Unreadable text gives
// false and the value 0.
bool CBbPageSetupDlg::Shown(int field, long long& value) const
{
    bool ok = false;
    const double v = m_pLengths[field]->text().trimmed().toDouble(&ok);
    value = ok ? std::llround(v * 100) : 0;
    return ok;
}

// Tells whether the paper is larger than its two margins together, across (width, left, right) or
// down (length, top, bottom). Equal is not enough, and one unreadable text of the three makes it
// false.
bool CBbPageSetupDlg::PaperTakesMargins(bool across) const
{
    long long paper = 0, first = 0, second = 0;
    return Shown(across ? 0 : 1, paper) && Shown(across ? 4 : 2, first) && Shown(across ? 5 : 3, second) &&
           paper > first + second;
}

bool CBbPageSetupDlg::StepLength(int field, int delta)
{
    long long value = 0;
    // Steps start from readable text only and stop at 9999.00 upwards and at 0 downwards.
    if (!Shown(field, value) || (delta > 0 && value >= 999900) || (delta < 0 && value <= 0))
        return false;
    // A step is 0.10 of the shown unit, so it moves 0.1 mm or 1 mm depending on the unit chosen.
    const long long next = value + delta * 10;
    // A smaller paper or a larger margin must leave the paper wider (longer)
    // than its two margins; the other way round always helps.
    const bool shrinks = (field < 2) == (delta < 0);
    const bool across = field == 0 || field >= 4;
    // The paper side first, then its two margins. The loop puts the new value in the stepped
    // field's place and reads the others as shown, counting an unreadable one as 0.
    const int sides[3] = {across ? 0 : 1, across ? 4 : 2, across ? 5 : 3};
    long long v[3] = {};
    for (int k = 0; k < 3; ++k)
        if (sides[k] == field)
            v[k] = next;
        else if (!Shown(sides[k], v[k]))
            v[k] = 0;
    // Paper 210.00 with margins 100.00 and 109.90: one step up makes 21000 against 10000 + 11000,
    // so it is refused. A step that widens the room is let through even when the margins are still
    // too large.
    if (shrinks && v[0] <= v[1] + v[2])
        return false;
    m_pLengths[field]->setText(QString::number(next / 100.0, 'f', 2));
    UpdateLabels();
    return true;
}

// Checks only the direction that the field belongs to. On false the text stays as typed and the
// labels and preview are not refreshed; the caller beeps.
bool CBbPageSetupDlg::LeaveLength(int field)
{
    if (!PaperTakesMargins(field == 0 || field >= 4))
        return false;
    // The labels contain margins but no paper size, so a new width or length needs only the
    // preview.
    if (field >= 2)
        UpdateLabels();
    m_pPreview->update();
    return true;
}

bool CBbPageSetupDlg::StepFixed(int field, int delta)
{
    const int value = Int(m_pFixed[field]);
    // Flipping the lowest bit pairs 0 with 1 and 2 with 3, the opposite sides. An unreadable
    // opposite side counts as 0, while an unreadable own value is refused below.
    const int other = std::max(Int(m_pFixed[field ^ 1]), 0);
    const int lines = field < 2 ? setup.rows : setup.columns;
    // Both sides together may not exceed the sheet: with 10 rows, 3 fixed at the top and 7 at the
    // bottom, neither can grow.
    if (value < 0 || (delta > 0 && value + other >= lines) || (delta < 0 && value < 1))
        return false;
    m_pFixed[field]->setText(QString::number(value + delta));
    return true;
}

// Watches the two page break lists: it remembers which one last had the focus and makes Ctrl with
// an arrow key select or deselect the current item there.
bool CBbPageSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list && (list == m_pRowBreaks || list == m_pColumnBreaks)) {
        if (event->type() == QEvent::FocusIn)
            m_pLastBreakList = list;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                               key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
            if (arrow && key->modifiers().testFlag(Qt::ControlModifier)) {
                if (QListWidgetItem* item = m_pLastBreakList->currentItem())
                    item->setSelected(!item->isSelected());
                // The key is swallowed, so the list does not also move its current item.
                return true;
            }
        }
    }
    return CVoDlg::eventFilter(watched, event);
}

void CBbPageSetupDlg::Show()
{
    // Listed in the order of m_pLengths. Stored tenths become millimetres by 10 or centimetres by
    // 100, so 2100 shows as 210.00 or 21.00.
    const int values[6] = {setup.paper.cx, setup.paper.cy, setup.margins.top, setup.margins.bottom,
                           setup.margins.left, setup.margins.right};
    for (int i = 0; i < 6; ++i)
        m_pLengths[i]->setText(QString::number(values[i] / (m_mm ? 10.0 : 100.0), 'f', 2));
    const int fixed[4] = {setup.fixed.top, setup.fixed.bottom, setup.fixed.left, setup.fixed.right};
    for (int i = 0; i < 4; ++i)
        m_pFixed[i]->setText(QString::number(fixed[i]));
    // A scale of 100 gives index 18. One between the steps falls to the lower entry, 103 also to
    // 18, and one outside the list goes to its nearest end.
    m_pScale->setCurrentIndex(std::clamp((setup.scale - 10) / 5, 0, m_pScale->count() - 1));
    // Needed besides the combo's signal, which is not sent when the index stays the same.
    UpdateLabels();
}

// Converts the shown texts, not setup, so lengths not yet confirmed survive a change of unit. Two
// decimals are kept: 12.34 mm becomes 1.23 cm and returns as 12.30.
void CBbPageSetupDlg::SetMillimetres(bool mm)
{
    // A second click on the unit already chosen must not convert the texts again.
    if (mm == m_mm)
        return;
    for (QLineEdit* e : m_pLengths) {
        bool ok = false;
        const double v = e->text().toDouble(&ok);
        // Unreadable text is left for the user to correct.
        if (ok)
            e->setText(QString::number(mm ? v * 10 : v / 10, 'f', 2));
    }
    m_mm = mm;
}

bool CBbPageSetupDlg::Validate()
{
    // Works on a copy, so a refused check leaves setup as it was. The row and column counts come
    // along unchanged for CheckPageSetup.
    CBbPageSetup p = setup;
    p.paper = {Tenths(m_pLengths[0], m_mm), Tenths(m_pLengths[1], m_mm)};
    p.margins = {Tenths(m_pLengths[4], m_mm), Tenths(m_pLengths[2], m_mm), Tenths(m_pLengths[5], m_mm),
                 Tenths(m_pLengths[3], m_mm)};
    // Left, top, right, bottom again, from fields numbered top, bottom, left, right. An unreadable
    // count goes to the check as -1.
    p.fixed = {Int(m_pFixed[2]), Int(m_pFixed[0]), Int(m_pFixed[3]), Int(m_pFixed[1])};
    p.scale = m_pScale->currentText().section(QStringLiteral("％"), 0, 0).trimmed().toInt();
    // The copy still holds the old breaks; they are emptied and gathered anew in ascending order
    // from the selected items.
    p.rowBreaks.clear();
    p.columnBreaks.clear();
    for (int r = 0; r < m_pRowBreaks->count(); ++r)
        if (m_pRowBreaks->item(r)->isSelected())
            p.rowBreaks.push_back(r);
    for (int c = 0; c < m_pColumnBreaks->count(); ++c)
        if (m_pColumnBreaks->item(c)->isSelected())
            p.columnBreaks.push_back(c);
    p.landscape = m_pLandscape->isChecked();
    p.acrossFirst = m_pAcrossFirst->isChecked();
    if (!Refuse(CheckPageSetup(p), *this))
        return false;
    setup = p;
    return true;
}
