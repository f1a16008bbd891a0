/*
 * Shows the print setup of a sheet form and lets the user change it. FillForm and FillAreaList
 * carry m_setup into the controls. The lengths typed in the edits pass through m_values and reach
 * m_setup only when Validate accepts them all, whereas line colours, area fonts and the defaults
 * are written to m_setup as soon as they are chosen. The arrows step the numbers in m_values, so
 * typed text must be read into it before a step is tested.
 */
#include "sheet/views/widgets/formpagesetupdlg.h"

#include "sheet/printsetup.h"
#include "sheet/views/formgrid.h"
#include "ui/commands.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>

namespace {

using V = CPageSetupValues;

// The order is that of the area numbers: the same index picks the font in m_setup.Fonts and the
// colour in AreaColor.
const char* const kAreaNames[4] = {"标题", "页头", "正文", "页脚"};
const char* const kCaption = "岚衡软件-页面设置";

// A colour field: the control's rectangle, 2 pixels in, filled with the colour.
class Swatch : public QWidget {
public:
    Swatch(const int& color, QWidget* parent) : QWidget(parent), m_color(color) { setMinimumSize(40, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(2, 2, -2, -2),
                         vo::fw::ToQColor(static_cast<vo::fw::ColorRef>(m_color)));
    }

private:
    // Held by reference, not as a copy: after the setup's colour changes, update() is enough to
    // show it. The referenced int must therefore outlive the swatch.
    const int& m_color;
};

// The two arrows of an up-down control beside its edit.
QWidget* Arrows(QWidget* parent, int id, const std::function<void(int)>& step)
{
    auto* box = new QWidget(parent);
    CVoDlg::SetControlId(box, id);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The upper arrow passes -1 and the lower one +1; the step function decides what that does to
    // the value.
    for (int delta : {-1, 1}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        // Clicking an arrow leaves the focus where it was, so a step doesn't set off the focus
        // handling in eventFilter.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setFixedSize(16, 11);
        // The lambda keeps its own copy of step, because the reference passed to this function is
        // gone by the time an arrow is clicked.
        QObject::connect(arrow, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(arrow);
    }
    return box;
}

} // namespace

// ---- the area list ------------------------------------------------------------

CAreaFontList::CAreaFontList(CFormPageSetupDlg& dialog, QWidget* pParent)
    : CVoListCtrl(pParent), m_dialog(dialog)
{
}

void CAreaFontList::InitPopupMenu(QMenu& menu)
{
    using namespace vo::ui;
    // The rows stand for the four fixed print areas, so commands that add, remove or move text
    // make no sense here. IsCommandEnabled refuses the same ids, which also covers ways to a
    // command other than the menu; keep the two lists equal.
    RemoveMenuCommands(
        menu, {ID_LIST_NEW, ID_LIST_DELETE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL});
}

bool CAreaFontList::IsCommandEnabled(int nId)
{
    using namespace vo::ui;
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_DELETE:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_SELECT_ALL:
        return false;
    default:
        return true;
    }
}

void CAreaFontList::GetIcons(QList<QIcon>& icons)
{
    // An empty list means that the rows carry no icons.
    icons.clear();
}

void CAreaFontList::OnOpen()
{
    // Opening and modifying a row are the same action here: both edit the font of the selected
    // area.
    m_dialog.EditAreaFont();
}

void CAreaFontList::OnModify()
{
    m_dialog.EditAreaFont();
}

// ---- the dialog ---------------------------------------------------------------

