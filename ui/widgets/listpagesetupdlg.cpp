/*
 * Lets the user edit the print settings of one list and stores them in that list's database. The
 * caller puts the list's number and title into m_settings and supplies a database before the
 * dialog runs; OnInitDialog then loads the record, turns the paper upright and fills the controls
 * through UpdateData(false). Font choices go straight into m_settings, while the other entries are
 * read back when OnOK runs. OnOK tests the paper against the margins, saves and closes. Without a
 * database the dialog still works on m_settings, which the caller can read afterwards.
 */
#include "ui/widgets/listpagesetupdlg.h"

#include "platform/db/database.h"
#include "ui/papertext.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/papersetupcontrols.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

void Error(QWidget* pParent, const char* text, QWidget* pFocus)
{
    ShowRefusal(pParent, QString::fromUtf8(text), pFocus);
}

CMaskEdit* DigitEdit(QWidget* pParent, int nId)
{
    auto* pEdit = new CMaskEdit(pParent);
    // CMaskEdit tests typed text against this mask before it goes in; the margin fields get the
    // same mask and digit counts through MakeMargins.
    pEdit->SetMask(QStringLiteral("STRING DIGIT"), 3, -1);
    CVoDlg::SetControlId(pEdit, nId);
    return pEdit;
}

QString WithCrLf(const QString& text)
{
    QString t = text;
    // Existing CR LF pairs are reduced to LF first, since expanding "a\r\nb" directly would give
    // "a\r\r\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace('\n', QStringLiteral("\r\n"));
}

} // namespace

CListPageSetupDlg::CListPageSetupDlg(QWidget* pParent) : CVoDlg(947, pParent, 128)
{
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    auto* pGrid = new QGridLayout(this);
    int row = m_controls.AddTitle(*this, *pGrid, 0);
    auto* pHeaderLabel = new QLabel(QStringLiteral("&H.页头："), this);
    pGrid->addWidget(pHeaderLabel, row, 0);
    m_pHeader = new QPlainTextEdit(this);
    pHeaderLabel->setBuddy(m_pHeader);
    SetControlId(m_pHeader, 1016);
    pGrid->addWidget(m_pHeader, row++, 1, 1, 3);
    auto* pFooterLabel = new QLabel(QStringLiteral("&F.页脚："), this);
    pGrid->addWidget(pFooterLabel, row, 0);
    m_pFooter = new QPlainTextEdit(this);
    pFooterLabel->setBuddy(m_pFooter);
    SetControlId(m_pFooter, 1017);
    pGrid->addWidget(m_pFooter, row++, 1, 1, 3);
    row = m_controls.AddPaper(*this, *pGrid, row);

    auto* pHeights = new QGroupBox(QStringLiteral("行高"), this);
    auto* pHeightGrid = new QGridLayout(pHeights);
    // The three arrays and m_pHeights share the index of CListPrintSettings::Part, which
    // ChooseFont and UpdateData rely on. The ids do not ascend with it: the footer's height is
    // 1033 and the body's 1032.
    static const int kHeightIds[4] = {1021, 1022, 1033, 1032};
    static const int kFontIds[4] = {1028, 1029, 1031, 1030};
    static const char* const kParts[4] = {"标题", "页头", "页脚", "正文"};
    for (int i = 0; i < 4; ++i) {
        pHeightGrid->addWidget(new QLabel(QString::fromUtf8(kParts[i]), pHeights), i, 0);
        m_pHeights[i] = DigitEdit(pHeights, kHeightIds[i]);
        pHeightGrid->addWidget(m_pHeights[i], i, 1);
        auto* pFont = new QPushButton(QString::fromUtf8(kParts[i]), pHeights);
        SetControlId(pFont, kFontIds[i]);
        connect(pFont, &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
        pHeightGrid->addWidget(pFont, i, 2);
    }
    pHeightGrid->addWidget(new QLabel(QStringLiteral("字体"), pHeights), 4, 2);
    pGrid->addWidget(pHeights, row, 0, 1, 2);

    // The height box was added without advancing row, so the margins land beside it in columns 2
    // and 3.
    pGrid->addWidget(m_controls.MakeMargins(*this, QStringLiteral("STRING DIGIT"), 3, -1), row++, 2, 1, 2);
    pGrid->addWidget(m_controls.MakeOrientation(*this), row++, 0, 1, 4);

    pGrid->addWidget(new QLabel(QStringLiteral("    注：行高、纸张和纸边距的度量单位均为0.1毫米。"), this),
                     row++, 0, 1, 4);
    m_controls.AddButtons(*this, *pGrid, row, 2, [this] { OnOK(); });
}

CListPageSetupDlg::~CListPageSetupDlg() = default;

bool CListPageSetupDlg::OpenDatabase(const QString& path)
{
    try {
        m_pOwnDb = vo::db::Database::Open(path.toStdString());
        // m_pDb is what the other methods use; it points either at this owned database or at one
        // lent through SetDatabase. A failed open leaves both pointers as they were.
        m_pDb = m_pOwnDb.get();
        return true;
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(parentWidget(), QString::fromStdString(e.what()), vo::ui::MsgIcon::Error);
        return false;
    }
}

int CListPageSetupDlg::ParsePaper(const QString& text, int& nWidth, int& nHeight)
{
    return static_cast<int>(vo::ui::ParsePaperText(text, nWidth, nHeight));
}

bool CListPageSetupDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    if (m_pDb != nullptr)
        m_settings.Load(*m_pDb);
    // Load hands back a landscape page as printed, so 2970 x 2100 is turned back to the 2100 x
    // 2970 sheet that the dialog shows and Save expects.
    if (m_settings.m_nLandscape != 0)
        std::swap(m_settings.m_nPaperWidth, m_settings.m_nPaperHeight);
    m_strPaper = m_controls.ShowPaper(m_settings.m_nPaperWidth, m_settings.m_nPaperHeight);
    UpdateData(false);
    return true;
}

