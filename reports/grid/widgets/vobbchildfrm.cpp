/*
 * Builds the window around the grid: a vertical splitter holds two horizontal ones, which gives
 * four places for panes attached to the same document. CreateView stores the creation context and
 * builds the splitters before it makes the first pane. Split later fills the other places through
 * MakePane, so it relies on both being there. The format bar's buttons carry command ids, while
 * its boxes are created empty here and handed out through accessors.
 */
#include "reports/grid/widgets/vobbchildfrm.h"

#include "platform/fw/document.h"
#include "platform/fw/widgets/menus.h"
#include "reports/grid/bbcommands.h"
#include "reports/grid/widgets/vobbview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QSplitter>

namespace {

// The box becomes a child of the bar but gets no place on it. The caller does that with addWidget,
// so the order of those calls sets the order on the bar.
QComboBox* MakeBox(QToolBar* bar, int width, bool editable, const QString& name)
{
    auto* box = new QComboBox(bar);
    box->setObjectName(name);
    box->setEditable(editable);
    // Text typed into an editable box must not become a new entry of its list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(width);
    box->setMaxVisibleItems(12);
    box->setFocusPolicy(Qt::StrongFocus);
    // The boxes' font: 宋体 of 12 pixels, or the substitute the system has for it.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    box->setFont(font);
    return box;
}

void AddButtons(QToolBar* bar, std::initializer_list<std::pair<int, const char*>> buttons)
{
    for (const auto& [id, text] : buttons) {
        QAction* action = vo::fw::MakeCommandAction(id, QString::fromUtf8(text), bar);
        action->setToolTip(vo::fw::MenuText(QString::fromUtf8(text)));
        bar->addAction(action);
    }
}

} // namespace

CBbFormatBar::CBbFormatBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("formatBar"));
    setWindowTitle(QStringLiteral("对话栏"));
    m_pFont = MakeBox(this, 110, true, QStringLiteral("fontBox"));
    addWidget(m_pFont);
    addSeparator();
    m_pSize = MakeBox(this, 47, true, QStringLiteral("sizeBox"));
    addWidget(m_pSize);
    addSeparator();
    AddButtons(this, {{bbcmd::kBold, "粗体"}, {bbcmd::kItalic, "斜体"}, {bbcmd::kUnderline, "下划线"}});
    addSeparator();
    AddButtons(this, {{bbcmd::kAlignLeft, "左对齐"},
                      {bbcmd::kAlignCentre, "居中"},
                      {bbcmd::kAlignRight, "右对齐"},
                      {bbcmd::kAlignDistributed, "分散对齐"}});
    addSeparator();
    AddButtons(this, {{bbcmd::kSpanLeft, "跨栏左对齐"},
                      {bbcmd::kSpanCentre, "跨栏居中"},
                      {bbcmd::kSpanRight, "跨栏右对齐"},
                      {bbcmd::kSpanDistributed, "跨栏分散对齐"}});
    addSeparator();
    AddButtons(this, {{bbcmd::kTopAcrossRows, "顶端对齐"},
                      {bbcmd::kVerticalCentre, "垂直居中"},
                      {bbcmd::kBottomAcrossRows, "底端对齐"},
                      {bbcmd::kCentreAcrossRows, "跨行居中"}});
    addSeparator();
    AddButtons(this, {{bbcmd::kLineFirst, "框粗网细"}, {bbcmd::kLineFirst + 1, "框粗网无"},
                      {bbcmd::kLineFirst + 2, "框网皆细"}});
    addSeparator();
    m_pZoom = MakeBox(this, 55, false, QStringLiteral("zoomBox"));
    addWidget(m_pZoom);
}

CVobbChildFrm::CVobbChildFrm()
{
    // isVisibleTo(this) asks whether the bar would show along with the frame, so toggle and check
    // mark stay right while the frame itself is hidden.
    AddCommand(CBbFormatBar::kId, [this] {
        if (m_pFormatBar)
            m_pFormatBar->setVisible(!m_pFormatBar->isVisibleTo(this));
    });
    AddUpdate(CBbFormatBar::kId, [this](vo::fw::CommandState& state) {
        state.Enable(m_pFormatBar != nullptr);
        state.SetCheck(m_pFormatBar && m_pFormatBar->isVisibleTo(this) ? 1 : 0);
    });
    AddCommand(kCmdSplit, [this] {
        // Panes() counts shown panes, so two or more collapse to 1 x 1 and a single one opens to 2
        // x 2.
        const bool split = Panes().size() > 1;
        Split(split ? 1 : 2, split ? 1 : 2);
    });
}

