/*
 * Edits a font, a colour and four styles for cells that may disagree, and reports what the user
 * decided. The constructor reads the entry codes to learn which attributes differ, and
 * OnInitDialog fills the lists, so it must run before a face or size can be picked. Clicks and
 * popup answers change the states, the colour and the picked flags, from which the preview and the
 * result are built separately. Validate copies the picked entries, and GetFontChanges turns them
 * into a changed font and its codes.
 */
#include "ui/widgets/fontchooser.h"

#include "ui/widgets/colorpopup.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

const int CFontChooserDlg::kSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

namespace {

// Both tables are indexed by the Style values, so their order must follow the enum.
const char kSetLetters[4] = {'G', 'A', 'C', 'E'};
const char kClearLetters[4] = {'H', 'B', 'D', 'F'};

bool StyleIsOn(const vo::fw::FontRecord& font, int nStyle)
{
    switch (nStyle) {
    case CFontChooserDlg::Bold:
        // Any weight other than 700, 600 for example, counts as not bold.
        return font.weight == 700;
    case CFontChooserDlg::Italic:
        return font.italic;
    case CFontChooserDlg::Underline:
        return font.underline;
    default:
        return font.strikeOut;
    }
}

void ApplyStyle(vo::fw::FontRecord& font, int nStyle, bool bOn)
{
    switch (nStyle) {
    case CFontChooserDlg::Bold:
        // Clearing bold sets 400 whatever the weight was before.
        font.weight = bOn ? 700 : 400;
        break;
    case CFontChooserDlg::Italic:
        font.italic = bOn;
        break;
    case CFontChooserDlg::Underline:
        font.underline = bOn;
        break;
    default:
        font.strikeOut = bOn;
        break;
    }
}

} // namespace

CFontChooserDlg::CFontChooserDlg(const vo::fw::FontRecord& font, vo::fw::ColorRef color, const QString& codes,
                                 QWidget* pParent)
    : CVoDlg(830, pParent, 128), m_font(font), m_strCodes(codes), m_color(color), m_colorAtOpen(color)
{
    setWindowTitle(QStringLiteral("字体"));
    // Q on entry means the cells differ in colour, so the colour starts undecided although a value
    // was passed in.
    m_bColorValid = !codes.contains(Code('Q'));
    for (int s = 0; s < 4; ++s) {
        // Either letter of a pair marks the style as mixed. With ESC C in the codes Underline
        // starts as Keep; with neither C nor D an underlined font starts as Wanted.
        if (codes.contains(Code(kSetLetters[s])) || codes.contains(Code(kClearLetters[s])))
            m_nStyle[s] = Keep;
        else
            m_nStyle[s] = StyleIsOn(font, s) ? Wanted : NotWanted;
    }

    auto* pLayout = new QGridLayout(this);
    auto* pFaceLabel = new QLabel(QStringLiteral("字体(&F)"), this);
    auto* pSizeLabel = new QLabel(QStringLiteral("字号(&S)"), this);
    pLayout->addWidget(pFaceLabel, 0, 0);
    pLayout->addWidget(pSizeLabel, 0, 1);
    m_pFaces = new QListWidget(this);
    m_pFaces->setSortingEnabled(true);
    SetControlId(m_pFaces, 1000);
    m_pSizes = new QListWidget(this);
    SetControlId(m_pSizes, 1001);
    pFaceLabel->setBuddy(m_pFaces);
    pSizeLabel->setBuddy(m_pSizes);
    pLayout->addWidget(m_pFaces, 1, 0);
    pLayout->addWidget(m_pSizes, 1, 1);

    auto* pStyles = new QGroupBox(QStringLiteral("特殊效果"), this);
    auto* pStyleLayout = new QVBoxLayout(pStyles);
    m_pTabs = new QTabBar(pStyles);
    SetControlId(m_pTabs, 1010);
    pStyleLayout->addWidget(m_pTabs);
    static const char* const kRadioTexts[3] = {"需要", "不需要", "保持原状"};
    for (int i = 0; i < 3; ++i) {
        m_pRadio[i] = new QRadioButton(QString::fromUtf8(kRadioTexts[i]), pStyles);
        SetControlId(m_pRadio[i], 1007 + i);
        pStyleLayout->addWidget(m_pRadio[i]);
        // The button index is also the StyleState value, so the texts must stay in enum order. The
        // clicked signal does not come from setChecked, so ShowStyleFlags can show a state without
        // writing it back.
        connect(m_pRadio[i], &QRadioButton::clicked, this, [this, i] { SetStyleState(m_nTab, i); });
    }
    pLayout->addWidget(pStyles, 2, 0);

    auto* pColorBox = new QHBoxLayout;
    auto* pColorLabel = new QLabel(QStringLiteral("颜色(&C)"), this);
    pColorBox->addWidget(pColorLabel);
    m_pSwatch = new QLabel(this);
    m_pSwatch->setFrameShape(QFrame::Box);
    m_pSwatch->setMinimumSize(60, 20);
    m_pSwatch->setAutoFillBackground(true);
    SetControlId(m_pSwatch, 1033);
    pColorBox->addWidget(m_pSwatch);
    auto* pColorButton = new QPushButton(QStringLiteral("▼"), this);
    SetControlId(pColorButton, 1032);
    pColorLabel->setBuddy(pColorButton);
    connect(pColorButton, &QPushButton::clicked, this, &CFontChooserDlg::OnColorButton);
    pColorBox->addWidget(pColorButton);
    pLayout->addLayout(pColorBox, 2, 1);

    auto* pPreviewBox = new QGroupBox(QStringLiteral("预  览"), this);
    auto* pPreviewLayout = new QVBoxLayout(pPreviewBox);
    m_pPreview = new QLabel(QString::fromUtf8(kPreviewText), pPreviewBox);
    m_pPreview->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_pPreview->setMinimumHeight(60);
    m_pPreview->setAutoFillBackground(true);
    SetControlId(m_pPreview, 1016);
    pPreviewLayout->addWidget(m_pPreview);
    pLayout->addWidget(pPreviewBox, 3, 0, 1, 2);

    auto* pButtons = new QHBoxLayout;
    auto* pOk = new QPushButton(QStringLiteral("确定"), this);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    BindOk(pOk);
    BindCancel(pCancel);
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons, 4, 0, 1, 2);

    // The picked flags follow item clicks, not the current row. The rows preselected in
    // OnInitDialog are therefore not reported as changes, while the preview below follows every
    // change of row.
    connect(m_pFaces, &QListWidget::itemClicked, this, [this] { m_bFacePicked = true; });
    connect(m_pSizes, &QListWidget::itemClicked, this, [this] { m_bSizePicked = true; });
    connect(m_pFaces, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });
    connect(m_pSizes, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int nTab) {
        // The tab bar reports -1 when it has no current tab; 0 keeps the index into m_nStyle in
        // range.
        m_nTab = nTab < 0 ? 0 : nTab;
        ShowStyleFlags();
    });
}

