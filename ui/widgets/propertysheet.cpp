/*
 * Runs several pages in one dialog, as tabs or as wizard steps. A change of page goes through
 * SetActivePage, which asks the shown page to let go, and then ShowPage, which records the new
 * index, switches the container, sets the page up if needed and tells it that it is active.
 * m_bSwitching marks the sheet's own changes to the containers, because QTabWidget reports those
 * with the same signal as a user's click. Pages and wizard mode belong before the first showing,
 * when setVisible picks the first page.
 */
#include "ui/widgets/propertysheet.h"

#include "ui/widgets/vodlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// ---- the page ----------------------------------------------------------------

CVoPropertyPage::CVoPropertyPage(unsigned nTemplate, const QString& caption, QWidget* pParent)
    : QWidget(pParent), m_nTemplate(nTemplate), m_strCaption(caption)
{
}

// The search goes through nested children too, so a control inside a group box is found. If two
// controls share a number, the first one in findChildren order is returned.
QWidget* CVoPropertyPage::GetDlgItem(int nId) const
{
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (CVoDlg::GetControlId(w) == nId)
            return w;
    }
    return nullptr;
}

void CVoPropertyPage::EnsureInitialised()
{
    if (m_bInitDone)
        return;
    // Set before the call, so that an OnInitDialog that leads back here returns at once instead of
    // running again.
    m_bInitDone = true;
    OnInitDialog();
}

bool CVoPropertyPage::OnInitDialog()
{
    return true;
}

bool CVoPropertyPage::OnSetActive()
{
    return true;
}

// Asked both when another page is chosen and when OK closes the sheet; Cancel skips it, so a page
// with unfit values can still be abandoned.
bool CVoPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

bool CVoPropertyPage::UpdateData(bool)
{
    return true;
}

int CVoPropertyPage::OnWizardBack()
{
    return 0;
}

int CVoPropertyPage::OnWizardNext()
{
    return 0;
}

bool CVoPropertyPage::OnWizardFinish()
{
    return true;
}

// ---- the sheet ---------------------------------------------------------------