bool CVobbChildFrm::OnCreate()
{
    if (!CVoChildFrm::OnCreate())
        return false;
    // Pane 1 separates; pane 2 shows the current cell.
    AddStatusPane(QString());
    AddStatusPane(QString(), 120);
    m_pFormatBar = new CBbFormatBar(this);
    // The format bar takes a line of its own below the tool bar.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_pFormatBar);
    return true;
}

vo::fw::View* CVobbChildFrm::CreateView(const vo::fw::CreateContext& context)
{
    // Kept because Split may call for more panes long after creation, and MakePane needs the
    // factory and the document again.
    m_context = context;
    m_pRows = new QSplitter(Qt::Vertical, this);
    m_pRows->setObjectName(QStringLiteral("reportPanes"));
    m_pRows->setChildrenCollapsible(true);
    for (QSplitter*& columns : m_pColumns) {
        columns = new QSplitter(Qt::Horizontal, m_pRows);
        columns->setChildrenCollapsible(true);
        m_pRows->addWidget(columns);
    }
    // The second row has no pane yet and would take space as an empty strip.
    m_pColumns[1]->hide();
    setCentralWidget(m_pRows);
    return MakePane(0, 0);
}

CVobbView* CVobbChildFrm::MakePane(int row, int column)
{
    // A place is filled once; splitting again gets the same view back.
    if (m_panes[row][column])
        return m_panes[row][column];
    if (!m_context.makeView)
        return nullptr;
    auto* view = dynamic_cast<CVobbView*>(m_context.makeView());
    if (!view)
        return nullptr;
    // A view that refuses creation has not been handed to a splitter yet, so it is deleted here.
    if (!view->PreCreateWindow()) {
        delete view;
        return nullptr;
    }
    m_pColumns[row]->insertWidget(column, view);
    m_panes[row][column] = view;
    // The place decides which headers the pane shows: row headers in column 0, column headers in
    // row 0.
    view->SetPanePlace(row, column);
    if (m_context.document)
        m_context.document->AddView(view);
    return view;
}

void CVobbChildFrm::Split(int rows, int columns)
{
    rows = std::clamp(rows, 1, 2);
    columns = std::clamp(columns, 1, 2);
    CVobbView* first = m_panes[0][0];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const bool shown = r < rows && c < columns;
            CVobbView* pane = shown ? MakePane(r, c) : m_panes[r][c];
            if (!pane)
                continue;
            // Read before setVisible, which changes the hidden state. The first pane is left out
            // and keeps its scroll position.
            const bool fresh = shown && pane->isHidden() && pane != first;
            pane->setVisible(shown);
            if (fresh) {
                // A new pane starts where its row and column neighbours stand.
                pane->OnInitialUpdate();
                // Must follow OnInitialUpdate, which puts the pane back to column 0 and row 0.
                pane->ShareFirstCell(first ? first->FirstColumn() : 0, first ? first->FirstRow() : 0);
            }
        }
    m_pColumns[1]->setVisible(rows > 1);
    if (rows > 1)
        m_pRows->setSizes({m_pRows->height() / 2, m_pRows->height() / 2});
    for (QSplitter* s : m_pColumns)
        if (columns > 1)
            s->setSizes({s->width() / 2, s->width() / 2});
    if (first)
        first->RedrawAllPanes(true);
}

std::vector<CVobbView*> CVobbChildFrm::Panes() const
{
    std::vector<CVobbView*> out;
    for (const auto& row : m_panes)
        for (CVobbView* pane : row)
            if (pane && !pane->isHidden())
                out.push_back(pane);
    return out;
}

bool CVobbChildFrm::PanePlace(const CVobbView* view, int& row, int& column) const
{
    // On false, row and column keep the values the caller gave them.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (m_panes[r][c] == view) {
                row = r;
                column = c;
                return true;
            }
    return false;
}
