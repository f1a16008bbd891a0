/*
 * Lets the user enter or change one payroll definition at a time and stores it. The caller hands
 * in a record and says whether it is new; OnInitDialog puts it into the fields, and Validate reads
 * the fields back, refuses the first bad one, builds a record and passes it to StoreEdited. That
 * helper chooses insert or update and is the one place that changes m_rec, which until then keeps
 * the number an update has to look for. Text passes between fields and records through Q and S.
 */
#include "payroll/widgets/payeditdlgs.h"

#include "foundation/dbset.h"
#include "ledger/widgets/setuphelp.h"
#include "payroll/gzformula.h"
#include "payroll/gzguard.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "ui/widgets/maskedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Strips trailing blanks and tabs but keeps leading ones. A field holding nothing but blanks thus
// comes back empty, and the empty tests in the Validate methods catch it.
std::string S(const QString& text)
{
    std::string s = text.toStdString();
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// OK and Cancel in a row under the fields.
void AddButtons(CPosDialog* dlg, QGridLayout* layout, int row, int span)
{
    auto* ok = new QPushButton(QStringLiteral("&S.确定"), dlg);
    dlg->BindOk(ok);
    auto* cancel = MakeDlgButton(dlg, QStringLiteral("&X.取消"), 2);
    dlg->BindCancel(cancel);
    layout->addLayout(MakeButtonRow({ok, cancel}), row, 0, 1, span);
}

// A code over a name, each with its label, and OK and Cancel under them.
void LayOutCodeAndName(CPosDialog* dlg, const QString& codeLabel, QWidget* code, const QString& nameLabel,
                       QWidget* name)
{
    auto* layout = new QGridLayout(dlg);
    layout->addWidget(new QLabel(codeLabel, dlg), 0, 0);
    layout->addWidget(code, 0, 1);
    layout->addWidget(new QLabel(nameLabel, dlg), 1, 0);
    layout->addWidget(name, 1, 1);
    AddButtons(dlg, layout, 2, 2);
}

// Runs a record operation; a database failure is shown and counts as a refusal.
template <class F> bool Store(QWidget* dlg, F&& write)
{
    // Only DbError is caught; another exception goes on to the caller. A plain false from write is
    // handed back without a message from here.
    try {
        return write();
    } catch (const vo::db::DbError& e) {
        ShowDbError(dlg, e);
        return false;
    }
}

// A new record is inserted, an edited one updated under the code it had;
// on a failure (shown) the focus goes back to the field and the dialog stays.
template <class Rec>
bool StoreEdited(QWidget* dlg, vo::db::Database& db, bool isNew, Rec& kept, const Rec& rec, QWidget* focus)
{
    // kept.KNO is the number before the edit: when format 2 is renumbered to 5, the update looks
    // for 2 and rec carries the 5.
    if (!Store(dlg, [&] { return isNew ? rec.Insert(db) : rec.Update(kept.KNO, db); })) {
        focus->setFocus();
        return false;
    }
    // Must wait for the write to succeed. If kept took the new number earlier, the next OK after a
    // refusal would look for a number that was not stored.
    kept = rec;
    return true;
}

// Selects the entry of the combo box that begins with the text.
void SelectStarting(QComboBox* box, const std::string& text)
{
    // Starts from no choice, so that an empty or unmatched text leaves the box at -1 instead of on
    // its first entry. The employee dialog's Validate depends on this to refuse a missing format
    // or department.
    box->setCurrentIndex(-1);
    if (text.empty())
        return;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(Q(text))) {
            box->setCurrentIndex(i);
            return;
        }
}

// Characters an item name cannot hold: they break the stored column text.
constexpr std::string_view kItemNameRefused = "'|[]/";

} // namespace

// ---- 906 ----

CPayFormatEditDlg::CPayFormatEditDlg(vo::db::Database& db, const CGzFmtRec& rec, bool isNew, QWidget* parent)
    : CPosDialog(906, parent, 128), m_rec(rec), m_db(db), m_bNew(isNew)
{
    m_pNo = MakeMaskEdit(this, 1004, QStringLiteral("STRING DIGIT"), 1);
    m_pName = MakeMaskEdit(this, 1005, QStringLiteral("STRING NOT |[]' "), 40);
    LayOutCodeAndName(this, QStringLiteral("格式号："), m_pNo, QStringLiteral("格式名："), m_pName);
}

