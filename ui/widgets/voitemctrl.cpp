/*
 * Gives list controls their row commands, context menu and clipboard exchange, and paints figures
 * so that a narrow column never cuts off digits. MakeContextMenu comes first: it stores the list
 * number and database name that the clipboard calls use, and builds the menu that RunContextMenu
 * shows. Keys and menu choices end in OnCommand, which RunRowCommand spreads over the virtual
 * On... handlers. IsCommandAvailable decides for both ways whether a command may run.
 */
#include "ui/widgets/voitemctrl.h"

#include "foundation/clipboard.h"
#include "platform/fw/celltext.h"
#include "ui/commands.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

using namespace vo::ui;

namespace {

// A figure in a column too narrow for it is shown as the grids show it
// (celltext.h): whole in a smaller font, else "#" across the column, never
// its first digits and "…".
class FigureItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the painted text: a column fitted to its contents still measures
    // the figure itself.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Works on a copy, so the shortened text or smaller font reaches the drawing and not the
        // caller's option.
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QWidget* widget = shown.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        if (shown.features.testFlag(QStyleOptionViewItem::HasDisplay) && vo::fw::IsFigureText(shown.text))
            FitFigure(shown, *style);
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
    }

private:
    static void FitFigure(QStyleOptionViewItem& option, const QStyle& style)
    {
        // The style draws the text this far inside its rectangle.
        const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        // The margin comes off both sides: a text rectangle 60 wide with a margin of 3 leaves 54.
        const int room =
            style.subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() - 2 * margin;
        const QFont font = option.font;
        auto sized = [&font](int height) {
            QFont f = font;
            // QFont does not accept a pixel size of zero or less.
            f.setPixelSize(std::max(1, height));
            return f;
        };
        // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize would
        // return -1.
        const int height = QFontInfo(font).pixelSize();
        const vo::fw::FittedCellText fitted = vo::fw::FitCellText(
            option.text, height, {0, room, vo::fw::CellAlign::Left, 0, room},
            [&sized](const QString& text, int h) {
                // Rounded up, so a text 54.2 wide counts as 55 and is not taken to fit into 54.
                return static_cast<int>(std::ceil(QFontMetricsF(sized(h)).horizontalAdvance(text)));
            });
        option.text = fitted.text;
        if (fitted.height != height) {
            option.font = sized(fitted.height);
            // The metrics do not follow the font by themselves and would still describe the larger
            // one.
            option.fontMetrics = QFontMetrics(option.font);
        }
    }
};

} // namespace

CVoItemCtrl::CVoItemCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // A view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new FigureItemDelegate(this));
}

CVoItemCtrl::~CVoItemCtrl() = default;

void CVoItemCtrl::MakeContextMenu(const QString& title, std::span<const MenuEntry> entries)
{
    // These virtual calls reach a derived list's overrides only once its own constructor has
    // begun, so the base constructor is too early for them. Calling again replaces the menu and
    // reads both values afresh.
    m_nListNumber = GetListNumber();
    m_strDatabase = GetDatabaseName();
    m_pMenu = std::make_unique<QMenu>(title);
    AddMenuEntries(*m_pMenu, entries);
    InitPopupMenu(*m_pMenu);
}

bool CVoItemCtrl::OnCommand(int nId)
{
    return RunRowCommand(nId);
}

bool CVoItemCtrl::IsCommandAvailable(int nId)
{
    // The built-in condition is tested first; an override of IsCommandEnabled can narrow it but
    // not lift it.
    return IsRowCommandReady(nId) && IsCommandEnabled(nId);
}

bool CVoItemCtrl::IsRowCommandReady(int nId)
{
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
        return HasSelection();
    case ID_EDIT_PASTE: {
        std::string text;
        // The text itself is dropped; only whether the call succeeds for this list's number
        // matters.
        return ::GetClipboardText(text, m_nListNumber);
    }
    default:
        return true;
    }
}

bool CVoItemCtrl::RunRowCommand(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
        OnNew();
        break;
    case ID_LIST_OPEN:
        OnOpen();
        break;
    case ID_LIST_MODIFY:
        OnModify();
        break;
    case ID_LIST_DELETE:
        OnDelete();
        break;
    case ID_EDIT_CUT:
        OnCut();
        break;
    case ID_EDIT_COPY:
        OnCopy();
        break;
    case ID_EDIT_PASTE:
        OnPaste();
        break;
    default:
        // False marks a number that is no row command, so an override of OnCommand can go on to
        // its own.
        return false;
    }
    return true;
}

void CVoItemCtrl::SendIfAvailable(int nId)
{
    if (IsCommandAvailable(nId))
        OnCommand(nId);
}

bool CVoItemCtrl::SendEditKey(int key, bool bCtrl, bool bShift)
{
    if (key == Qt::Key_Delete) {
        SendIfAvailable(bShift ? ID_EDIT_CUT : ID_LIST_DELETE);
        // True even when the command was unavailable and nothing ran: the key still counts as
        // used.
        return true;
    }
    if (key == Qt::Key_Home) {
        if (bShift)
            SendIfAvailable(ID_EDIT_PASTE);
        else if (bCtrl)
            SendIfAvailable(ID_EDIT_COPY);
        return true;
    }
    return false;
}

void CVoItemCtrl::RunContextMenu(const QPoint& globalPos)
{
    // Done before each showing, because the selection and the clipboard change between them.
    // m_pMenu must exist by now.
    EnableMenuCommands(*m_pMenu, [this](int nId) { return IsCommandAvailable(nId); });
    if (const int nId = ChosenCommand(ExecPopupMenu(*m_pMenu, globalPos)))
        OnCommand(nId);
}

void CVoItemCtrl::PutRows(bool bCut, const QStringList& rows)
{
    PutClipboardRows(bCut, m_strDatabase, rows, m_nListNumber);
}

bool CVoItemCtrl::TakeRows(QStringList& rows, bool& bCut)
{
    return TakeClipboardRows(m_nListNumber, rows, bCut, m_strPasteSource);
}

void CVoItemCtrl::InitPopupMenu(QMenu&) {}

bool CVoItemCtrl::IsCommandEnabled(int)
{
    return true;
}

int CVoItemCtrl::GetListNumber()
{
    // The number accompanies rows to the clipboard, back from it, and into the paste check, so it
    // must be the same for all three; that is why it is stored once.
    return 0x200;
}

QString CVoItemCtrl::GetDatabaseName()
{
    return {};
}

// For handlers left empty, RunRowCommand still returns true: the command counts as handled though
// nothing happens.
void CVoItemCtrl::OnNew() {}

void CVoItemCtrl::OnOpen() {}

void CVoItemCtrl::OnModify() {}

void CVoItemCtrl::OnDelete() {}

void CVoItemCtrl::OnCut()
{
    CutCopy(true);
}

void CVoItemCtrl::OnCopy()
{
    CutCopy(false);
}

void CVoItemCtrl::OnPaste() {}

QAction* CVoItemCtrl::ExecPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    // Gives null when the user closes the menu without choosing.
    return menu.exec(globalPos);
}