CFormPageSetupDlg::CFormPageSetupDlg(CPrintSetup& setup, int templateNumber, QWidget* pParent)
    : CVoDlg(kTemplate, pParent, 128), m_setup(setup), m_nTemplate(templateNumber)
{
    // Enter presses the default button.
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("岚衡软件－页面设置"));
    auto* grid = new QGridLayout(this);

    const char* const labels[V::kValueCount] = {"宽(&W)", "长(&L)", "行距(&R)", "上(&I)",
                                                "下(&M)", "左(&J)", "右(&K)"};
    auto* page = new QGroupBox(QStringLiteral("页面(毫米)"), this);
    auto* margins = new QGroupBox(QStringLiteral("页边距(毫米)"), this);
    auto* pageGrid = new QGridLayout(page);
    auto* marginGrid = new QGridLayout(margins);
    // The labels, kEditIds, kSpinIds and m_pEdits are all indexed by V::Value, so their order must
    // follow that enum. Values before Head go into the page box, the others into the margin box
    // with rows counted from 0 again: Head lands in row 0 and the value after it in row 1.
    for (int i = 0; i < V::kValueCount; ++i) {
        const auto value = static_cast<V::Value>(i);
        QGridLayout* into = i < V::Head ? pageGrid : marginGrid;
        const int row = i < V::Head ? i : i - V::Head;
        auto* edit = new QLineEdit(this);
        SetControlId(edit, kEditIds[i]);
        edit->installEventFilter(this);
        m_pEdits[static_cast<std::size_t>(i)] = edit;
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        // The buddy makes the label's & letter move the focus to its edit.
        label->setBuddy(edit);
        into->addWidget(label, row, 0);
        into->addWidget(edit, row, 1);
        into->addWidget(Arrows(this, kSpinIds[i], [this, value](int delta) { OnSpin(value, delta); }), row,
                        2);
    }
    grid->addWidget(page, 0, 0);
    grid->addWidget(margins, 0, 1);

    auto* orientation = new QGroupBox(QStringLiteral("方向"), this);
    auto* orientationLayout = new QVBoxLayout(orientation);
    m_pPortrait = new QRadioButton(QStringLiteral("纵向(正常)"), orientation);
    SetControlId(m_pPortrait, kPortrait);
    m_pLandscape = new QRadioButton(QStringLiteral("横向"), orientation);
    SetControlId(m_pLandscape, kLandscape);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);
    grid->addWidget(orientation, 0, 2);

    auto* lines = new QHBoxLayout;
    m_pTableButton = new QPushButton(QStringLiteral("表线..."), this);
    SetControlId(m_pTableButton, kTableLines);
    // The swatch is tied to the setup's own FormLine, as the second one is to OutBox, so
    // OnColorButton only has to change that member and repaint.
    m_pTableSwatch = new Swatch(m_setup.FormLine, this);
    SetControlId(m_pTableSwatch, kTableSwatch);
    m_pFrameButton = new QPushButton(QStringLiteral("框线..."), this);
    SetControlId(m_pFrameButton, kFrameLines);
    m_pFrameSwatch = new Swatch(m_setup.OutBox, this);
    SetControlId(m_pFrameSwatch, kFrameSwatch);
    connect(m_pTableButton, &QPushButton::clicked, this, [this] { OnColorButton(kTableLines); });
    connect(m_pFrameButton, &QPushButton::clicked, this, [this] { OnColorButton(kFrameLines); });
    lines->addWidget(m_pTableButton);
    lines->addWidget(m_pTableSwatch);
    lines->addWidget(m_pFrameButton);
    lines->addWidget(m_pFrameSwatch);
    lines->addStretch();
    grid->addLayout(lines, 1, 0, 1, 3);

    m_pAreas = new CAreaFontList(*this, this);
    SetControlId(m_pAreas, kAreaList);
    m_pAreas->setMinimumHeight(110);
    grid->addWidget(m_pAreas, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    m_pDefaults = new QPushButton(QStringLiteral("取默认值(&G)"), this);
    SetControlId(m_pDefaults, kDefaults);
    connect(m_pDefaults, &QPushButton::clicked, this, &CFormPageSetupDlg::OnDefaults);
    auto* copy = new QPushButton(QStringLiteral("拷贝(&C)"), this);
    SetControlId(copy, kCopy);
    copy->setEnabled(false);
    copy->hide();
    m_pOk = new QPushButton(QStringLiteral("确认(&S)"), this);
    m_pOk->setDefault(true);
    BindOk(m_pOk);
    m_pCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    BindCancel(m_pCancel);
    buttons->addWidget(m_pDefaults);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
}

CFormPageSetupDlg::~CFormPageSetupDlg() = default;