bool CPayFormatEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    if (m_bNew) {
        setWindowTitle(QStringLiteral("新增工资表格式"));
        // KNO is text, so Val makes the maximum a numeric one; the Count test gives 1 for an empty
        // table, where Max has no value. With a highest number of 3 the proposal is 4; with 9 it
        // would be 10, which the next line holds at 9, the last number Validate accepts.
        const long next = QueryLong(&m_db, "Select iif(Count(*)>0,1+Max(Val(KNO)),1) From GzFmt");
        m_pNo->setText(QString::number(std::min<long>(next, 9)));
    } else {
        setWindowTitle(QStringLiteral("修改工资表格式"));
        m_pNo->setText(Q(m_rec.KNO));
    }
    // Filled for a new record too, so the caller can offer a name to start from.
    m_pName->setText(Q(m_rec.NA));
    return true;
}

bool CPayFormatEditDlg::Validate()
{
    const std::string no = S(m_pNo->text()), name = S(m_pName->text());
    // A text comparison, which is enough for a field of one digit: "0" sorts before "1" and is
    // refused, and so is the empty text.
    if (no < "1" || no > "9")
        return RefuseField(this, "格式号必须是１～９之一!", m_pNo, true);
    if (name.empty())
        return RefuseField(this, "格式名不能为空!", m_pName, true);
    const CGzFmtRec rec{no, gz::Fit(name, 40)};
    // OK on an unchanged record closes the dialog without writing. The comparison comes after
    // gz::Fit, so it is made on the values that would be stored.
    if (!m_bNew && rec == m_rec)
        return true;
    return StoreEdited(this, m_db, m_bNew, m_rec, rec, m_pNo);
}

// ---- 907 ----

CPayItemEditDlg::CPayItemEditDlg(vo::db::Database& db, const CGzColRec& rec, bool isNew, QWidget* parent)
    : CPosDialog(907, parent, 128), m_rec(rec), m_db(db), m_bNew(isNew)
{
    m_pFormat = new QLabel(this);
    m_pFormat->setAlignment(Qt::AlignCenter);
    SetControlId(m_pFormat, 1006);
    m_pNo = MakeMaskEdit(this, 1007, QStringLiteral("STRING DIGIT"), 2);
    m_pName = MakeMaskEdit(this, 1008, QStringLiteral("STRING NOT |[]'/"), 20);
    m_pFormula = MakeMaskEdit(this, 1009, QString(), 240);
    m_pNumber = new QRadioButton(QStringLiteral("数值型"), this);
    SetControlId(m_pNumber, 1031);
    m_pText = new QRadioButton(QStringLiteral("文字型"), this);
    SetControlId(m_pText, 1032);
    m_pCopy = new QCheckBox(QStringLiteral("向下月复制工资数吗？"), this);
    SetControlId(m_pCopy, 1010);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pFormat, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("序号："), this), 1, 0);
    layout->addWidget(m_pNo, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("注：序号为：01～96"), this), 1, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("名称："), this), 2, 0);
    layout->addWidget(m_pName, 2, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("公式："), this), 3, 0);
    layout->addWidget(m_pFormula, 3, 1, 1, 3);
    // Items are named in a formula by their number, never by their name.
    m_pFormulaForm =
        new QLabel(QStringLiteral("注：栏目写作#c加序号，如#c1+#c2；栏目合计写作#s加序号"), this);
    layout->addWidget(m_pFormulaForm, 4, 1, 1, 3);
    layout->addWidget(m_pNumber, 5, 1);
    layout->addWidget(m_pText, 5, 2);
    layout->addWidget(m_pCopy, 6, 1, 1, 3);
    AddButtons(this, layout, 7, 4);
}

bool CPayItemEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    if (m_bNew) {
        setWindowTitle(QStringLiteral("新增工资表项目"));
        // The proposal is made within the format in m_rec.FMT, so the caller must set FMT in the
        // record even for a new item.
        m_pNo->setText(QString::number(CGzColRec::ProposedNumber(m_rec.FMT, m_db)));
    } else {
        setWindowTitle(QStringLiteral("修改工资表项目"));
        m_pNo->setText(Q(m_rec.KNO));
    }
    m_pFormat->setText(QStringLiteral("工资表格式：") + Q(m_rec.FMT));
    m_pName->setText(Q(m_rec.NA));
    m_pFormula->setText(Q(m_rec.FLA));
    // COPY is held as text and only "1" ticks the box. Validate writes back "1" or "0".
    m_pCopy->setChecked(m_rec.COPY == "1");
    (m_rec.bStr ? m_pText : m_pNumber)->setChecked(true);
    return true;
}

