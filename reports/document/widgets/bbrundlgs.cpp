/*
 * Runs calculation, audit and summation of an open report from dialogs. The first two wrap a run
 * object that does the work: OnOK and OnNext advance it, and Show then copies its whole state into
 * the controls, until walk.atEnd turns the next OK into closing. The summation dialog instead
 * edits two texts, the program and the source list, in one editor; m_mode says which of them is on
 * show, and the editor has to be stored before the mode or the text changes. Calculated values are
 * left for the caller to collect, while the summation program and its settings are written into
 * the report here.
 */
#include "reports/document/widgets/bbrundlgs.h"

#include "admin/rootapp.h"
#include "foundation/modulefetch.h"
#include "platform/fw/message.h"
#include "reports/document/vobbdoc.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

namespace msg = vo::fw::msg;

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QRadioButton* PauseButton(QWidget* parent, const QString& text, int id)
{
    // Each click turns it on or off.
    auto* pause = new QRadioButton(text, parent);
    // With auto-exclusion on, a click could check a lone radio button but not uncheck it.
    pause->setAutoExclusive(false);
    CVoDlg::SetControlId(pause, id);
    return pause;
}

// Empty when no module fetch object is registered; the callers pass the empty path on.
std::string OpenYearPath()
{
    IModuleFetch* app = GetModuleFetch();
    return app ? app->OpenYearFilePath() : std::string();
}

} // namespace

// ---- 834 ----

CBbCalcDlg::CBbCalcDlg(CVobbDoc& doc, QWidget* parent)
    : CVoDlg(834, parent), m_run(std::make_unique<CBbCalcRun>(doc, OpenYearPath()))
{
    // The run was already built in the initializer list, so its name, region and first cell can be
    // read while the controls are made.
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("报表计算：") + Q(m_run->shownName));
    m_pCell = new QLabel(this);
    SetControlId(m_pCell, 1051);
    m_pFormula = new QLineEdit(this);
    SetControlId(m_pFormula, 1045);
    m_pHint = new QLabel(this);
    SetControlId(m_pHint, 1054);
    m_pResult = new QLabel(this);
    SetControlId(m_pResult, 1053);
    auto* region = new QLabel(Q(m_run->regionText), this);
    SetControlId(region, 1055);
    m_pPause = PauseButton(this, QStringLiteral("在公式错误处暂停"), 1050);
    // The run holds the setting itself, so a change made between two steps applies from the next
    // step on.
    connect(m_pPause, &QRadioButton::toggled, this, [this](bool on) { m_run->pause = on; });
    m_pNext = new QPushButton(QStringLiteral("&N.下一个"), this);
    SetControlId(m_pNext, 1052);
    connect(m_pNext, &QPushButton::clicked, this, [this] { OnNext(); });
    m_pGo = new QPushButton(this);
    SetControlId(m_pGo, 1049);
    // Enter presses this button, so the user can step through the run and finally close the dialog
    // with the same key.
    m_pGo->setDefault(true);
    connect(m_pGo, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(region, 0, 0, 1, 4);
    grid->addWidget(m_pCell, 1, 0);
    grid->addWidget(m_pFormula, 1, 1, 1, 3);
    grid->addWidget(m_pResult, 2, 1);
    grid->addWidget(m_pHint, 2, 2, 1, 2);
    grid->addWidget(m_pPause, 3, 0, 1, 2);
    grid->addWidget(m_pNext, 4, 1);
    grid->addWidget(m_pGo, 4, 2);
    grid->addWidget(cancel, 4, 3);
    // Must come last: it writes to controls created above, and the go button has no text until
    // then.
    Show();
}

// Overwrites the formula field with the run's formula. Text typed there has to be handed to the
// run before this is called, as OnOK does. At the end of the walk the field and the next button
// are disabled, leaving the go button to close the dialog.
void CBbCalcDlg::Show()
{
    m_pCell->setText(Q(m_run->cellName));
    m_pFormula->setText(Q(m_run->formula));
    m_pHint->setText(Q(m_run->hint));
    m_pResult->setText(Q(m_run->result));
    m_pGo->setText(Q(m_run->walk.ButtonText()));
    m_pNext->setEnabled(!m_run->walk.atEnd);
    m_pFormula->setEnabled(!m_run->walk.atEnd);
}

