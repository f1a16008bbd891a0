/*
 * Looks for account-set folders, lists them with the years of the selected one, and builds the
 * path of a year file from the two choices. Search works on the calling thread and calls Tick for
 * each folder reported, which moves the picture and lets the window repaint while SetBusy holds
 * the buttons off. m_strLocation is shared by all steps: it carries the typed text, the folder
 * being searched and the folder of the selected set, and UpdateData moves it to and from the edit.
 */
#include "admin/widgets/setsearchdlg.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/setsearch.h"
#include "admin/yearfile.h"
#include "ui/widgets/folderdlg.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {

// The three frames of the busy picture: a ring with one quarter lit.
QPixmap Frame(int n)
{
    QPixmap pm(47, 47);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::gray, 5));
    p.drawEllipse(6, 6, 35, 35);
    p.setPen(QPen(QColor(0, 90, 170), 5));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The lit
    // quarter starts at 90 degrees for n = 0, at -30 for n = 1 and at -150 for n = 2, so it turns
    // clockwise by a third each time.
    p.drawArc(6, 6, 35, 35, (90 - n * 120) * 16, 90 * 16);
    return pm;
}

} // namespace

CAccountSetSearchDlg::CAccountSetSearchDlg(CRootApp& app, QWidget* pParent) : CVoDlg(808, pParent), m_app(app)
{
    setWindowTitle(QStringLiteral("搜索账套"));
    m_pLocation = new CMaskEdit(this);
    // The slash separates folders here, so it may be typed.
    m_pLocation->SetMask(QStringLiteral("STRING NOT *?\"><|"), 0, 0);
    m_pLocation->LimitText(260);
    SetControlId(m_pLocation, 1105);
    m_pBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    SetControlId(m_pBrowse, 1048);
    m_pSearch = new QPushButton(QStringLiteral("搜索"), this);
    SetControlId(m_pSearch, 1160);
    m_pSets = new QListWidget(this);
    SetControlId(m_pSets, 1159);
    m_pYears = new QListWidget(this);
    m_pYears->setSortingEnabled(true);
    SetControlId(m_pYears, 1162);
    m_pAnimation = new QLabel(this);
    m_pAnimation->setFixedSize(47, 47);
    m_pOpen = new QPushButton(QStringLiteral("打开"), this);
    SetControlId(m_pOpen, 1009);
    m_pOpen->setDefault(true);
    connect(m_pOpen, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    m_pCancel = new QPushButton(QStringLiteral("取消"), this);
    BindCancel(m_pCancel);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(5000);

    auto* pLayout = new QGridLayout(this);
    auto* pLabel = new QLabel(QStringLiteral("&N.搜索位置："), this);
    pLabel->setBuddy(m_pLocation);
    SetControlId(pLabel, 1161);
    pLayout->addWidget(pLabel, 0, 0);
    pLayout->addWidget(m_pLocation, 0, 1, 1, 2);
    pLayout->addWidget(m_pBrowse, 0, 3);
    pLayout->addWidget(m_pSets, 1, 0, 2, 3);
    pLayout->addWidget(m_pYears, 1, 3);
    pLayout->addWidget(m_pAnimation, 2, 3, Qt::AlignLeft | Qt::AlignTop);
    pLayout->addWidget(m_pSearch, 3, 1);
    pLayout->addWidget(m_pOpen, 3, 2);
    pLayout->addWidget(m_pCancel, 3, 3);

    connect(m_pSearch, &QPushButton::clicked, this, &CAccountSetSearchDlg::Search);
    connect(m_pBrowse, &QPushButton::clicked, this, &CAccountSetSearchDlg::OnBrowse);
    connect(m_pSets, &QListWidget::currentRowChanged, this, &CAccountSetSearchDlg::OnSetSelected);
    connect(m_pYears, &QListWidget::itemDoubleClicked, this, &CVoDlg::OnConfirmButton);
    connect(m_pTimer, &QTimer::timeout, this, &CAccountSetSearchDlg::Tick);
}

bool CAccountSetSearchDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pOpen->setEnabled(true);
    UpdateData(false);
    return true;
}

bool CAccountSetSearchDlg::UpdateData(bool bSaveAndValidate)
{
    // True reads the edit into m_strLocation, false shows m_strLocation. The edit is written only
    // when the text differs, as Tick comes through here for each folder.
    if (bSaveAndValidate)
        m_strLocation = m_pLocation->text();
    else if (m_pLocation->text() != m_strLocation)
        m_pLocation->setText(m_strLocation);
    return true;
}

