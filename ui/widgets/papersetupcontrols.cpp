/*
 * Builds the widgets of a page setup dialog and puts values into them. The Add and Make methods
 * create the inputs and leave raw pointers to them in the struct, while their Qt parents own them,
 * so the struct must not be used after the dialog is gone. ShowPaper and ShowOrientation follow
 * those pointers without a null check: AddPaper and MakeOrientation have to run first.
 */
#include "ui/widgets/papersetupcontrols.h"

#include "ui/papertext.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

int CPaperSetupControls::AddTitle(CVoDlg& dlg, QGridLayout& grid, int row)
{
    auto* label = new QLabel(QStringLiteral("&T.标题："), &dlg);
    grid.addWidget(label, row, 0);
    title = new CMaskEdit(&dlg);
    // Alt+T moves the focus to the buddy, so the edit must exist before it is tied to the label.
    label->setBuddy(title);
    title->SetMask(QStringLiteral("MDBSTRING"), 200, -1);
    CVoDlg::SetControlId(title, 1015);
    grid.addWidget(title, row, 1, 1, 3);
    return row + 1;
}

int CPaperSetupControls::AddPaper(CVoDlg& dlg, QGridLayout& grid, int row)
{
    auto* label = new QLabel(QStringLiteral("&P.纸张："), &dlg);
    grid.addWidget(label, row, 0);
    paper = new QComboBox(&dlg);
    label->setBuddy(paper);
    paper->setEditable(true);
    CVoDlg::SetControlId(paper, 1019);
    grid.addWidget(paper, row, 1, 1, 3);
    return row + 1;
}

QGroupBox* CPaperSetupControls::MakeMargins(CVoDlg& dlg, const QString& type, int nDigits, int nDecimals)
{
    auto* group = new QGroupBox(QStringLiteral("纸边距"), &dlg);
    auto* layout = new QGridLayout(group);
    // Paired with kSides by index and not in rising order: i = 2 is the right margin with 1026, i
    // = 3 the bottom one with 1025.
    static const int kIds[4] = {1023, 1024, 1026, 1025};
    static const char* const kSides[4] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        layout->addWidget(new QLabel(QString::fromUtf8(kSides[i]), group), i, 0);
        margins[i] = new CMaskEdit(group);
        margins[i]->SetMask(type, nDigits, nDecimals);
        CVoDlg::SetControlId(margins[i], kIds[i]);
        layout->addWidget(margins[i], i, 1);
    }
    return group;
}

QGroupBox* CPaperSetupControls::MakeOrientation(CVoDlg& dlg)
{
    auto* group = new QGroupBox(QStringLiteral("打印方向"), &dlg);
    auto* layout = new QHBoxLayout(group);
    portrait = new QRadioButton(QStringLiteral("纵向(正常)"), group);
    CVoDlg::SetControlId(portrait, 1034);
    landscape = new QRadioButton(QStringLiteral("横向"), group);
    CVoDlg::SetControlId(landscape, 1035);
    layout->addWidget(portrait);
    layout->addWidget(landscape);
    return group;
}

void CPaperSetupControls::AddButtons(CVoDlg& dlg, QGridLayout& grid, int row, int column,
                                     const std::function<void()>& onOk)
{
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), &dlg);
    ok->setDefault(true);
    CVoDlg::SetControlId(ok, 1027);
    // The connection holds its own copy of onOk, but anything onOk captured by reference must stay
    // alive as long as dlg can be clicked.
    QObject::connect(ok, &QPushButton::clicked, &dlg, onOk);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), &dlg);
    dlg.BindCancel(cancel);
    grid.addWidget(ok, row, column);
    grid.addWidget(cancel, row, column + 1);
}

QString CPaperSetupControls::ShowPaper(int width, int length)
{
    // Filled on the first call only, so showing another size later does not double the list.
    if (paper->count() == 0)
        paper->addItems(vo::ui::PaperTexts());
    const QString text = vo::ui::PaperDisplayText(width, length);
    // A change of index rewrites the text of an editable box, and -1 clears it, so setEditText()
    // has to come last.
    paper->setCurrentIndex(vo::ui::FindPaperText(width, length));
    paper->setEditText(text);
    return text;
}

void CPaperSetupControls::ShowOrientation(bool isLandscape)
{
    // Radio buttons under one parent exclude each other. Going to landscape, unchecking the
    // checked portrait button has no effect by itself; checking the other one is what clears it.
    portrait->setChecked(!isLandscape);
    landscape->setChecked(isLandscape);
}

void ShowRefusal(QWidget* pParent, const QString& text, QWidget* pFocus)
{
    vo::ui::VoMessageBox(pParent, text, vo::ui::MsgIcon::Error);
    if (pFocus != nullptr)
        pFocus->setFocus();
}