void CBbCalcDlg::OnOK()
{
    // The step that reaches the end only shows the final state; it takes one more OK to close, so
    // the last result can be read first.
    if (m_run->walk.atEnd)
        return CVoDlg::OnOK();
    // Takes over the user's correction before the run continues, so that the cell is tried again
    // with the mended formula.
    m_run->formula = m_pFormula->text().toStdString();
    // Continue returns false when the run stopped before its end. Show has to run before the field
    // is selected, because it replaces the text.
    const bool paused = !m_run->Continue();
    Show();
    if (paused) {
        // Paused again on a failing formula: the same cell would look
        // unchanged, so the formula to mend is put under the caret.
        vo::ui::Beep();
        m_pFormula->setFocus();
        m_pFormula->selectAll();
    }
}

// Does not read the formula field, so an edit not yet given to the run by OnOK is replaced when
// Show refreshes the field.
void CBbCalcDlg::OnNext()
{
    m_run->Next();
    Show();
}

// ---- 838 ----

CBbAuditDlg::CBbAuditDlg(CVobbDoc& doc, QWidget* parent)
    : CVoDlg(838, parent), m_run(std::make_unique<CBbAuditRun>(doc))
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("报表审核：") + Q(m_run->reportName));
    auto* region = new QLabel(Q(m_run->regionText), this);
    SetControlId(region, 1059);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({QStringLiteral("单元格"), QStringLiteral("说明"), QStringLiteral("结果"),
                              QStringLiteral("审核公式")});
    // One width for each of the four header columns, in the same order.
    const int widths[] = {50, 200, 70, 200};
    for (int i = 0; i < 4; ++i)
        m_pList->setColumnWidth(i, widths[i]);
    SetControlId(m_pList, 1058);
    m_pPause = PauseButton(this, QStringLiteral("&E.在公式错误处暂停"), 1060);
    connect(m_pPause, &QRadioButton::toggled, this, [this](bool on) { m_run->pause = on; });
    m_pNext = new QPushButton(QStringLiteral("&N.下一个"), this);
    SetControlId(m_pNext, 1062);
    connect(m_pNext, &QPushButton::clicked, this, [this] { OnNext(); });
    m_pGo = new QPushButton(this);
    SetControlId(m_pGo, 1063);
    m_pGo->setDefault(true);
    connect(m_pGo, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("审核区域："), this), 0, 0);
    grid->addWidget(region, 0, 1, 1, 3);
    grid->addWidget(m_pList, 1, 0, 1, 4);
    grid->addWidget(m_pPause, 2, 0, 1, 2);
    grid->addWidget(m_pNext, 3, 1);
    grid->addWidget(m_pGo, 3, 2);
    grid->addWidget(cancel, 3, 3);
    resize(560, 360);
    Show();
}

// Brings the list in line with the run's rows by index and reuses existing items instead of
// rebuilding the list. With 5 items and 3 rows the last two items are deleted and the first three
// get new texts.
void CBbAuditDlg::Show()
{
    const auto& rows = m_run->rows;
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    while (m_pList->topLevelItemCount() > static_cast<int>(rows.size()))
        delete m_pList->takeTopLevelItem(m_pList->topLevelItemCount() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = m_pList->topLevelItem(static_cast<int>(i));
        // Creating the item with the tree as parent appends it, so it gets index i, the first one
        // missing.
        if (!item)
            item = new QTreeWidgetItem(m_pList);
        // The order must follow the header labels set in the constructor.
        const std::string columns[] = {rows[i].cell, rows[i].note, rows[i].verdict, rows[i].formula};
        for (int c = 0; c < 4; ++c)
            item->setText(c, Q(columns[c]));
    }
    // topLevelItem gives null for an index outside the list, so without a valid last row the
    // selection stays as it is.
    if (QTreeWidgetItem* last = m_pList->topLevelItem(m_run->lastRow)) {
        m_pList->setCurrentItem(last);
        m_pList->scrollToItem(last);
    }
    m_pGo->setText(Q(m_run->walk.ButtonText()));
    m_pNext->setEnabled(!m_run->walk.atEnd);
}