bool CListPageSetupDlg::UpdateData(bool bSaveAndValidate)
{
    CListPrintSettings& s = m_settings;
    if (!bSaveAndValidate) {
        m_controls.title->setText(s.m_strTitle);
        QString header = s.m_strHeader;
        m_pHeader->setPlainText(header.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QString footer = s.m_strFooter;
        m_pFooter->setPlainText(footer.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_controls.paper->setEditText(m_strPaper);
        for (int i = 0; i < 4; ++i) {
            m_pHeights[i]->setText(QString::number(s.m_nRowHeights[i]));
            m_controls.margins[i]->setText(QString::number(s.m_nMargins[i]));
        }
        m_controls.ShowOrientation(s.m_nLandscape != 0);
        return true;
    }
    s.m_strTitle = m_controls.title->text();
    // The cut to 200 characters counts a line break as one, so the stored text can be longer once
    // its breaks become CR LF, the separator SplitCrLfLines looks for.
    s.m_strHeader = WithCrLf(m_pHeader->toPlainText().left(200));
    s.m_strFooter = WithCrLf(m_pFooter->toPlainText().left(200));
    m_strPaper = m_controls.paper->currentText();
    for (int i = 0; i < 4; ++i) {
        // Text that is no number, an empty field included, reads as 0. A body row height of 0
        // makes the print job refuse to start.
        s.m_nRowHeights[i] = m_pHeights[i]->text().toInt();
        s.m_nMargins[i] = m_controls.margins[i]->text().toInt();
    }
    s.m_nLandscape = m_controls.landscape->isChecked() ? 1 : 0;
    return true;
}

bool CListPageSetupDlg::ChooseFont(int nPart)
{
    CFontChooserDlg dlg(m_settings.m_fonts[nPart], m_settings.m_colors[nPart], QString(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Reached only on acceptance, so a cancelled chooser changes nothing. The new font reaches the
    // database when OnOK saves.
    dlg.GetFontChanges(m_settings.m_fonts[nPart], m_settings.m_colors[nPart]);
    return true;
}

void CListPageSetupDlg::OnOK()
{
    UpdateData(true);
    CListPrintSettings& s = m_settings;
    // Both start from the present size because ParsePaper leaves a missing height alone: a width
    // typed alone keeps the old height.
    int nWidth = s.m_nPaperWidth;
    int nHeight = s.m_nPaperHeight;
    switch (ParsePaper(m_strPaper, nWidth, nHeight)) {
    case 1:
        Error(this, "未录入有效的纸张宽度！", m_controls.paper);
        return;
    case 2:
        Error(this, "纸张术小！", m_controls.paper);
        return;
    default:
        break;
    }
    if (nWidth < s.m_nMargins[0] + s.m_nMargins[2]) {
        Error(this, "纸张宽度无法与纸边距匹配！", m_controls.margins[0]);
        return;
    }
    if (nHeight < s.m_nMargins[1] + s.m_nMargins[3]) {
        Error(this, "纸张长度无法与纸边距匹配！", m_controls.margins[1]);
        return;
    }
    // The size is taken over only after every check has passed. A refusal leaves the old one
    // standing, though the other fields already hold what was typed.
    s.m_nPaperWidth = nWidth;
    s.m_nPaperHeight = nHeight;
    if (m_pDb != nullptr) {
        try {
            s.Save(*m_pDb);
        } catch (const vo::db::DbError& e) {
            vo::ui::VoMessageBox(this, QString::fromStdString(e.UserMessage()), vo::ui::MsgIcon::Error);
            // A failed save keeps the dialog open with its entries, so the user can try again or
            // cancel.
            return;
        }
    }
    QDialog::accept();
}
