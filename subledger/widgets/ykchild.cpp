/*
 * Extends the base window's two creation steps. The sheet window puts its settings popup into the
 * menu bar before the base class builds its own menus; the voucher window adds a combo to the
 * status bar and stacks two views in one splitter. Both views are attached to the same document,
 * and through the active document the combo's handler finds the form that takes the chosen digit.
 * A creation step that fails returns false or null.
 */
#include "subledger/widgets/ykchild.h"

#include "platform/fw/document.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/menus.h"
#include "platform/fw/widgets/view.h"
#include "subledger/widgets/ykkjview.h"
#include "subledger/widgets/ykview.h"
#include "subledger/ykmodule.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

namespace {

const QString kSettingsTitle = QStringLiteral("设置(&S)");

// Looks only at the menu's own entries, passing over separators and submenus. The 0 for a menu
// without a command keeps it from being taken for the main window's popup.
int FirstCommandOf(const QMenu* menu)
{
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && !action->menu())
            return vo::fw::CommandIdOf(action);
    return 0;
}

} // namespace

// ---- the module's sheet window -------------------------------------------------

void CYkChild::BuildMenu(QMenuBar* bar)
{
    const vo::fw::MenuDescription* settings = vo::fw::ResourceTable::Instance().Menu(yk::kSettingsMenu);
    const QList<QAction*> actions = bar->actions();
    const bool mainMenus = actions.size() > 1 && actions[1]->menu() &&
                           FirstCommandOf(actions[1]->menu()) == CFormChildFrm::kCmdReLogin;
    bool shown = false;
    for (const QAction* action : actions)
        shown = shown || (action->menu() && action->text() == kSettingsTitle);
    if (settings && !mainMenus && !shown) {
        const vo::fw::MenuItem* popup = nullptr;
        for (const vo::fw::MenuItem& item : *settings)
            if (item.kind == vo::fw::MenuItem::Kind::Popup && !popup)
                popup = &item;
        if (popup) {
            vo::fw::MenuItem titled = *popup;
            titled.text = kSettingsTitle;
            QMenu* menu = vo::fw::MakePopup(titled, bar);
            QAction* at = actions.size() > 1 ? actions[1] : nullptr;
            bar->insertAction(at, menu->menuAction());
            // The popup takes over place 1: it is inserted before the action there, which is then
            // removed, and deleted only if the bar is its parent. With fewer than two actions at
            // is null and insertAction appends.
            if (at) {
                bar->removeAction(at);
                if (at->parent() == bar)
                    delete at;
            }
        }
    }
    CFormChildFrm::BuildMenu(bar);
}

// ---- the voucher window ------------------------------------------------------------

bool CYkpzChild::OnCreate()
{
    if (!CYkChild::OnCreate())
        return false;
    m_pMarkCombo = new QComboBox(this);
    m_pMarkCombo->setObjectName(QStringLiteral("combo1100"));
    m_pMarkCombo->setFixedWidth(50);
    for (int digit = 0; digit <= 9; ++digit)
        m_pMarkCombo->addItem(QString::number(digit));
    statusBar()->addPermanentWidget(m_pMarkCombo);
    // activated fires only on a choice by the user, so setting the combo from code does not come
    // back here. The first CYkView found takes the digit; without an active document nothing
    // happens.
    connect(m_pMarkCombo, qOverload<int>(&QComboBox::activated), this, [this](int) {
        for (vo::fw::View* view : ActiveDocument() ? ActiveDocument()->Views() : std::vector<vo::fw::View*>{})
            if (auto* form = dynamic_cast<CYkView*>(view)) {
                form->TakeMarkDigit();
                return;
            }
    });
    return true;
}

vo::fw::View* CYkpzChild::CreateView(const vo::fw::CreateContext& context)
{
    vo::fw::View* form = context.makeView ? context.makeView() : nullptr;
    // Until the splitter takes the views over, each early return must delete what has been made so
    // far; deleting a null form does nothing.
    if (!form || !form->PreCreateWindow()) {
        delete form;
        return nullptr;
    }
    auto* lines = new CYkKjView;
    if (!lines->PreCreateWindow()) {
        delete lines;
        delete form;
        return nullptr;
    }
    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pSplitter->addWidget(form);
    m_pSplitter->addWidget(lines);
    m_pSplitter->setSizes({250, 300});
    setCentralWidget(m_pSplitter);
    if (context.document) {
        context.document->AddView(form);
        context.document->AddView(lines);
    }
    // The form stands for the pair; the grid is reached through the splitter or the document.
    return form;
}