bool CPayItemEditDlg::Validate()
{
    // Compared as a number, so 7 and 07 are the same item; gz::Digits then gives the two-digit
    // form that is stored.
    const int no = gz::ToInt(S(m_pNo->text()));
    if (no < 1 || no > 96)
        return RefuseField(this, "序号必须是 1～96之一!", m_pNo, true);
    const std::string name = S(m_pName->text()), formula = S(m_pFormula->text());
    if (name.empty())
        return RefuseField(this, "名称不能为空!", m_pName, true);
    if (name.find_first_of(kItemNameRefused) != std::string::npos)
        return RefuseField(this, "名称不能含有 ' | [ ] / 字符!", m_pName, true);
    // The limit counts GBK bytes, not characters or the UTF-8 bytes of the string: 121 Chinese
    // characters make 242 bytes and are refused. A formula over the limit is refused here, while
    // the name goes through gz::Fit.
    if (vo::text::GbkLength(formula) > 240)
        return RefuseField(this, "公式不能超过240个字节!", m_pFormula, true);
    // CheckItemFormula fills refusal with the message to show; the name goes in along with the
    // formula.
    if (std::string refusal; !gz::CheckItemFormula(name, formula, refusal))
        return RefuseField(this, refusal, m_pFormula, true);
    // The field gets the stored form before the write, so it shows the number actually tried if
    // the write is refused.
    m_pNo->setText(Q(gz::Digits(no, 2)));
    CGzColRec rec;
    // The dialog shows the format but has no field to change it, so FMT is carried over from the
    // given record.
    rec.FMT = m_rec.FMT;
    rec.KNO = gz::Digits(no, 2);
    rec.NA = gz::Fit(name, 20);
    rec.FLA = formula;
    rec.COPY = m_pCopy->isChecked() ? "1" : "0";
    rec.bStr = m_pText->isChecked() ? 1 : 0;
    if (!m_bNew && rec == m_rec)
        return true;
    return StoreEdited(this, m_db, m_bNew, m_rec, rec, m_pNo);
}

// ---- 908 ----

CPayDeptEditDlg::CPayDeptEditDlg(vo::db::Database& db, const CGzDwRec& rec, bool isNew, QWidget* parent)
    : CPosDialog(908, parent, 128), m_rec(rec), m_db(db), m_bNew(isNew)
{
    m_pCode = MakeMaskEdit(this, 1011, QStringLiteral("STRING DIGIT"), 2);
    m_pName = MakeMaskEdit(this, 1012, QStringLiteral("MDBSTRING"), 40);
    LayOutCodeAndName(this, QStringLiteral("序  号："), m_pCode, QStringLiteral("名  称："), m_pName);
}

bool CPayDeptEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    setWindowTitle(m_bNew ? QStringLiteral("新增部门") : QStringLiteral("修改部门"));
    m_pCode->setText(Q(m_bNew ? CGzDwRec::NextCode(m_db) : m_rec.KNO));
    m_pName->setText(Q(m_rec.NA));
    return true;
}

bool CPayDeptEditDlg::Validate()
{
    const int code = gz::ToInt(S(m_pCode->text()));
    if (code < 1 || code > 99)
        return RefuseField(this, "代码必须是 01～99之一!", m_pCode, true);
    const std::string name = S(m_pName->text());
    if (name.empty())
        return RefuseField(this, "名称不能为空!", m_pName, true);
    // The same two-digit code goes into the record and back into the field. The combo box entries
    // of the employee dialog are matched and read by this code at their start.
    const CGzDwRec rec{gz::Digits(code, 2), gz::Fit(name, 40)};
    m_pCode->setText(Q(rec.KNO));
    if (!m_bNew && rec == m_rec)
        return true;
    return StoreEdited(this, m_db, m_bNew, m_rec, rec, m_pCode);
}