void CAccountSetSearchDlg::SetBusy(bool busy)
{
    m_pSearch->setEnabled(!busy);
    m_pOpen->setEnabled(!busy);
    m_pCancel->setEnabled(!busy);
    m_pBrowse->setEnabled(!busy);
    m_pLocation->setReadOnly(busy);
}

void CAccountSetSearchDlg::Search()
{
    // The text in the edit wins: a location given by SetLocation counts only once
    // UpdateData(false) has shown it, as OnInitDialog does.
    UpdateData(true);
    // Kept aside because the callback below overwrites m_strLocation with the folder being
    // searched; it is put back after the search.
    const QString before = m_strLocation;
    SetBusy(true);
    // The search occupies this thread, so a timeout can arrive only while Tick processes events.
    m_pTimer->start();
    m_pSets->clear();
    m_pYears->clear();

    CAccountSetSearch search(m_app.m_sDataExt);
    const std::vector<std::string> found =
        search.Search(before.toStdString(), [this](const std::string& folder) {
            m_strLocation = QString::fromStdString(folder);
            Tick();
            return true;
        });
    for (const std::string& f : found)
        m_pSets->addItem(QString::fromStdString(f));

    m_strLocation = before;
    UpdateData(false);
    SetBusy(false);
    m_pTimer->stop();
    // The picture shows that a search runs; it goes when the search ends.
    m_pAnimation->clear();

    CYearFile& open = m_app.YearFile();
    if (open.GetDatabase() == nullptr)
        return;
    const QString openFolder = QString::fromStdString(open.GetFolder());
    for (int i = 0; i < m_pSets->count(); ++i) {
        if (m_pSets->item(i)->text().compare(openFolder, Qt::CaseInsensitive) != 0)
            continue;
        // Making the row current runs OnSetSelected through currentRowChanged, which fills the
        // years and moves the location to this folder. The year can therefore be looked up only
        // after this line.
        m_pSets->setCurrentRow(i);
        const auto years = m_pYears->findItems(QString::number(open.GetYear()), Qt::MatchExactly);
        if (!years.isEmpty()) {
            m_pYears->setCurrentItem(years.first());
            CLogEntry(4, "搜索账套");
        }
        break;
    }
}

bool CAccountSetSearchDlg::IsAnimationShown() const
{
    return !m_pAnimation->pixmap().isNull();
}

void CAccountSetSearchDlg::Tick()
{
    // Each fifth call draws the next of the three frames. The counter wraps at 100, a multiple of
    // 5, so the rhythm holds across the wrap: calls 90, 95, then 0.
    if (m_nTicks % 5 == 0) {
        m_pAnimation->setPixmap(Frame(m_nFrames % 3));
        ++m_nFrames;
    }
    m_nTicks = (m_nTicks + 1) % 100;
    UpdateData(false);
    repaint();
    // Clicks and keys are held back, not dropped, so the user cannot start a second search or
    // close the dialog from inside the running one. Timer events do get through and may enter Tick
    // again.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CAccountSetSearchDlg::OnSetSelected()
{
    m_pYears->clear();
    QListWidgetItem* item = m_pSets->currentItem();
    // With no current set, as after the list is cleared, the years stay empty and the location is
    // left alone.
    if (item == nullptr)
        return;
    m_strLocation = item->text();
    UpdateData(false);
    for (const std::string& y : ListYearTitles(m_strLocation.toStdString(), m_app.m_sDataExt))
        m_pYears->addItem(QString::fromStdString(y));
    // The list sorts its items as text, so the last row is the latest year: of 2003, 2004 and 2005
    // it takes row 2.
    if (m_pYears->count() > 0)
        m_pYears->setCurrentRow(m_pYears->count() - 1);
}

void CAccountSetSearchDlg::OnBrowse()
{
    // The folder dialog starts from what is typed now; cancelling it leaves the edit as it was.
    UpdateData(true);
    CFolderDlg dlg(m_strLocation, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_strLocation = dlg.GetPath();
    UpdateData(false);
}

bool CAccountSetSearchDlg::Validate()
{
    // Cleared first, so a failed validation leaves no path from an earlier attempt.
    m_strChosenFile.clear();
    QListWidgetItem* set = m_pSets->currentItem();
    QListWidgetItem* year = m_pYears->currentItem();
    if (set == nullptr || year == nullptr)
        return false;
    m_strLocation = set->text();
    // Set "/data/a", year "2004" and extension "ext" give "/data/a/2004.ext".
    m_strChosenFile = set->text() + "/" + year->text() + "." + QString::fromStdString(m_app.m_sDataExt);
    return true;
}