CVoPropertySheet::CVoPropertySheet(const QString& caption, QWidget* pParent, int nFirstPage)
    : QDialog(pParent), m_nFirst(nFirstPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pStack = new QStackedWidget(this);
    m_pStack->hide();
    layout->addWidget(m_pTabs, 1);
    layout->addWidget(m_pStack, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pBack = new QPushButton(QStringLiteral("< 上一步(&B)"), this);
    m_pNext = new QPushButton(QStringLiteral("下一步(&N) >"), this);
    m_pFinish = new QPushButton(QStringLiteral("完成"), this);
    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    m_pCancel = new QPushButton(QStringLiteral("取消"), this);
    const std::pair<QPushButton*, int> numbered[] = {
        {m_pOk, IdOk}, {m_pCancel, IdCancel}, {m_pBack, IdBack}, {m_pNext, IdNext}, {m_pFinish, IdFinish}};
    for (const auto& [button, id] : numbered) {
        CVoDlg::SetControlId(button, id);
        // With auto-default on, a focused button would take over the Enter key from the one chosen
        // with setDefault.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    for (QPushButton* b : {m_pBack, m_pNext, m_pFinish})
        b->hide();
    m_pOk->setDefault(true);
    layout->addLayout(buttons);

    connect(m_pOk, &QPushButton::clicked, this, &CVoPropertySheet::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CVoPropertySheet::OnCancel);
    connect(m_pBack, &QPushButton::clicked, this, &CVoPropertySheet::OnBack);
    connect(m_pNext, &QPushButton::clicked, this, &CVoPropertySheet::OnNext);
    connect(m_pFinish, &QPushButton::clicked, this, &CVoPropertySheet::OnFinish);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CVoPropertySheet::OnTabChanged);
}

CVoPropertySheet::~CVoPropertySheet() = default;

void CVoPropertySheet::AddPage(CVoPropertyPage* pPage)
{
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    // Adding the first tab makes it current and emits currentChanged. Without the flag
    // OnTabChanged would activate that page now, before the sheet's OnInitDialog has run.
    m_bSwitching = true;
    if (m_bWizard)
        m_pStack->addWidget(pPage);
    else
        m_pTabs->addTab(pPage, pPage->GetCaption().trimmed());
    m_bSwitching = false;
}

void CVoPropertySheet::SetWizardMode()
{
    if (m_bWizard)
        return;
    m_bWizard = true;
    m_bSwitching = true;
    // removeTab does not delete the page widget, so the pages added so far can move on into the
    // stack.
    while (m_pTabs->count() > 0)
        m_pTabs->removeTab(0);
    for (CVoPropertyPage* page : m_pages)
        m_pStack->addWidget(page);
    m_bSwitching = false;
    m_pTabs->hide();
    m_pStack->show();
    m_pOk->hide();
    for (QPushButton* b : {m_pBack, m_pNext})
        b->show();
    m_pOk->setDefault(false);
    m_pNext->setDefault(true);
}

CVoPropertyPage* CVoPropertySheet::GetPage(int nIndex) const
{
    // The range check also covers -1, the value of m_nActive before a page is shown, so
    // GetActivePage returns null then.
    return nIndex >= 0 && nIndex < GetPageCount() ? m_pages[static_cast<std::size_t>(nIndex)] : nullptr;
}

QPushButton* CVoPropertySheet::GetButton(int nId) const
{
    switch (nId) {
    case IdOk:
        return m_pOk;
    case IdCancel:
        return m_pCancel;
    case IdBack:
        return m_pBack;
    case IdNext:
        return m_pNext;
    case IdFinish:
        return m_pFinish;
    default:
        return nullptr;
    }
}

// Both show() and exec() arrive here, which makes it the one place for the first-time set-up.
void CVoPropertySheet::setVisible(bool visible)
{
    if (visible && !m_bInitDone) {
        m_bInitDone = true;
        OnInitDialog();
        // OnInitDialog may already have activated a page, and that choice wins over m_nFirst.
        // Otherwise the index is clamped: 7 with three pages opens page 2. With no pages it
        // becomes 0, for which ShowPage finds nothing and returns.
        if (m_nActive < 0)
            ShowPage(std::clamp(m_nFirst, 0, std::max(GetPageCount() - 1, 0)));
    }
    QDialog::setVisible(visible);
}

bool CVoPropertySheet::OnInitDialog()
{
    return true;
}

void CVoPropertySheet::ShowPage(int nIndex)
{
    CVoPropertyPage* page = GetPage(nIndex);
    if (!page)
        return;
    // Recorded before the page's own methods run, so GetActivePage already names this page inside
    // its OnInitDialog and OnSetActive. Set-up comes first, so OnSetActive can count on it.
    m_nActive = nIndex;
    m_bSwitching = true;
    if (m_bWizard)
        m_pStack->setCurrentWidget(page);
    else
        m_pTabs->setCurrentWidget(page);
    m_bSwitching = false;
    page->EnsureInitialised();
    page->OnSetActive();
}

bool CVoPropertySheet::SetActivePage(int nIndex)
{
    if (!GetPage(nIndex))
        return false;
    if (nIndex == m_nActive)
        return true;
    // A refusal returns before anything has changed, so the current page simply stays active.
    if (CVoPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    ShowPage(nIndex);
    return true;
}

void CVoPropertySheet::OnTabChanged(int nIndex)
{
    if (m_bSwitching || m_bWizard || nIndex == m_nActive)
        return;
    const int previous = m_nActive;
    // The tab widget has already switched when its signal arrives, so a refusal has to be undone:
    // if page 0 refuses a click on tab 2, the index goes back to 0, under the flag so that this
    // does not count as another change.
    if (!SetActivePage(nIndex)) {
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(previous);
        m_bSwitching = false;
    }
}

void CVoPropertySheet::SetWizardButtons(unsigned nFlags)
{
    // For example, PSWIZB_BACK | PSWIZB_FINISH (0x5) enables Back and shows an enabled Finish in
    // place of Next, while PSWIZB_DISABLEDFINISH (0x8) alone shows Finish greyed and disables
    // Back. The default button follows whichever of the two is visible.
    m_pBack->setEnabled(nFlags & PSWIZB_BACK);
    const bool finish = nFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    m_pNext->setVisible(!finish);
    m_pNext->setEnabled(nFlags & PSWIZB_NEXT);
    m_pFinish->setVisible(finish);
    m_pFinish->setEnabled(nFlags & PSWIZB_FINISH);
    m_pNext->setDefault(!finish);
    m_pFinish->setDefault(finish);
}

void CVoPropertySheet::OnOK()
{
    if (CVoPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    // The base class is named explicitly because this class's accept() calls OnOK, and a plain
    // accept() here would recurse without end. OnCancel does the same for reject().
    QDialog::accept();
}

void CVoPropertySheet::OnCancel()
{
    QDialog::reject();
}

void CVoPropertySheet::OnBack()
{
    CVoPropertyPage* page = GetActivePage();
    // The page is asked twice: OnWizardBack decides whether to move at all, then SetActivePage
    // still asks OnKillActive. OnNext works the same way, and at either end of the pages the move
    // is simply left out.
    if (!page || !m_pBack->isEnabled() || page->OnWizardBack() != 0)
        return;
    if (m_nActive > 0)
        SetActivePage(m_nActive - 1);
}

void CVoPropertySheet::OnNext()
{
    CVoPropertyPage* page = GetActivePage();
    if (!page || !m_pNext->isEnabled() || page->OnWizardNext() != 0)
        return;
    if (m_nActive + 1 < GetPageCount())
        SetActivePage(m_nActive + 1);
}

// Closes without calling OnKillActive, so a last page that must check or store its controls has to
// do it in OnWizardFinish.
void CVoPropertySheet::OnFinish()
{
    CVoPropertyPage* page = GetActivePage();
    if (!page || !m_pFinish->isEnabled() || !page->OnWizardFinish())
        return;
    QDialog::accept();
}
