/*
 * Gives the set-up lists their common handling of selection, clipboard and menu, and builds the
 * buttons that drive such a list. Key and mouse releases and select-all end in Changed, which
 * calls m_onChanged if it is set. For a paste, PastedRows gives the texts and PasteSource the
 * database they came from; the writing can run inside Change, which shows a database failure.
 * MakeListButtons works apart from that callback: it listens to the list's Qt signals and asks the
 * list which commands are available.
 */
#include "ledger/widgets/yearfilelist.h"

#include "foundation/otheryearfile.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QWindow>

#include <utility>
#include <vector>

using namespace vo::ui;

CYearFileList::CYearFileList(QWidget* parent) : CVoListCtrl(parent) {}


void CYearFileList::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

QStringList CYearFileList::SelectedTexts() const
{
    QStringList texts;
    for (int i : GetSelectedIndexes())
        texts << GetItemText(i, 0);
    return texts;
}

std::vector<std::string> CYearFileList::PastedRows()
{
    std::vector<std::string> rows;
    QStringList texts;
    bool bCut = false;
    // A missing database counts as an empty clipboard. A caller that stops on an empty result
    // therefore knows m_pDatabase is set, which PasteSource needs because it dereferences it
    // untested.
    if (m_pDatabase == nullptr || GetClipboardRows(texts, bCut) <= 0)
        return rows;
    for (const QString& text : texts)
        rows.push_back(text.toStdString());
    return rows;
}

// The pointer returned is borrowed: it is the list's own database, with opened left as it was, or
// the one opened now owns. In the second case it is valid just as long as the caller keeps opened.
vo::db::Database* CYearFileList::PasteSource(std::unique_ptr<vo::db::Database>& opened, bool allowOwn)
{
    const QString source = GetPasteSource();
    if (IsSameFile(source.toStdString(), m_pDatabase->Path())) {
        if (allowOwn)
            return m_pDatabase;
        VoMessageBox(this, QStringLiteral("不能就地粘贴！"));
        return nullptr;
    }
    opened = OpenPasteSource(this, source);
    return opened.get();
}

// The caller is not told whether the change failed, so whatever depends on success belongs inside
// change. Exceptions other than DbError pass through.
void CYearFileList::Change(const std::function<void()>& change)
{
    try {
        change();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
}

int CYearFileList::OnSelectAll()
{
    const int n = CVoListCtrl::OnSelectAll();
    Changed();
    return n;
}

void CYearFileList::InitPopupMenu(QMenu& menu)
{
    // actions() returns a list of its own, so taking an action out of the menu does not disturb
    // the loop.
    for (QAction* action : menu.actions())
        if (action->data().toInt() == ID_EDIT_CUT)
            menu.removeAction(action);
}

bool CYearFileList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
        return n == 1;
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
        return n >= 1;
    case ID_EDIT_CUT:
        return false;
    // Commands not named above count as enabled whatever is selected; a list that needs a limit on
    // one of them must override this.
    default:
        return true;
    }
}

QString CYearFileList::GetDatabaseName()
{
    return m_pDatabase != nullptr ? QString::fromStdString(m_pDatabase->Path()) : QString();
}

void CYearFileList::keyReleaseEvent(QKeyEvent* event)
{
    CVoListCtrl::keyReleaseEvent(event);
    // Told after the base class has handled the key, so the callback sees the new selection. It is
    // told on every release, changed or not, as with the mouse, so m_onChanged must bear repeated
    // calls.
    Changed();
}

void CYearFileList::mouseReleaseEvent(QMouseEvent* event)
{
    CVoListCtrl::mouseReleaseEvent(event);
    Changed();
}

QAction* CYearFileList::ExecPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    // The list's menu has no parent widget: without a window to belong to,
    // a window system may place it as a window of its own instead of at the
    // pointer.
    QWindow* own = window()->windowHandle();
    if (own && !menu.isVisible()) {
        // windowHandle() is null until the native window exists, and winId() forces it into being.
        // The parent is set before the base class pops the menu up.
        menu.winId();
        if (QWindow* popup = menu.windowHandle())
            popup->setTransientParent(own);
    }
    return CVoListCtrl::ExecPopupMenu(menu, globalPos);
}

QHBoxLayout* MakeListButtons(CVoDlg* dialog, CVoListCtrl& list, std::initializer_list<CListButton> buttons,
                             std::function<void()>* update)
{
    // Shared because the refresh function outlives this call: its copies in the connections and in
    // *update all use the same buttons. The buttons themselves belong to the dialog.
    auto made = std::make_shared<std::vector<std::pair<QPushButton*, int>>>();
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const CListButton& b : buttons) {
        QPushButton* button = MakeDlgButton(dialog, b.text, b.id);
        made->emplace_back(button, b.command);
        row->addWidget(button);
    }
    // A list being destroyed still signals from its model; by then it is no
    // list any more, and its commands are not asked.
    QObject* const object = &list;
    const auto alive = [object] { return qobject_cast<CVoListCtrl*>(object); };
    const std::function<void()> refresh = [made, alive] {
        CVoListCtrl* target = alive();
        if (!target)
            return;
        for (const auto& [button, command] : *made)
            button->setEnabled(target->IsCommandAvailable(command));
    };
    for (const auto& [button, command] : *made) {
        // Availability is asked again at the click, since it may have changed without a signal
        // since the last refresh. The refresh afterwards covers a command that changes it without
        // touching rows or selection.
        QObject::connect(button, &QPushButton::clicked, &list, [alive, command, refresh] {
            CVoListCtrl* target = alive();
            if (!target)
                return;
            if (target->IsCommandAvailable(command))
                target->OnCommand(command);
            target->setFocus();
            refresh();
        });
    }
    // The list is also the context object of these connections, so Qt drops them when it is
    // destroyed.
    QObject::connect(&list, &QTreeWidget::itemSelectionChanged, &list, refresh);
    QAbstractItemModel* model = list.model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &list, refresh);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &list, refresh);
    QObject::connect(model, &QAbstractItemModel::modelReset, &list, refresh);
    // No signal has come yet, so the buttons get their first state here.
    refresh();
    // The copy handed out is not tied to the list by a connection and holds a plain pointer to it,
    // so it must not be called once the list is gone.
    if (update)
        *update = refresh;
    return row;
}