void CBbAuditDlg::OnOK()
{
    if (m_run->walk.atEnd)
        return CVoDlg::OnOK();
    // The result is not needed, unlike in the calculation dialog: the outcome is visible in the
    // rows, and there is no formula field to focus.
    m_run->Continue();
    Show();
}

void CBbAuditDlg::OnNext()
{
    m_run->Next();
    Show();
}

// ---- 839 ----

CBbSumDlg::CBbSumDlg(CVobbDoc& doc, QWidget* parent) : CVoDlg(839, parent), m_doc(doc)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("报表汇总"));
    CRootApp* app = GetRootApp();
    // "ykd" is the data extension used when there is no application object.
    m_ext = app ? app->m_sDataExt : std::string("ykd");
    // Kept as the text to compare with, so that StoreProgram can tell whether the program or its
    // settings were changed.
    m_stored = doc.sheet.sExtText;
    ReadStoredSumProgram(m_stored, m_ext, settings, program);
    m_pScale = new QLineEdit(this);
    m_pScale->setReadOnly(true);
    m_pScale->setFocusPolicy(Qt::NoFocus);
    SetControlId(m_pScale, 1045);
    auto* smaller = new QToolButton(this);
    smaller->setArrowType(Qt::UpArrow);
    auto* larger = new QToolButton(this);
    larger->setArrowType(Qt::DownArrow);
    SetControlId(larger, 1069);
    // The up arrow raises settings.scale and the down arrow lowers it, within 0 to 6. At 6 a
    // further click on the up arrow only beeps.
    connect(smaller, &QToolButton::clicked, this, [this] {
        if (settings.scale < 6)
            ++settings.scale;
        else
            vo::ui::Beep();
        ShowSettings();
    });
    connect(larger, &QToolButton::clicked, this, [this] {
        if (settings.scale > 0)
            --settings.scale;
        else
            vo::ui::Beep();
        ShowSettings();
    });
    m_pDecimals = new QSpinBox(this);
    m_pDecimals->setRange(0, 6);
    SetControlId(m_pDecimals, 1070);
    // Also fires when ShowSettings sets a different value, which just writes that value back. A
    // stored 9 would be clamped to 6 by the range, and this handler would then put 6 into the
    // settings.
    connect(m_pDecimals, &QSpinBox::valueChanged, this, [this](int v) { settings.decimals = v; });
    m_pClear = new QCheckBox(QStringLiteral("&Q.清空目标表"), this);
    SetControlId(m_pClear, 1067);
    connect(m_pClear, &QCheckBox::toggled, this, [this](bool on) { settings.clear = on; });
    auto* target = new QLabel(Q(SumTargetText(doc)), this);
    SetControlId(target, 1137);
    m_pText = new QPlainTextEdit(this);
    SetControlId(m_pText, 1135);
    m_pProgram = new QPushButton(QStringLiteral("&E.编辑“源报表生成程序”"), this);
    SetControlId(m_pProgram, 1094);
    connect(m_pProgram, &QPushButton::clicked, this, [this] { SetMode(0); });
    m_pList = new QPushButton(QStringLiteral("&F.编辑参与汇总的源报表"), this);
    SetControlId(m_pList, 1096);
    connect(m_pList, &QPushButton::clicked, this, [this] { SetMode(1); });
    auto* generate = new QPushButton(QStringLiteral("&R.用源报表程序生成源报表"), this);
    SetControlId(generate, 1093);
    connect(generate, &QPushButton::clicked, this, [this] { Generate(); });
    auto* ok = new QPushButton(QStringLiteral("汇总(&S)"), this);
    BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    BindCancel(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("目标报表："), this), 0, 0);
    grid->addWidget(target, 0, 1, 1, 4);
    grid->addWidget(m_pScale, 1, 0);
    grid->addWidget(smaller, 1, 1);
    grid->addWidget(larger, 1, 2);
    grid->addWidget(m_pDecimals, 1, 3);
    grid->addWidget(m_pClear, 1, 4);
    grid->addWidget(m_pText, 2, 0, 1, 5);
    grid->addWidget(m_pProgram, 3, 0, 1, 2);
    grid->addWidget(m_pList, 3, 2, 1, 2);
    grid->addWidget(generate, 3, 4);
    grid->addWidget(ok, 4, 3);
    grid->addWidget(cancel, 4, 4);
    resize(600, 420);
    ShowSettings();
    // Set directly rather than through SetMode(0), which would first store the still empty editor
    // and so wipe the program just read.
    m_pText->setPlainText(Q(program));
    m_pProgram->setEnabled(false);
}