// ---- 909 ----

CPayStaffEditDlg::CPayStaffEditDlg(vo::db::Database& db, const CGzMenRec& rec, bool isNew, int codeLength,
                                   QWidget* parent)
    : CPosDialog(909, parent, 128), m_rec(rec), m_db(db), m_bNew(isNew), m_nCodeLength(codeLength)
{
    // The field takes one to six digits whatever length is asked for: a codeLength of 0 gives 1,
    // and 8 gives 6.
    m_pCode = MakeMaskEdit(this, 1014, QStringLiteral("STRING DIGIT"), std::clamp(codeLength, 1, 6));
    m_pName = MakeMaskEdit(this, 1015, QStringLiteral("MDBSTRING"), 20);
    m_pBank = MakeMaskEdit(this, 1016, QStringLiteral("MDBSTRING"), 30);
    m_pDept = new QComboBox(this);
    SetControlId(m_pDept, 1032);
    m_pFmt = new QComboBox(this);
    SetControlId(m_pFmt, 1033);
    auto* layout = new QGridLayout(this);
    const std::pair<const char*, QWidget*> rows[] = {{"&N.代    码：", m_pCode},
                                                     {"&M.姓    名：", m_pName},
                                                     {"&Y.银行账号：", m_pBank},
                                                     {"&D.单    位：", m_pDept},
                                                     {"&F.表 格 式：", m_pFmt}};
    int r = 0;
    // The buddy makes Alt with the marked letter jump to the field. r rises only after the field
    // is placed, so label and field share a row; after five pairs r is 5, the row of the buttons.
    for (const auto& [label, field] : rows) {
        auto* text = new QLabel(QString::fromUtf8(label), this);
        text->setBuddy(field);
        layout->addWidget(text, r, 0);
        layout->addWidget(field, r++, 1);
    }
    AddButtons(this, layout, r, 2);
}

bool CPayStaffEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    setWindowTitle(m_bNew ? QStringLiteral("新增员工") : QStringLiteral("修改员工"));
    // Both boxes must be filled before SelectStarting runs, as it searches the entries already
    // there.
    for (const std::string& text : CGzFmtRec::ComboTexts(m_db))
        m_pFmt->addItem(Q(text));
    for (const std::string& text : CGzDwRec::ComboTexts(m_db))
        m_pDept->addItem(Q(text));
    SelectStarting(m_pFmt, m_rec.Fmt);
    SelectStarting(m_pDept, m_rec.DW);
    m_pCode->setText(Q(m_bNew ? CGzMenRec::NextCode(m_nCodeLength, m_db) : m_rec.KNO));
    m_pName->setText(Q(m_rec.NA));
    m_pBank->setText(Q(m_rec.BANK));
    return true;
}

bool CPayStaffEditDlg::Validate()
{
    const std::string codeText = S(m_pCode->text());
    const int code = gz::ToInt(codeText);
    if (codeText.empty() || code < 1)
        return RefuseField(this, "代码不能为空或小于1!", m_pCode, true);
    const std::string name = S(m_pName->text());
    if (name.empty())
        return RefuseField(this, "姓名不能为空!", m_pName, true);
    // Starts from a copy of the given record, because the month and whatever else has no field
    // here must reach the database unchanged. The lines below replace only what the dialog edits.
    CGzMenRec rec = m_rec;
    rec.KNO = gz::Digits(code, m_nCodeLength);
    m_pCode->setText(Q(rec.KNO));
    if (m_pFmt->currentIndex() < 0)
        return RefuseField(this, "未选择工资表格式!", m_pFmt, true);
    if (m_pDept->currentIndex() < 0)
        return RefuseField(this, "未选择员工所在部门!", m_pDept, true);
    // The reverse of SelectStarting: the format is the first character of its entry and the
    // department the first two, so an entry beginning with 03 gives DW "03". Entries from
    // ComboTexts must keep these codes at the front, with these widths.
    rec.Fmt = m_pFmt->currentText().left(1).toStdString();
    rec.DW = m_pDept->currentText().left(2).toStdString();
    rec.NA = gz::Fit(name, 20);
    rec.BANK = gz::Fit(S(m_pBank->text()), 30);
    return StoreEdited(this, m_db, m_bNew, m_rec, rec, m_pCode);
}
