#include "ui/widgets/listpagesetupdlg.h"

#include "platform/db/database.h"
#include "ui/papertext.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/maskedit.h"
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
    vo::ui::VoMessageBox(pParent, QString::fromUtf8(text), vo::ui::MsgIcon::Error);
    if (pFocus != nullptr)
        pFocus->setFocus();
}

CMaskEdit* DigitEdit(QWidget* pParent, int nId)
{
    auto* pEdit = new CMaskEdit(pParent);
    pEdit->SetMask(QStringLiteral("STRING DIGIT"), 3, -1);
    CVoDlg::SetControlId(pEdit, nId);
    return pEdit;
}

QString WithCrLf(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace('\n', QStringLiteral("\r\n"));
}

} // namespace

CListPageSetupDlg::CListPageSetupDlg(QWidget* pParent) : CVoDlg(947, pParent, 128)
{
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    auto* pGrid = new QGridLayout(this);
    int row = 0;
    pGrid->addWidget(new QLabel(QStringLiteral("&T.标题："), this), row, 0);
    m_pTitle = new CMaskEdit(this);
    m_pTitle->SetMask(QStringLiteral("MDBSTRING"), 200, -1);
    SetControlId(m_pTitle, 1015);
    pGrid->addWidget(m_pTitle, row++, 1, 1, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("&H.页头："), this), row, 0);
    m_pHeader = new QPlainTextEdit(this);
    SetControlId(m_pHeader, 1016);
    pGrid->addWidget(m_pHeader, row++, 1, 1, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("&F.页脚："), this), row, 0);
    m_pFooter = new QPlainTextEdit(this);
    SetControlId(m_pFooter, 1017);
    pGrid->addWidget(m_pFooter, row++, 1, 1, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("&P.纸张："), this), row, 0);
    m_pPaper = new QComboBox(this);
    m_pPaper->setEditable(true);
    SetControlId(m_pPaper, 1019);
    pGrid->addWidget(m_pPaper, row++, 1, 1, 3);

    auto* pHeights = new QGroupBox(QStringLiteral("行高"), this);
    auto* pHeightGrid = new QGridLayout(pHeights);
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

    auto* pMargins = new QGroupBox(QStringLiteral("纸边距"), this);
    auto* pMarginGrid = new QGridLayout(pMargins);
    static const int kMarginIds[4] = {1023, 1024, 1026, 1025};
    static const char* const kSides[4] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        pMarginGrid->addWidget(new QLabel(QString::fromUtf8(kSides[i]), pMargins), i, 0);
        m_pMargins[i] = DigitEdit(pMargins, kMarginIds[i]);
        pMarginGrid->addWidget(m_pMargins[i], i, 1);
    }
    pGrid->addWidget(pMargins, row++, 2, 1, 2);

    auto* pOrientation = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* pOrientationLayout = new QHBoxLayout(pOrientation);
    m_pPortrait = new QRadioButton(QStringLiteral("纵向(正常)"), pOrientation);
    SetControlId(m_pPortrait, 1034);
    m_pLandscape = new QRadioButton(QStringLiteral("横向"), pOrientation);
    SetControlId(m_pLandscape, 1035);
    pOrientationLayout->addWidget(m_pPortrait);
    pOrientationLayout->addWidget(m_pLandscape);
    pGrid->addWidget(pOrientation, row++, 0, 1, 4);

    pGrid->addWidget(new QLabel(QStringLiteral("    注：行高、纸张和纸边距的度量单位均为0.1毫米。"), this),
                     row++, 0, 1, 4);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    pOk->setDefault(true);
    SetControlId(pOk, 1027);
    connect(pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);
    pGrid->addWidget(pOk, row, 2);
    pGrid->addWidget(pCancel, row, 3);
}

CListPageSetupDlg::~CListPageSetupDlg() = default;

bool CListPageSetupDlg::OpenDatabase(const QString& path)
{
    try {
        m_pOwnDb = vo::db::Database::Open(path.toStdString());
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
    if (m_settings.m_nLandscape != 0)
        std::swap(m_settings.m_nPaperWidth, m_settings.m_nPaperHeight);
    m_pPaper->addItems(vo::ui::PaperTexts());
    m_strPaper = vo::ui::PaperDisplayText(m_settings.m_nPaperWidth, m_settings.m_nPaperHeight);
    m_pPaper->setCurrentIndex(vo::ui::FindPaperText(m_settings.m_nPaperWidth, m_settings.m_nPaperHeight));
    UpdateData(false);
    return true;
}

bool CListPageSetupDlg::UpdateData(bool bSaveAndValidate)
{
    CListPrintSettings& s = m_settings;
    if (!bSaveAndValidate) {
        m_pTitle->setText(s.m_strTitle);
        QString header = s.m_strHeader;
        m_pHeader->setPlainText(header.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QString footer = s.m_strFooter;
        m_pFooter->setPlainText(footer.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_pPaper->setEditText(m_strPaper);
        for (int i = 0; i < 4; ++i) {
            m_pHeights[i]->setText(QString::number(s.m_nRowHeights[i]));
            m_pMargins[i]->setText(QString::number(s.m_nMargins[i]));
        }
        m_pPortrait->setChecked(s.m_nLandscape == 0);
        m_pLandscape->setChecked(s.m_nLandscape != 0);
        return true;
    }
    s.m_strTitle = m_pTitle->text();
    s.m_strHeader = WithCrLf(m_pHeader->toPlainText().left(200));
    s.m_strFooter = WithCrLf(m_pFooter->toPlainText().left(200));
    m_strPaper = m_pPaper->currentText();
    for (int i = 0; i < 4; ++i) {
        s.m_nRowHeights[i] = m_pHeights[i]->text().toInt();
        s.m_nMargins[i] = m_pMargins[i]->text().toInt();
    }
    s.m_nLandscape = m_pLandscape->isChecked() ? 1 : 0;
    return true;
}

bool CListPageSetupDlg::ChooseFont(int nPart)
{
    CFontChooserDlg dlg(m_settings.m_fonts[nPart], m_settings.m_colors[nPart], QString(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    dlg.GetFontChanges(m_settings.m_fonts[nPart], m_settings.m_colors[nPart]);
    return true;
}

void CListPageSetupDlg::OnOK()
{
    UpdateData(true);
    CListPrintSettings& s = m_settings;
    int nWidth = s.m_nPaperWidth;
    int nHeight = s.m_nPaperHeight;
    switch (ParsePaper(m_strPaper, nWidth, nHeight)) {
    case 1:
        Error(this, "未录入有效的纸张宽度！", m_pPaper);
        return;
    case 2:
        Error(this, "纸张术小！", m_pPaper);
        return;
    default:
        break;
    }
    if (nWidth < s.m_nMargins[0] + s.m_nMargins[2]) {
        Error(this, "纸张宽度无法与纸边距匹配！", m_pMargins[0]);
        return;
    }
    if (nHeight < s.m_nMargins[1] + s.m_nMargins[3]) {
        Error(this, "纸张长度无法与纸边距匹配！", m_pMargins[1]);
        return;
    }
    s.m_nPaperWidth = nWidth;
    s.m_nPaperHeight = nHeight;
    if (m_pDb != nullptr) {
        try {
            s.Save(*m_pDb);
        } catch (const vo::db::DbError& e) {
            vo::ui::VoMessageBox(this, QString::fromStdString(e.UserMessage()), vo::ui::MsgIcon::Error);
            return;
        }
    }
    QDialog::accept();
}
