#include "ui/widgets/dialogfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace vo::ui {
namespace {

// True when the caption holds "&X" (an ampersand before a character that is not one).
bool HasMnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return true;
        ++i;
    }
    return false;
}

QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// A field a caption can name: it takes the focus by Tab and is neither a
// caption nor a push button (a button is pressed by its own letter).
bool TakesFocus(const QWidget* w)
{
    return !w->isHidden() && (w->focusPolicy() & Qt::TabFocus) && qobject_cast<const QLabel*>(w) == nullptr &&
           qobject_cast<const QPushButton*>(w) == nullptr;
}

QWidget* FirstFocusable(QWidget* w)
{
    if (w->isHidden() || qobject_cast<QLabel*>(w) != nullptr)
        return nullptr;
    if (TakesFocus(w))
        return w;
    const auto inner = w->findChildren<QWidget*>();
    for (QWidget* c : inner) {
        if (TakesFocus(c) && c->isVisibleTo(w))
            return c;
    }
    return nullptr;
}

QWidget* FirstFocusable(QLayoutItem* item);

QWidget* FirstFocusableIn(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* w = FirstFocusable(layout->itemAt(i)))
            return w;
    }
    return nullptr;
}

QWidget* FirstFocusable(QLayoutItem* item)
{
    if (QWidget* w = item->widget())
        return FirstFocusable(w);
    if (QLayout* l = item->layout())
        return FirstFocusableIn(l);
    return nullptr;
}

// The index of the item holding the object (a widget or a layout) directly in the layout; -1 when none.
int IndexIn(QLayout* layout, const QObject* object)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == object || item->layout() == object)
            return i;
    }
    return -1;
}

// The layout holding the object as a direct item, searched from the top layout down.
QLayout* HoldingLayout(QLayout* top, const QObject* object)
{
    if (top == nullptr)
        return nullptr;
    if (IndexIn(top, object) >= 0)
        return top;
    for (int i = 0; i < top->count(); ++i) {
        if (QLayout* inner = top->itemAt(i)->layout()) {
            if (QLayout* found = HoldingLayout(inner, object))
                return found;
        }
    }
    return nullptr;
}

// The items after the one at index, in reading order: a grid's same row to
// the right first, then the rows below; a box's following items.
std::vector<QLayoutItem*> ItemsAfter(QLayout* layout, int index)
{
    std::vector<QLayoutItem*> after;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rowSpan = 0, colSpan = 0;
        grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
        struct Cell {
            int row;
            int col;
            QLayoutItem* item;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            if ((r == row && c > col) || r > row)
                cells.push_back({r == row ? -1 : r, c, grid->itemAt(i)});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        for (const Cell& cell : cells)
            after.push_back(cell.item);
        return after;
    }
    for (int i = index + 1; i < layout->count(); ++i)
        after.push_back(layout->itemAt(i));
    return after;
}

QWidget* BuddyByLayout(const QLabel* pLabel)
{
    const QObject* current = pLabel;
    QWidget* container = pLabel->parentWidget();
    while (container != nullptr) {
        QLayout* holder = HoldingLayout(container->layout(), current);
        while (holder != nullptr) {
            for (QLayoutItem* item : ItemsAfter(holder, IndexIn(holder, current))) {
                if (auto* other = qobject_cast<QLabel*>(item->widget()); other && HasMnemonic(other->text()))
                    return nullptr; // the next caption's control is not this one's
                if (QWidget* w = FirstFocusable(item))
                    return w;
            }
            current = holder;
            holder = qobject_cast<QLayout*>(holder->parent());
        }
        // The rest of this container's layout names nothing: carry on after the container.
        if (container->isWindow())
            break;
        current = container;
        container = container->parentWidget();
    }
    return nullptr;
}

QWidget* BuddyByCreation(const QLabel* pLabel)
{
    const auto all = pLabel->window()->findChildren<QWidget*>();
    const auto at = std::find(all.begin(), all.end(), pLabel);
    if (at == all.end())
        return nullptr;
    for (auto it = at + 1; it != all.end(); ++it) {
        if (qobject_cast<QLabel*>(*it) != nullptr && HasMnemonic(static_cast<QLabel*>(*it)->text()))
            return nullptr; // the next caption's control is not this one's
        if (TakesFocus(*it))
            return *it;
    }
    return nullptr;
}

class CDialogFitter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        if (auto* pLabel = qobject_cast<QLabel*>(watched)) {
            BindMnemonicLabel(pLabel);
        } else if (auto* pWidget = static_cast<QWidget*>(watched);
                   pWidget->isWindow() && qobject_cast<QDialog*>(pWidget) != nullptr) {
            FitDialogWindow(pWidget);
        }
        return false;
    }
};

} // namespace

QWidget* MnemonicBuddy(const QLabel* pLabel)
{
    if (pLabel == nullptr)
        return nullptr;
    if (pLabel->parentWidget() != nullptr && HoldingLayout(pLabel->parentWidget()->layout(), pLabel) != nullptr)
        return BuddyByLayout(pLabel);
    return BuddyByCreation(pLabel);
}