bool CFormPageSetupDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // The paper is turned before FillForm reads it, so the width and length fields show the
    // upright sheet while the orientation stays a choice of its own.
    V::MakeUpright(m_setup);
    FillForm();
    m_pAreas->InitList();
    m_pAreas->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_pAreas->SetColumns({QStringLiteral("区域"), QStringLiteral("字体"), QStringLiteral("字样"),
                          QStringLiteral("字号"), QStringLiteral("删除线"), QStringLiteral("下划线"),
                          QStringLiteral("颜色")},
                         {60, 100, 50, 50, 60, 60, 50});
    // The rows come last, since the columns they fill have to exist first.
    FillAreaList();
    return true;
}

void CFormPageSetupDlg::FillForm()
{
    // PageCopies serves as the orientation here: nonzero is portrait and 0 is landscape.
    m_pPortrait->setChecked(m_setup.PageCopies != 0);
    m_pLandscape->setChecked(m_setup.PageCopies == 0);
    // The edits are filled from m_values and not from m_setup directly, so the numbers the arrows
    // work on agree with the text on display.
    m_values.Read(m_setup);
    const V::Texts texts = m_values.FormatAll();
    for (int i = 0; i < V::kValueCount; ++i)
        m_pEdits[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(texts[static_cast<std::size_t>(i)]));
    // The swatches read the colours only when painting, so they need a repaint after OnDefaults
    // has replaced them.
    m_pTableSwatch->update();
    m_pFrameSwatch->update();
}

// Returns a reference so that EditAreaFont can store a new colour through it. Every number other
// than 0, 1 and 2 ends at TailColor, so callers have to keep area within 0 to 3.
int& CFormPageSetupDlg::AreaColor(int area)
{
    switch (area) {
    case 0:
        return m_setup.TopicColor;
    case 1:
        return m_setup.HeadColor;
    case 2:
        return m_setup.TextColor;
    default:
        return m_setup.TailColor;
    }
}

void CFormPageSetupDlg::FillAreaList()
{
    m_pAreas->clear();
    for (int area = 0; area < 4; ++area) {
        const VoLogFont& font = m_setup.Fonts[static_cast<std::size_t>(area)];
        // The size is shown without its sign: a height of -12 and one of 12 both appear as 12. A
        // tick for strikeout or underline needs a flag of exactly 1.
        m_pAreas->InsertRow(
            {QString::fromUtf8(kAreaNames[area]), QString::fromStdString(font.faceName),
             QString::fromStdString(V::StyleText(font)), QString::number(std::abs(font.height)),
             font.strikeOut == 1 ? QStringLiteral("√") : QStringLiteral("×"),
             font.underline == 1 ? QStringLiteral("√") : QStringLiteral("×"),
             QString::fromStdString(V::ColorName(static_cast<vo::fw::ColorRef>(AreaColor(area))))});
    }
}

bool CFormPageSetupDlg::ReadEdit(V::Value value)
{
    // The number goes into m_values only; m_setup stays unchanged until Validate stores the whole
    // set.
    return V::ReadText(m_pEdits[value]->text().toStdString(), m_values.mm[value]);
}

bool CFormPageSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows test each step against the values last read: a paper side
    // that takes the focus reads the margins across it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_pEdits[V::Length]) {
            ReadEdit(V::Head);
            ReadEdit(V::Foot);
        } else if (watched == m_pEdits[V::Width]) {
            ReadEdit(V::Left);
            ReadEdit(V::Right);
        }
    }
    // The event is passed on, so the field still takes the focus in the normal way.
    return CVoDlg::eventFilter(watched, event);
}

void CFormPageSetupDlg::OnSpin(V::Value value, int delta)
{
    // The field is read first, so the step starts from what is typed now and not from an older
    // number. If the step is refused, a beep sounds and the text stays as typed.
    ReadEdit(value);
    if (!m_values.Step(value, delta)) {
        vo::ui::Beep();
        return;
    }
    m_pEdits[value]->setText(QString::fromStdString(V::Format(m_values.mm[value])));
}

void CFormPageSetupDlg::EnableButtons(bool enable)
{
    // Both callers switch these buttons off while a colour or font chooser is open and on again on
    // every path after it, cancelling included.
    for (QPushButton* button : {m_pOk, m_pCancel, m_pTableButton, m_pFrameButton, m_pDefaults})
        button->setEnabled(enable);
}