CFontChooserDlg::~CFontChooserDlg() = default;

bool CFontChooserDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Filling and preselecting would otherwise redraw the preview at each row change. The blockers
    // last until the function returns, and the one UpdatePreview call at the end shows the result.
    const QSignalBlocker blockFaces(m_pFaces);
    const QSignalBlocker blockSizes(m_pSizes);
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    m_pFaces->addItems(families);
    for (int size : kSizes)
        m_pSizes->addItem(QString::number(size));
    // With O on entry the cells have no common face, so no row is preselected and SelectedFace
    // stays empty until one is chosen.
    if (!m_strCodes.contains(Code('O'))) {
        const auto found = m_pFaces->findItems(m_font.faceName, Qt::MatchExactly);
        if (!found.isEmpty())
            m_pFaces->setCurrentItem(found.front());
    }
    if (!m_strCodes.contains(Code('P'))) {
        const auto found = m_pSizes->findItems(QString::number(m_font.height), Qt::MatchExactly);
        if (!found.isEmpty())
            m_pSizes->setCurrentItem(found.front());
        else
            m_pSizes->setCurrentRow(-1);
    }
    {
        // The first tab added becomes current and would signal it; the state is set once, below,
        // when the four tabs are there.
        const QSignalBlocker blockTabs(m_pTabs);
        for (const char* text : {"加粗", "斜体", "下划线", "删除线"})
            m_pTabs->addTab(QString::fromUtf8(text));
        m_pTabs->setCurrentIndex(0);
    }
    m_nTab = 0;
    ShowStyleFlags();
    UpdatePreview();
    return true;
}

void CFontChooserDlg::SetStyleState(int nStyle, int nState)
{
    // Values out of range are ignored, so m_nStyle holds nothing but the three states and
    // ShowStyleFlags finds a button to check.
    if (nStyle < 0 || nStyle > 3 || nState < 0 || nState > 2)
        return;
    m_nStyle[nStyle] = nState;
    ShowStyleFlags();
    UpdatePreview();
}

void CFontChooserDlg::SetCurrentTab(int nTab)
{
    m_pTabs->setCurrentIndex(nTab);
    m_nTab = nTab;
    ShowStyleFlags();
}

void CFontChooserDlg::ShowStyleFlags()
{
    // A checked button of an exclusive set cannot be unchecked directly; checking the wanted one
    // is what clears the previous choice.
    for (int i = 0; i < 3; ++i)
        m_pRadio[i]->setChecked(m_nStyle[m_nTab] == i);
}