void BindMnemonicLabel(QLabel* pLabel)
{
    if (pLabel == nullptr || pLabel->buddy() != nullptr || pLabel->textFormat() == Qt::RichText ||
        !HasMnemonic(pLabel->text()))
        return;
    if (QWidget* pBuddy = MnemonicBuddy(pLabel))
        pLabel->setBuddy(pBuddy);
    else
        pLabel->setText(WithoutMnemonic(pLabel->text()));
}

int TitleFrameWidth(const QWidget* pWindow)
{
    QString title = pWindow->windowTitle();
    title.remove(QStringLiteral("[*]"));
    if (title.isEmpty())
        return 0;
    // Window managers draw titles in a bold font of their own, as a rule
    // larger than the program's: room is kept for one of 11 points at least.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0 && font.pointSizeF() < 11)
        font.setPointSizeF(11);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    const int bar = std::max(pWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pWindow), 24);
    // The icon on the left and the close, minimise and maximise buttons on the right.
    return text + 4 * bar + 32;
}

namespace {

QMargins FrameOf(const QWidget* pWindow)
{
    const QRect frame = pWindow->frameGeometry();
    const QRect inner = pWindow->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool HasFrame(const QWidget* pWindow)
{
    return pWindow->frameGeometry().size() != pWindow->size();
}

// The frame around a window: its own once it has one, else (not shown yet)
// the one the reference window has; none when neither has one.
QMargins ExpectedFrame(const QWidget* pWindow, const QWidget* pReference)
{
    if (HasFrame(pWindow))
        return FrameOf(pWindow);
    if (pReference != nullptr && HasFrame(pReference))
        return FrameOf(pReference);
    return {};
}

// The frame a remembered place is reckoned by: the reference window's alone.
QMargins ReferenceFrame(const QWidget* pReference)
{
    return pReference != nullptr && HasFrame(pReference) ? FrameOf(pReference) : QMargins();
}

} // namespace

void MoveFrameTo(QWidget* pWindow, const QPoint& frameTopLeft, const QWidget* pReference)
{
    const QMargins frame = ExpectedFrame(pWindow, pReference);
    pWindow->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), pWindow->size()));
}

QPoint RememberedPlace(const QWidget* pWindow, const QWidget* pReference)
{
    const QMargins frame = ReferenceFrame(pReference);
    return pWindow->geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void MoveToRememberedPlace(QWidget* pWindow, const QPoint& place, const QWidget* pReference)
{
    const QMargins frame = ReferenceFrame(pReference);
    pWindow->setGeometry(QRect(place + QPoint(frame.left(), frame.top()), pWindow->size()));
}

void FitDialogWindow(QWidget* pWindow)
{
    if (pWindow == nullptr || !pWindow->isWindow())
        return;
    // A window without a title bar has no title to fit.
    const Qt::WindowType kind = pWindow->windowType();
    if ((pWindow->windowFlags() & Qt::FramelessWindowHint) || kind == Qt::Popup || kind == Qt::ToolTip ||
        kind == Qt::SplashScreen)
        return;
    QWidget* pParent = pWindow->parentWidget() ? pWindow->parentWidget()->window() : nullptr;
    if (pParent != nullptr && (pParent == pWindow || !pParent->isVisible()))
        pParent = nullptr;
    const QScreen* pScreen = pWindow->screen() ? pWindow->screen() : QGuiApplication::primaryScreen();
    const QRect room = pScreen ? pScreen->availableGeometry() : QRect();
    QMargins frame = ExpectedFrame(pWindow, pParent);
    if (frame.isNull())
        frame = QMargins(8, 8, 8, 8); // room kept for a frame not known yet
    const int border = frame.left() + frame.right();
    int need = TitleFrameWidth(pWindow) - border;
    if (room.isValid())
        need = std::min(need, room.width() - border);
    if (pWindow->width() < need && pWindow->maximumWidth() >= need) {
        pWindow->setMinimumWidth(std::max(pWindow->minimumWidth(), need));
        pWindow->resize(need, pWindow->height());
    }
    // Whole over its parent window where it fits there, else centred over
    // it; whole on the screen in any case.
    const QRect outer = pWindow->geometry().marginsAdded(frame);
    QRect area = room;
    QPoint to = outer.topLeft();
    if (pParent != nullptr) {
        const QRect over = room.isValid() ? pParent->frameGeometry() & room : pParent->frameGeometry();
        if (outer.width() <= over.width() && outer.height() <= over.height())
            area = over;
        else
            to = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    if (!area.isValid())
        return;
    to.setX(std::clamp(to.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    to.setY(std::clamp(to.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (to == outer.topLeft())
        return;
    // A dialog the toolkit placed (centred over its parent) is placed by it again next time.
    const bool placed = pWindow->testAttribute(Qt::WA_Moved);
    pWindow->setGeometry(pWindow->geometry().translated(to - outer.topLeft()));
    if (!placed)
        pWindow->setAttribute(Qt::WA_Moved, false);
}

void InstallDialogFitter()
{
    static QPointer<CDialogFitter> fitter;
    QCoreApplication* app = QCoreApplication::instance();
    if (fitter || app == nullptr || !app->inherits("QApplication"))
        return;
    fitter = new CDialogFitter(app);
    app->installEventFilter(fitter);
}

} // namespace vo::ui
