/*
 * Edits a copy of a card's print settings, and the caller's record changes only after OK. On
 * opening, the stored values are loaded over the copy, the paper is turned upright and
 * UpdateData(false) fills the controls. OnOK runs the other way: read the controls, let the record
 * check the values, save, and only then close. Fonts and colours don't pass through UpdateData;
 * ChooseFont writes them straight into m_setup.
 */
#include "sheet/views/widgets/cardpagesetupdlg.h"

#include "platform/db/database.h"
#include "sheet/views/cardlayout.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

CCardPageSetupDlg::CCardPageSetupDlg(QWidget* pParent) : CVoDlg(970, pParent, 128)
{
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    auto* pGrid = new QGridLayout(this);
    int row = m_controls.AddTitle(*this, *pGrid, 0);
    auto* pTitleFont = new QPushButton(QStringLiteral("&B.标题字体"), this);
    SetControlId(pTitleFont, 1028);
    connect(pTitleFont, &QPushButton::clicked, this, [this] { ChooseFont(true); });
    auto* pBodyFont = new QPushButton(QStringLiteral("&W.正文字体"), this);
    SetControlId(pBodyFont, 1030);
    connect(pBodyFont, &QPushButton::clicked, this, [this] { ChooseFont(false); });
    pGrid->addWidget(pTitleFont, row, 1);
    pGrid->addWidget(pBodyFont, row++, 2);
    row = m_controls.AddPaper(*this, *pGrid, row);
    pGrid->addWidget(m_controls.MakeOrientation(*this), row++, 0, 1, 4);
    // The row isn't advanced here because the screen size box goes into the same row, from column
    // 2 on.
    pGrid->addWidget(m_controls.MakeMargins(*this, QStringLiteral("NUMBER"), 6, 0), row, 0, 1, 2);

    auto* pScreen = new QGroupBox(QStringLiteral("屏幕大小(单位：像素)"), this);
    auto* pScreenLayout = new QHBoxLayout(pScreen);
    static const int kScreenIds[2] = {1029, 1031};
    for (int i = 0; i < 2; ++i) {
        m_pScreen[i] = new CMaskEdit(pScreen);
        m_pScreen[i]->SetMask(QStringLiteral("NUMBER"), 6, 0);
        SetControlId(m_pScreen[i], kScreenIds[i]);
        if (i == 1)
            pScreenLayout->addWidget(new QLabel(QStringLiteral("×"), pScreen));
        pScreenLayout->addWidget(m_pScreen[i]);
    }
    pGrid->addWidget(pScreen, row++, 2, 1, 2);

    pGrid->addWidget(new QLabel(QStringLiteral("注：纸张和纸边距的度量\n　　单位均为0.1毫米。"), this), row,
                     0, 1, 2);
    m_controls.AddButtons(*this, *pGrid, row, 2, [this] { OnOK(); });
}

CCardPageSetupDlg::~CCardPageSetupDlg() = default;

void CCardPageSetupDlg::Install()
{
    CCardLayout::SetPageSetupDialog([](CCardPrintSetup& record, vo::db::Database* settings) {
        CCardPageSetupDlg dialog(vo::ui::VoMainWindow());
        // The dialog works on its own record, so cancelling leaves the caller's untouched, fonts
        // and colours included.
        dialog.m_setup = record;
        dialog.SetDatabase(settings);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        record = dialog.m_setup;
        return true;
    });
}

bool CCardPageSetupDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    if (m_pDb != nullptr) {
        // A failed read is reported but doesn't stop the dialog; it goes on with what m_setup
        // holds.
        try {
            m_setup.Load(*m_pDb);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
        }
    }
    // The dialog shows the paper upright, whatever the orientation.
    m_setup.TurnPaper();
    // This must come after the paper is turned and before UpdateData(false), which puts m_strPaper
    // into the paper box.
    m_strPaper = m_controls.ShowPaper(m_setup.m_nPaperWidth, m_setup.m_nPaperLength);
    UpdateData(false);
    return true;
}

bool CCardPageSetupDlg::UpdateData(bool bSaveAndValidate)
{
    CCardPrintSetup& s = m_setup;
    // The two arrays run in parallel: the edit at an index belongs to the number at the same
    // index, for example 4 for the screen width. A new field has to go into both at the same
    // place.
    CMaskEdit* const edits[6] = {m_controls.margins[0], m_controls.margins[1], m_controls.margins[2],
                                 m_controls.margins[3], m_pScreen[0],          m_pScreen[1]};
    int* const numbers[6] = {&s.m_nMargins[0], &s.m_nMargins[1],  &s.m_nMargins[2],
                             &s.m_nMargins[3], &s.m_nScreenWidth, &s.m_nScreenHeight};
    if (!bSaveAndValidate) {
        m_controls.title->setText(QString::fromStdString(s.m_sTitle));
        m_controls.paper->setEditText(m_strPaper);
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(QString::number(*numbers[i]));
        m_controls.ShowOrientation(s.m_nOrientation != 0);
        return true;
    }
    // Every number is read before any is taken, so a refused one changes nothing.
    int values[6] = {};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        // This tests only for a whole number: an empty field or "12.5" is refused, " 12 " is read
        // as 12. Whether the numbers suit the paper is left to TakeDialogValues.
        values[i] = edits[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            ShowRefusal(this, QStringLiteral("请输入一个整数。"), edits[i]);
            return false;
        }
    }
    for (int i = 0; i < 6; ++i)
        *numbers[i] = values[i];
    s.m_sTitle = m_controls.title->text().toStdString();
    m_strPaper = m_controls.paper->currentText();
    // Any nonzero orientation is shown as set, but it is read back as exactly 1 or 0.
    s.m_nOrientation = m_controls.landscape->isChecked() ? 1 : 0;
    return true;
}

bool CCardPageSetupDlg::ChooseFont(bool bTitle)
{
    // These are references into m_setup, so an accepted choice counts at once and stays even if a
    // later OK is refused.
    vo::fw::FontRecord& font = bTitle ? m_setup.m_titleFont : m_setup.m_bodyFont;
    vo::fw::ColorRef& color = bTitle ? m_setup.m_titleColor : m_setup.m_bodyColor;
    CFontChooserDlg dlg(font, color, QString(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    dlg.GetFontChanges(font, color);
    return true;
}

void CCardPageSetupDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // m_setup already holds the typed numbers at this point. A refusal keeps the dialog open, and
    // the next OK reads all the controls again.
    const CLayoutRefusal refusal = m_setup.TakeDialogValues(m_strPaper);
    if (refusal) {
        ShowRefusal(this, QString::fromStdString(refusal.text), GetDlgItem(refusal.control));
        return;
    }
    // A failed save also keeps the dialog open, so the entries aren't lost. Without a database the
    // dialog is still accepted and the values reach only the caller's record.
    if (m_pDb != nullptr) {
        try {
            m_setup.Save(*m_pDb);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
            return;
        }
    }
    QDialog::accept();
}