void CBbSumDlg::ShowSettings()
{
    m_pScale->setText(QString::fromUtf8(SumScaleName(settings.scale)));
    m_pDecimals->setValue(settings.decimals);
    m_pClear->setChecked(settings.clear);
}

// Writes the editor's text to whichever string m_mode names, so it must run before m_mode changes.
// QPlainTextEdit returns lines separated by a plain newline, even if the text was set with "\r\n".
void CBbSumDlg::StoreEdit()
{
    (m_mode == 0 ? program : sourceList) = m_pText->toPlainText().toStdString();
}

// Stores the text on show under the old mode, then switches. The button of the mode on show is
// disabled. Calling it with the current mode stores the text and shows it again.
void CBbSumDlg::SetMode(int mode)
{
    StoreEdit();
    m_mode = mode;
    m_pText->setPlainText(Q(mode == 0 ? program : sourceList));
    m_pText->document()->setModified(false);
    m_pProgram->setEnabled(mode != 0);
    m_pList->setEnabled(mode != 1);
}

void CBbSumDlg::Generate()
{
    // Makes the run use the program as it stands in the editor. The old source list is dropped
    // next, even if the run then fails.
    StoreEdit();
    sourceList.clear();
    CBbSumTarget target{OpenYearPath(), m_ext, m_doc.nNo, m_doc.sSubNo};
    std::vector<std::string> names;
    std::string error;
    // An error does not end the method: names that were returned along with it are still listed
    // below.
    if (!RunSumProgram(program, target, names, error))
        vo::fw::ShowMessage(Q(error), msg::Ok | msg::IconError);
    for (const std::string& n : names)
        sourceList += n + "\r\n";
    if (!names.empty()) {
        // SetMode(1) is avoided because, if the list was already on show, it would store the old
        // editor text over the new sourceList.
        m_mode = 1; // the program was stored above
        m_pText->setPlainText(Q(sourceList));
        m_pProgram->setEnabled(true);
        m_pList->setEnabled(false);
    } else if (m_mode == 1) {
        // Nothing was generated while the list was on show, so the editor is emptied to match
        // sourceList. In program mode the program stays visible.
        m_pText->setPlainText(QString());
    }
}

// Returns a copy, and an empty vector as long as the working copy has no values.
std::vector<std::string> CBbSumDlg::Values() const
{
    if (!m_working.aRefText)
        return {};
    return *m_working.aRefText;
}

bool CBbSumDlg::StoreProgram(bool ask)
{
    // In list mode the editor holds the source list, and the program was already stored when the
    // mode changed.
    if (m_mode == 0)
        StoreEdit();
    // The settings are part of the stored text, so changing only the scale or the decimals counts
    // as a change too.
    const std::string text = StoredSumProgram(program, settings, m_ext);
    if (text == m_stored)
        return true;
    // Asked only on the cancel path. Any answer but Yes leaves the report untouched.
    if (ask && vo::fw::ShowMessage(QStringLiteral("汇总程序被改变，认可吗？"), msg::YesNo | msg::IconQuestion) != msg::IdYes)
        return false;
    m_doc.sheet.sExtText = text;
    m_doc.changeCount[9] = 1;
    // A second call without further edits then finds nothing to store.
    m_stored = text;
    return true;
}

void CBbSumDlg::OnOK()
{
    StoreEdit();
    const std::string programText = program;
    // Brings the source list into view, so if the summation fails the dialog stays open with the
    // list ready to correct.
    SetMode(1);
    program = programText;
    if (!SumIntoWorkingCopy(m_doc, SplitSourceList(sourceList), settings, m_working))
        return;
    // Reached only after a successful summation. Without the question the call cannot be refused,
    // so its result is not needed.
    StoreProgram(false);
    CVoDlg::OnOK();
}

void CBbSumDlg::OnCancel()
{
    // Cancelling gives up the summation but may still keep an edited program. The dialog closes
    // whatever the answer is.
    StoreProgram(true);
    CVoDlg::OnCancel();
}
