/*
 * Implements a pane that docks on the sides of a main window or floats, with a title bar it draws
 * itself. Create builds the title bar and its buttons, which run the commands registered in the
 * constructor. Moves by dragging and by DockOn both end in OnPlaceChanged, which notes the last
 * docked side and adapts the title bar and buttons. Sizes are remembered in resizeEvent, except
 * while m_bApplying is set, which marks resizes made by the bar itself.
 */
#include "ui/widgets/vobar.h"

#include "platform/fw/resources.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "ui/widgets/vobutton.h"

#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// The bar's own title bar: the gripper and the caption buttons while docked,
// the title while floating. Presses it does not use go to the dock widget,
// which drags, docks and floats the bar.
class CVoBar::TitleBar : public QWidget {
public:
    explicit TitleBar(CVoBar* bar) : QWidget(bar), m_bar(bar) {}

    QSize sizeHint() const override
    {
        // Width and height are equal because the strip can run along the top or down the left
        // side, and only its thickness matters. Docked, 18 pixels hold a 12 pixel button placed 3
        // pixels from the edge; floating, the thickness follows the font of the title.
        if (m_bar->IsFloating())
            return {fontMetrics().height() + 6, fontMetrics().height() + 6};
        return {18, 18};
    }
    // Qt requires a custom title bar widget to give a valid minimum size hint as well as a size
    // hint.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Button));
        if (m_bar->IsFloating()) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_bar->windowTitle());
            return;
        }
        if (!m_bar->m_bGripper)
            return;
        // Length kept free for the two buttons, matching their positions in PlaceButtons. In a
        // title 200 wide, the gripper runs from x 4 to 165 and the buttons start at 169 and 183.
        const int reserve = m_bar->m_bCaptionButtons ? 30 : 2;
        // Light on the top and left edges and a darker tone on the bottom and right make each bar
        // look raised.
        auto line = [&](const QRect& r) {
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(pal.color(QPalette::Mid));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        };
        if (m_bar->IsHorzDocked()) {
            // Vertical title strip on the left: lines run downwards below the buttons.
            const QRect r = rect().adjusted(3, 3, -3, -3);
            const QRect first(r.left() + 1, r.top() + reserve, 3, r.height() - reserve - 1);
            // Two ridges, each 3 pixels thick; the step of 4 leaves a gap of one pixel between
            // them.
            line(first);
            line(first.translated(4, 0));
        } else {
            const QRect r = rect().adjusted(4, 4, -4, -4);
            const QRect first(r.left(), r.top() + 2, r.width() - reserve, 3);
            line(first);
            line(first.translated(0, 4));
        }
    }
    // The buttons are in no layout, so they have to be placed again whenever the title bar changes
    // size.
    void resizeEvent(QResizeEvent*) override { m_bar->PlaceButtons(); }

private:
    CVoBar* m_bar;
};

CVoBar::CVoBar(QWidget* parent) : QDockWidget(parent)
{
    // A bar that the main frame knows under this number is hidden through the frame; any other bar
    // hides itself. The number is looked up when the command runs, so the one set later by Create
    // counts.
    AddCommand(kCmdHide, [this] {
        if (auto* frame = dynamic_cast<vo::fw::MainFrame*>(Frame()); frame && frame->Bar(m_nId) == this)
            frame->ShowControlBar(m_nId, false);
        else
            hide();
    });
    AddCommand(kCmdToggle, [this] { ToggleDocking(); });
    AddUpdate(kCmdHide, [](vo::fw::CommandState& s) { s.Enable(true); });
    AddUpdate(kCmdToggle, [](vo::fw::CommandState& s) { s.Enable(true); });
}

CVoBar::~CVoBar() = default;

// Only the pointer is kept, so the list must live as long as the bar uses it. The hide icon is
// read once in Create, the toggle icon on each PlaceButtons call.
const QList<QIcon>* CVoBar::SetImageList(const QList<QIcon>* icons)
{
    const QList<QIcon>* previous = m_pIcons;
    m_pIcons = icons;
    return previous;
}

// Null until Create has set the parent, and whenever the parent is not a main window.
QMainWindow* CVoBar::Frame() const
{
    return qobject_cast<QMainWindow*>(parentWidget());
}

