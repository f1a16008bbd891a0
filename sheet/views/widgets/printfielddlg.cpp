/*
 * Edits one print field of an item and stores it in the database. The constructor only builds the
 * controls; OnInitDialog fills them from m_field, which is loaded for an existing field and keeps
 * the values given to StartFrom for a new one. OnOK gathers the controls into a separate record
 * and hands it to printitems::StoreField. Only when that succeeds does m_field take the new values
 * and the dialog close, so a refusal or database error leaves the user's input on screen.
 */
#include "sheet/views/widgets/printfielddlg.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/text/number.h"
#include "sheet/views/printitems.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include <climits>

// The order here is the order of the entries in the face list, which OnInitDialog fills from this
// array.
const char* const CPrintFieldDlg::kFaces[4] = {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"};

namespace {

// What "%d" reads from the start of the text (after blanks); the fallback when it reads nothing.
int ScanInt(const QString& text, int fallback)
{
    const std::string t = text.trimmed().toStdString();
    // The place where the first digit must stand: 1 after a sign, otherwise 0. For "+" the size is
    // 1 as well, so the next test returns the fallback without reading past the end.
    const std::size_t digits = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (t.size() <= digits || t[digits] < '0' || t[digits] > '9')
        return fallback;
    const long long value = vo::text::LeadingLong(t);
    // Limits the value before narrowing it: 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The parent widget owns the edit and deletes it, so the pointers kept by the dialog need no
// cleanup.
CMaskEdit* Edit(QWidget* pParent, int nId, const char* type, int nDigits, int nDecimals)
{
    auto* pEdit = new CMaskEdit(pParent);
    pEdit->SetMask(QString::fromUtf8(type), nDigits, nDecimals);
    CVoDlg::SetControlId(pEdit, nId);
    return pEdit;
}

} // namespace

// The database is held by reference and must outlive the dialog; it is not read until
// OnInitDialog. m_nNumber stays the number the dialog was opened with, even if the user types
// another.
CPrintFieldDlg::CPrintFieldDlg(vo::db::Database& db, int itemCode, int fieldNumber, bool isNew,
                               QWidget* pParent)
    : CPosDialog(821, pParent, 128), m_db(db), m_nItemCode(itemCode), m_nNumber(fieldNumber), m_bNew(isNew)
{
    auto* pGrid = new QGridLayout(this);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    m_pNumber = Edit(this, 1005, "NUMBER 1", 4, 0);
    m_pName = Edit(this, 1006, "MDBSTRING", 50, -1);
    m_pX = Edit(this, 1009, "NUMBER 1", 5, 0);
    m_pY = Edit(this, 1010, "NUMBER 1", 5, 0);
    m_pHeight = Edit(this, 1007, "NUMBER 1", 4, 0);
    m_pWeight = Edit(this, 1008, "NUMBER 100 900", 3, 0);
    m_pWidth = Edit(this, 1014, "NUMBER 0", 3, 0);
    m_pFace = new QComboBox(this);
    SetControlId(m_pFace, 1011);
    m_pItalic = new QCheckBox(QStringLiteral("斜体"), this);
    SetControlId(m_pItalic, 1012);
    m_pUnderline = new QCheckBox(QStringLiteral("下划线"), this);
    SetControlId(m_pUnderline, 1013);

    pGrid->addWidget(label("序  号"), 0, 0);
    pGrid->addWidget(m_pNumber, 0, 1);
    pGrid->addWidget(label("字域名"), 0, 2);
    pGrid->addWidget(m_pName, 0, 3);
    pGrid->addWidget(label("打印位置坐标：水平"), 1, 0);
    pGrid->addWidget(m_pX, 1, 1);
    pGrid->addWidget(label("垂直"), 1, 2);
    pGrid->addWidget(m_pY, 1, 3);
    pGrid->addWidget(label("字  高"), 2, 0);
    pGrid->addWidget(m_pHeight, 2, 1);
    pGrid->addWidget(label("字粗"), 2, 2);
    pGrid->addWidget(m_pWeight, 2, 3);
    pGrid->addWidget(label("字样名"), 3, 0);
    pGrid->addWidget(m_pFace, 3, 1);
    pGrid->addWidget(m_pItalic, 3, 2);
    pGrid->addWidget(m_pUnderline, 3, 3);
    pGrid->addWidget(label("打印宽度(字符数)"), 4, 0);
    pGrid->addWidget(m_pWidth, 4, 1);
    auto* pOk = new QPushButton(QStringLiteral("确定"), this);
    pOk->setDefault(true);
    BindOk(pOk);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    BindCancel(pCancel);
    pGrid->addWidget(pOk, 5, 2);
    pGrid->addWidget(pCancel, 5, 3);
}

CPrintFieldDlg::~CPrintFieldDlg() = default;

// Has to be called before the dialog is initialised, since the controls are filled only then. It
// serves new fields: for an existing one Load reads the stored field into the same record.
void CPrintFieldDlg::StartFrom(const CPrintField& field)
{
    m_field = field;
}

bool CPrintFieldDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    try {
        if (m_bNew) {
            setWindowTitle(QStringLiteral("增加打印字域"));
            // Only the number is replaced; the other values from StartFrom stay as a starting
            // point.
            m_field.m_nNumber = printitems::ProposeFieldNumber(m_db, m_nItemCode);
        } else {
            setWindowTitle(QStringLiteral("修改打印字域属性"));
            if (!m_field.Load(m_nItemCode, m_nNumber, m_db)) {
                vo::ui::VoMessageBox(this, QStringLiteral("该字域不存在！"));
                // Closed as cancelled once the dialog runs.
                QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
                return true;
            }
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        // Queued, because the dialog is still being initialised; the early return leaves the
        // controls unfilled.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return true;
    }
    for (const char* face : kFaces)
        m_pFace->addItem(QString::fromUtf8(face));
    // A face that is not in the list gives -1, which leaves the box without a selection.
    m_pFace->setCurrentIndex(m_pFace->findText(m_field.m_strFace));
    m_pNumber->setText(QString::number(m_field.m_nNumber));
    m_pX->setText(QString::number(m_field.m_nX));
    m_pY->setText(QString::number(m_field.m_nY));
    m_pHeight->setText(QString::number(m_field.m_nFontHeight));
    m_pWeight->setText(QString::number(m_field.m_nWeight));
    m_pWidth->setText(QString::number(m_field.m_nWrapWidth));
    m_pName->setText(m_field.m_strCaption);
    m_pItalic->setChecked(m_field.m_nItalic != 0);
    m_pUnderline->setChecked(m_field.m_nUnderline != 0);
    // A module's field keeps its number and name.
    if (m_field.m_nNumber < kFirstUserField) {
        m_pNumber->setReadOnly(true);
        m_pName->setReadOnly(true);
        m_pX->setFocus();
    }
    return true;
}

void CPrintFieldDlg::OnOK()
{
    // Starts from the defaults of CPrintField, not from m_field: an empty position, height or
    // weight falls back to those defaults, and an unreadable number becomes 0.
    CPrintField field;
    field.m_nNumber = ScanInt(m_pNumber->text(), 0);
    field.m_nX = ScanInt(m_pX->text(), field.m_nX);
    field.m_nY = ScanInt(m_pY->text(), field.m_nY);
    field.m_nFontHeight = ScanInt(m_pHeight->text(), field.m_nFontHeight);
    field.m_nWeight = ScanInt(m_pWeight->text(), field.m_nWeight);
    field.m_strCaption = m_pName->text();
    field.m_nWrapWidth = StrToInt(m_pWidth->text().toStdString());
    if (m_pFace->currentIndex() >= 0)
        field.m_strFace = m_pFace->currentText();
    field.m_nItalic = m_pItalic->isChecked() ? 1 : 0;
    field.m_nUnderline = m_pUnderline->isChecked() ? 1 : 0;
    CLayoutRefusal refusal;
    try {
        // Both numbers are passed, the one now typed and the one the dialog was opened with, so a
        // renumbered field can still be matched to its stored record.
        refusal = printitems::StoreField(m_db, m_nItemCode, field, m_nNumber, m_bNew);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return;
    }
    // A refusal carries the text to show. The dialog stays open with the focus on the number, and
    // m_field is still unchanged.
    if (refusal) {
        vo::ui::VoMessageBox(this, QString::fromStdString(refusal.text));
        m_pNumber->setFocus();
        return;
    }
    // Set before the base class closes the dialog, so m_field already holds the stored values by
    // then.
    m_field = field;
    CPosDialog::OnOK();
}