bool CFormPageSetupDlg::ChooseColor(vo::fw::ColorRef initial, vo::fw::ColorRef& chosen)
{
    const QColor color = QColorDialog::getColor(vo::fw::ToQColor(initial), this);
    // Cancelling the colour dialog gives an invalid colour; chosen is then left alone.
    if (!color.isValid())
        return false;
    chosen = vo::fw::FromQColor(color);
    return true;
}

bool CFormPageSetupDlg::ChooseFont(vo::fw::FontRecord& font, vo::fw::ColorRef& color)
{
    CFontChooserDlg chooser(font, color, QString(), this);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    chooser.GetFontChanges(font, color);
    return true;
}

void CFormPageSetupDlg::OnColorButton(int nId)
{
    // A reference to the member itself, so the assignment below changes the setup at once, without
    // waiting for OK.
    int& color = nId == kTableLines ? m_setup.FormLine : m_setup.OutBox;
    EnableButtons(false);
    vo::fw::ColorRef chosen = 0;
    if (ChooseColor(static_cast<vo::fw::ColorRef>(color), chosen)) {
        color = static_cast<int>(chosen);
        m_pTableSwatch->update();
        m_pFrameSwatch->update();
    }
    EnableButtons(true);
}

void CFormPageSetupDlg::EditAreaFont()
{
    const QList<int> selected = m_pAreas->GetSelectedIndexes();
    // Editing needs exactly one selected row. Its index is the area number, because FillAreaList
    // inserts the rows in area order.
    if (selected.size() != 1)
        return;
    const int area = selected.front();
    if (area < 0 || area > 3)
        return;
    EnableButtons(false);
    VoLogFont& stored = m_setup.Fonts[static_cast<std::size_t>(area)];
    // The chooser works on copies of the font and colour, so cancelling it leaves the setup as it
    // was.
    vo::fw::FontRecord font = CFormGrid::FontRecordOf(stored);
    auto color = static_cast<vo::fw::ColorRef>(AreaColor(area));
    if (ChooseFont(font, color)) {
        V::TakeFont(font, stored);
        AreaColor(area) = static_cast<int>(color);
        FillAreaList();
        // The list was rebuilt, so the edited row is selected again and gets the focus, ready for
        // another Enter.
        m_pAreas->SelectItem(area);
        m_pAreas->setFocus();
    }
    EnableButtons(true);
}

void CFormPageSetupDlg::OnDefaults()
{
    // The defaults depend on the template number and on the field mode the setup already has. They
    // replace m_setup right away, and FillForm then overwrites lengths typed but not yet stored.
    m_setup.ApplyDefaults(m_nTemplate, m_setup.sFieldMode);
    V::MakeUpright(m_setup);
    FillForm();
    FillAreaList();
}

bool CFormPageSetupDlg::Validate()
{
    // Enter presses the default button even while the list has the focus. With a row selected it
    // is taken as a wish to edit that area's font, and false keeps the dialog open.
    if (m_pAreas->hasFocus() && m_pAreas->GetFirstSelectedItem() >= 0) {
        EditAreaFont();
        return false;
    }
    V::Texts texts;
    for (int i = 0; i < V::kValueCount; ++i)
        texts[static_cast<std::size_t>(i)] = m_pEdits[static_cast<std::size_t>(i)]->text().toStdString();
    std::string message;
    V::Value focus = V::Width;
    // All the texts are checked together. On a refusal the check names the message and the field
    // at fault, which gets the focus for correction.
    if (!m_values.Validate(texts, message, focus)) {
        vo::ui::VoMessageBox(this, QString::fromStdString(message), vo::ui::MsgIcon::Error,
                             vo::ui::MsgButtons::Ok, QString::fromUtf8(kCaption));
        m_pEdits[focus]->setFocus();
        return false;
    }
    // Reached only when every length was accepted, so m_setup never gets just a part of the
    // lengths.
    m_values.Store(m_setup, m_pPortrait->isChecked());
    return true;
}