void CFontChooserDlg::PickFace(const QString& face)
{
    // Has the effect of a click on the row: it is selected and flagged as picked. A face that is
    // not listed changes neither.
    const auto found = m_pFaces->findItems(face, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_pFaces->setCurrentItem(found.front());
    m_bFacePicked = true;
}

void CFontChooserDlg::PickSize(const QString& size)
{
    const auto found = m_pSizes->findItems(size, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_pSizes->setCurrentItem(found.front());
    m_bSizePicked = true;
}

QString CFontChooserDlg::SelectedFace() const
{
    const QListWidgetItem* pItem = m_pFaces->currentItem();
    // A list can have a current item that is not selected, for example after getting the keyboard
    // focus, and that is not a choice.
    return pItem != nullptr && pItem->isSelected() ? pItem->text() : QString();
}

QString CFontChooserDlg::SelectedSize() const
{
    const QListWidgetItem* pItem = m_pSizes->currentItem();
    return pItem != nullptr && pItem->isSelected() ? pItem->text() : QString();
}

vo::fw::FontRecord CFontChooserDlg::PreviewFont() const
{
    // Starts from a fresh record and takes only the face name from the opening font. A style on
    // Keep, or a size with no row selected, therefore shows the record's own default.
    vo::fw::FontRecord font;
    font.faceName = m_font.faceName;
    const QString face = SelectedFace();
    if (!face.isEmpty())
        font.faceName = face;
    const QString size = SelectedSize();
    if (!size.isEmpty())
        font.height = size.toInt();
    for (int s = 0; s < 4; ++s) {
        if (m_nStyle[s] != Keep)
            ApplyStyle(font, s, m_nStyle[s] == Wanted);
    }
    return font;
}

vo::fw::ColorRef CFontChooserDlg::PreviewColor() const
{
    // After a colour was picked and then given up for "保持原状", m_color still holds the pick, so the
    // opening colour is shown instead.
    return m_bColorValid ? m_color : m_colorAtOpen;
}

QString CFontChooserDlg::SwatchText() const
{
    return m_bColorValid ? QString() : QStringLiteral("保持原状");
}

void CFontChooserDlg::UpdatePreview()
{
    QPalette swatch = m_pSwatch->palette();
    swatch.setColor(QPalette::Window, m_bColorValid ? vo::fw::ToQColor(m_color) : QColor(Qt::white));
    m_pSwatch->setPalette(swatch);
    m_pSwatch->setText(SwatchText());
    m_pSwatch->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_pPreview->setFont(vo::fw::ToQFont(PreviewFont()));
    QPalette preview = m_pPreview->palette();
    preview.setColor(QPalette::Window, palette().color(QPalette::Base));
    preview.setColor(QPalette::WindowText, vo::fw::ToQColor(PreviewColor()));
    m_pPreview->setPalette(preview);
}

void CFontChooserDlg::TakePopupColor(bool bValid, vo::fw::ColorRef color)
{
    m_bColorValid = bValid;
    // Giving up a colour leaves m_color and m_bColorChanged as an earlier pick set them;
    // GetFontChanges tests both flags, so that pick is not reported.
    if (bValid) {
        m_bColorChanged = true;
        m_color = color;
    }
    UpdatePreview();
}

bool CFontChooserDlg::RunColorPopup(int nColor, const QPoint& anchor, int nAnchorHeight, bool& bValid,
                                    vo::fw::ColorRef& color)
{
    CColorPopupDlg popup(nColor, anchor.x(), anchor.y(), nAnchorHeight, this);
    // The outputs are written only when the popup is accepted, so after a cancel OnColorButton
    // leaves the colour as it was.
    if (popup.exec() != QDialog::Accepted)
        return false;
    bValid = popup.m_bValid;
    color = popup.m_color;
    return true;
}

void CFontChooserDlg::OnColorButton()
{
    const QPoint anchor = m_pSwatch->mapToGlobal(QPoint(0, m_pSwatch->height()));
    bool bValid = false;
    vo::fw::ColorRef color = 0;
    // The anchor is the swatch's lower left corner in screen coordinates; -1 stands in for the
    // colour while none is valid.
    if (RunColorPopup(m_bColorValid ? static_cast<int>(m_color) : -1, anchor, m_pSwatch->height(), bValid,
                      color))
        TakePopupColor(bValid, color);
}

bool CFontChooserDlg::Validate()
{
    // GetFontChanges reads these copies, not the lists, so it has to be called after validation.
    // An empty string there means no change.
    m_strFace = m_bFacePicked ? SelectedFace() : QString();
    m_strSize = m_bSizePicked ? SelectedSize() : QString();
    return true;
}

// Attributes left undecided stay as the caller passed them. With size 14 picked, Bold wanted,
// Italic on Keep and the other two not wanted, the height becomes 14 and the letters are P, G, D,
// F, each after an ESC. A style is reported even when untouched, unless it is on Keep.
QString CFontChooserDlg::GetFontChanges(vo::fw::FontRecord& font, vo::fw::ColorRef& color) const
{
    QString codes;
    if (!m_strFace.isEmpty()) {
        font.faceName = m_strFace;
        codes += Code('O');
    }
    if (!m_strSize.isEmpty()) {
        font.height = m_strSize.toInt();
        codes += Code('P');
    }
    if (m_bColorChanged && m_bColorValid) {
        color = m_color;
        codes += Code('Q');
    }
    for (int s = 0; s < 4; ++s) {
        if (m_nStyle[s] == Keep)
            continue;
        const bool bOn = m_nStyle[s] == Wanted;
        ApplyStyle(font, s, bOn);
        codes += Code(bOn ? kSetLetters[s] : kClearLetters[s]);
    }
    return codes;
}