bool CVoBar::Create(QMainWindow* parent, int id, const QString& title, QSize defaultSize, unsigned style)
{
    m_nId = id;
    m_szHorz = m_szVert = m_szFloat = defaultSize;
    setParent(parent);
    // QMainWindow identifies dock widgets by object name when it saves and restores its layout, so
    // each bar on a frame needs its own number.
    setObjectName(QStringLiteral("VoBar%1").arg(id));
    setWindowTitle(title);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    Qt::DockWidgetAreas areas;
    if (style & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftDockWidgetArea;
    if (style & CBRS_ALIGN_TOP)
        areas |= Qt::TopDockWidgetArea;
    if (style & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightDockWidgetArea;
    if (style & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomDockWidgetArea;
    // A style without any alignment bit allows all sides; 0x5000, for example, allows only left
    // and right.
    setAllowedAreas(areas ? areas : Qt::AllDockWidgetAreas);

    m_pTitle = new TitleBar(this);
    setTitleBarWidget(m_pTitle);
    // The buttons are made only here, so m_bCaptionButtons must be set before Create.
    if (m_bCaptionButtons) {
        m_pHide = new CVoButton(m_pTitle);
        m_pToggle = new CVoButton(m_pTitle);
        m_pHide->m_bFlat = 0;
        m_pToggle->m_bFlat = 0;
        m_pHide->setToolTip(QStringLiteral("Hide Docked Window"));
        m_pToggle->setToolTip(QStringLiteral("Minimize Docked Window"));
        if (m_pIcons && !m_pIcons->isEmpty())
            m_pHide->SetIcon(m_pIcons->at(0));
        connect(m_pHide, &QAbstractButton::clicked, this, [this] { RunCommand(kCmdHide); });
        connect(m_pToggle, &QAbstractButton::clicked, this, [this] { RunCommand(kCmdToggle); });
    }
    // The first signal reports floating and docking, the second a move to another side; both need
    // the same adjustment.
    connect(this, &QDockWidget::topLevelChanged, this, [this] { OnPlaceChanged(); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { OnPlaceChanged(); });
    // Runs after the title bar and buttons exist, so an override can use them; its failure becomes
    // the result of Create.
    if (!OnCreate())
        return false;
    return true;
}

bool CVoBar::OnCreate()
{
    return true;
}

int CVoBar::DockBarNumber() const
{
    if (QDockWidget::isFloating())
        return kDockFloat;
    QMainWindow* frame = Frame();
    if (!frame)
        return kDockFloat;
    // The cast is needed because dockWidgetArea takes a non-const pointer; the bar is not changed.
    switch (frame->dockWidgetArea(const_cast<CVoBar*>(this))) {
    case Qt::TopDockWidgetArea:
        return kDockTop;
    case Qt::LeftDockWidgetArea:
        return kDockLeft;
    case Qt::RightDockWidgetArea:
        return kDockRight;
    case Qt::BottomDockWidgetArea:
        return kDockBottom;
    default:
        return kDockFloat;
    }
}

// Also true for a bar without a frame or in no dock area, since DockBarNumber reports those as
// floating.
bool CVoBar::IsFloating() const
{
    const int n = DockBarNumber();
    return n != kDockTop && n != kDockLeft && n != kDockRight && n != kDockBottom;
}

bool CVoBar::IsHorzDocked() const
{
    const int n = DockBarNumber();
    return n == kDockTop || n == kDockBottom;
}

bool CVoBar::IsVertDocked() const
{
    const int n = DockBarNumber();
    return n == kDockLeft || n == kDockRight;
}

void CVoBar::OnPlaceChanged()
{
    const int n = DockBarNumber();
    // Floating is not recorded, so ToggleDocking can return to the last real side.
    if (n != kDockFloat)
        m_nLastDock = n;
    // Docked at the top or bottom the title runs down the left side, so the bar stays low.
    setFeatures(IsHorzDocked() ? features() | QDockWidget::DockWidgetVerticalTitleBar
                               : features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    if (m_pTitle)
        m_pTitle->updateGeometry();
    // Dragging the frame's splitter never makes the bar thinner than its minimum.
    setMinimumSize(m_szMin);
    PlaceButtons();
    // Gives a floating bar its remembered size, each dimension raised to the minimum: 200 by 20
    // with a minimum of 32 by 32 becomes 200 by 32. The flag keeps resizeEvent from recording this
    // as a new size.
    if (IsFloating() && !m_bApplying) {
        m_bApplying = true;
        resize(std::max(m_szFloat.width(), m_szMin.width()), std::max(m_szFloat.height(), m_szMin.height()));
        m_bApplying = false;
    }
    update();
}

void CVoBar::PlaceButtons()
{
    if (!m_pHide || !m_pToggle || !m_pTitle)
        return;
    // While floating, the title text takes the whole strip and no buttons are shown.
    if (IsFloating()) {
        m_pHide->hide();
        m_pToggle->hide();
        return;
    }
    const QList<QIcon>* icons = m_pIcons;
    if (IsHorzDocked()) {
        // In the vertical strip the buttons are stacked, hide above toggle, with a gap of 2
        // pixels.
        const QRect base(2, 3, 12, 12);
        m_pHide->setGeometry(base);
        m_pToggle->setGeometry(base.translated(0, 14));
        if (icons && icons->size() > 2)
            m_pToggle->SetIcon(icons->at(2));
    } else {
        const int right = m_pTitle->width();
        // In the horizontal strip hide is at the right end and toggle to its left, measured from
        // the current title width.
        const QRect base(right - 31, 3, 12, 12);
        m_pHide->setGeometry(base.translated(14, 0));
        m_pToggle->setGeometry(base);
        if (icons && icons->size() > 1)
            m_pToggle->SetIcon(icons->at(1));
    }
    m_pHide->show();
    m_pToggle->show();
    m_pTitle->update();
}

void CVoBar::ToggleDocking()
{
    if (IsFloating())
        DockOn(m_nLastDock);
    else
        DockOn(kDockFloat);
}

// Any number that is not one of the five places docks the bar on the left.
void CVoBar::DockOn(int dockBarNumber)
{
    QMainWindow* frame = Frame();
    if (!frame)
        return;
    if (dockBarNumber == kDockFloat) {
        setFloating(true);
        // Called directly because setFloating sends no signal when the bar is floating already.
        OnPlaceChanged();
        return;
    }
    Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
    switch (dockBarNumber) {
    case kDockTop:
        area = Qt::TopDockWidgetArea;
        break;
    case kDockRight:
        area = Qt::RightDockWidgetArea;
        break;
    case kDockBottom:
        area = Qt::BottomDockWidgetArea;
        break;
    default:
        break;
    }
    if (QDockWidget::isFloating())
        setFloating(false);
    // Ending the floating state puts the bar back at its earlier place, so it still has to be
    // moved to the requested side.
    frame->addDockWidget(area, this);
    OnPlaceChanged();
    // Must come after docking, since it chooses height or width by the side the bar is on now.
    ApplyThickness();
}

// Sets only the dimension across the dock side: the height at the top or bottom, the width at the
// left or right. A remembered height of 20 with a minimum of 32 asks for 32.
void CVoBar::ApplyThickness()
{
    QMainWindow* frame = Frame();
    if (!frame || IsFloating())
        return;
    m_bApplying = true;
    if (IsHorzDocked())
        frame->resizeDocks({this}, {std::max(m_szHorz.height(), m_szMin.height())}, Qt::Vertical);
    else
        frame->resizeDocks({this}, {std::max(m_szVert.width(), m_szMin.width())}, Qt::Horizontal);
    m_bApplying = false;
}

int CVoBar::DraggedThickness(int current, int moved, int frameExtent, int minimum)
{
    // With current 200, extent 600 and minimum 32, moving 50 gives 250, moving 900 is limited to
    // 800, and moving -190 gives 10, which is raised to 32.
    int thickness = std::min(current + moved, frameExtent + current);
    return std::max(thickness, minimum);
}

void CVoBar::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // Sizes the bar gives itself, or gets while hidden, are not the user's choice and must not
    // replace the remembered ones.
    if (m_bApplying || !isVisible())
        return;
    // Docked, only the thickness is kept, because the frame decides the length along the side.
    if (IsFloating())
        m_szFloat = size();
    else if (IsHorzDocked())
        m_szHorz.setHeight(height());
    else
        m_szVert.setWidth(width());
}

void CVoBar::contextMenuEvent(QContextMenuEvent* event)
{
    // A bar without a menu of its own shows nothing and passes nothing on.
    event->accept();
    if (m_nMenu == 0)
        return;
    const vo::fw::MenuDescription* menu = vo::fw::ResourceTable::Instance().Menu(m_nMenu);
    if (!menu)
        return;
    QPoint at = event->globalPos();
    // A menu opened by key has no useful pointer position, so it appears near the top left corner
    // of the bar.
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = mapToGlobal(QPoint(5, 5));
    // Shows the first popup of the menu description and ignores the rest. The popup is destroyed
    // as soon as PopupMenu returns, so nothing may keep a pointer to it.
    for (const vo::fw::MenuItem& item : *menu) {
        if (item.kind == vo::fw::MenuItem::Kind::Popup) {
            std::unique_ptr<QMenu> popup(vo::fw::MakePopup(item, window()));
            vo::fw::PopupMenu(popup.get(), at, nullptr);
            break;
        }
    }
}
