/*
 * Lists project subjects one level at a time and lets the user move through the tree, edit it, or
 * pick from it. The position is held in two fields: m_nType, the type digit, and m_strCode, the
 * code of the subject whose children are listed, without that digit and empty at the top. Whenever
 * either changes, FillList rebuilds the rows, the parent field, the totals, the caption of the
 * close button and, through ShowLevel, the level length. A balance column of 0 or more turns the
 * same list into a view of openings, so SetBalanceMode belongs before the dialog is initialised.
 */
#include "subledger/widgets/ykprglistdlg.h"

#include "admin/rootapp.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "subledger/widgets/ykbalancetext.h"
#include "subledger/widgets/ykprgeditdlg.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykkm.h"
#include "subledger/ykmodule.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cmath>

using namespace vo::ui;

namespace {

constexpr int kDialog = 955;
constexpr int kListControl = 1000;
// CanDrillDown holds this against the full code, so the type digit counts as one of the 15.
constexpr int kMaxCodeLength = 15;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Splits the code into type and position: "2101" gives type 2 and m_strCode "101", while "2" alone
// gives the top of type 2. The type is not checked here; OnInitDialog turns away one that is out
// of range.
CYkPrgListDlg::CYkPrgListDlg(const std::string& code, int mode, vo::db::Database* db, QWidget* parent)
    : CCodeListDlg(kDialog, kListControl, db, mode, parent), m_pDb(db)
{
    setWindowTitle(QStringLiteral("项目科目表"));
    // This one flag gates the buttons, the list commands, pasting and the edit and delete hooks,
    // so a user without the right can still browse.
    m_bEdit = HasModuleRight(yk::kModuleNumber, "11");
    m_nType = code.empty() ? 0 : code[0] - '0';
    m_strCode = Q(code.size() > 1 ? code.substr(1) : std::string());

    m_pType = new QComboBox(this);
    SetControlId(m_pType, 1006);
    m_pLevel = new QComboBox(this);
    SetControlId(m_pLevel, 1007);
    m_pParent = new QLineEdit(this);
    m_pParent->setReadOnly(true);
    SetControlId(m_pParent, 1001);
    auto* pNew = MakeDlgButton(this, QStringLiteral("&A.新增"), 1017);
    auto* pModify = MakeDlgButton(this, QStringLiteral("&M.修改"), 1018);
    auto* pDelete = MakeDlgButton(this, QStringLiteral("&D.删除"), 1019);
    m_pTypeName = MakeDlgButton(this, QStringLiteral("项目名"), 1066);
    auto* pOpen = new QPushButton(QStringLiteral("&O.打开"), this);
    BindOk(pOpen);
    m_pClose = MakeDlgButton(this, QStringLiteral("&X.关闭"), 1010);
    m_pTotalCaption = new QLabel(QStringLiteral("年初余额合计："), this);
    SetControlId(m_pTotalCaption, 1027);
    m_pTotalSide = new QLabel(this);
    SetControlId(m_pTotalSide, 1025);
    m_pTotalAmount = new QLabel(this);
    SetControlId(m_pTotalAmount, 1026);

    auto* pLayout = new QGridLayout(this);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(new QLabel(QStringLiteral("&P.项  目："), this));
    pTop->addWidget(m_pType, 1);
    pTop->addWidget(m_pTypeName);
    pTop->addWidget(new QLabel(QStringLiteral("&L.当前项目科目级长："), this));
    pTop->addWidget(m_pLevel);
    pTop->addWidget(new QLabel(QStringLiteral("位"), this));
    pLayout->addLayout(pTop, 0, 0);
    auto* pParentRow = new QHBoxLayout;
    pParentRow->addWidget(new QLabel(QStringLiteral("&F.父科目："), this));
    pParentRow->addWidget(m_pParent, 1);
    pLayout->addLayout(pParentRow, 1, 0);
    pLayout->addWidget(&List(), 2, 0);
    auto* pTotal = new QHBoxLayout;
    pTotal->addWidget(m_pTotalCaption);
    pTotal->addWidget(m_pTotalSide);
    pTotal->addWidget(m_pTotalAmount);
    pTotal->addStretch();
    pLayout->addLayout(pTotal, 3, 0);
    pLayout->addLayout(MakeButtonRow({pNew, pModify, pDelete, pOpen, m_pClose}), 4, 0);

    // The buttons send the list's own commands instead of calling EditCode or DeleteCode
    // themselves.
    connect(pNew, &QPushButton::clicked, this, [this] { List().OnCommand(ID_LIST_NEW); });
    connect(pModify, &QPushButton::clicked, this, [this] { List().OnCommand(ID_LIST_MODIFY); });
    connect(pDelete, &QPushButton::clicked, this, [this] { List().OnCommand(ID_LIST_DELETE); });
    // The button closes the dialog only at the top of a type; deeper down it goes back. FillList
    // changes its caption by the same test on m_strCode, so the two must stay in step.
    connect(m_pClose, &QPushButton::clicked, this, [this] {
        if (m_strCode.isEmpty())
            reject();
        else
            Back();
    });
    connect(m_pTypeName, &QPushButton::clicked, this, [this] {
        CYkPrgTypeDlg dlg(m_nType, m_pDb, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        const int type = m_nType;
        std::vector<std::string> names;
        // The names are read before the combo is cleared, so a database error leaves the old
        // entries standing.
        try {
            names = CYkKm::GetPrgTypeNames(*m_pDb);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
            return;
        }
        m_pType->clear();
        for (const std::string& text : names)
            m_pType->addItem(Q(text));
        // Setting the index from code does not emit activated, so the handler below stays quiet
        // and ChangeType has to be called here.
        m_pType->setCurrentIndex(type);
        ChangeType();
    });
    // The signal also comes when the user picks the current type again; the test then keeps the
    // place in the tree. For a new type the code is dropped, because it belongs to the old type's
    // subjects.
    connect(m_pType, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (index != m_nType) {
            m_nType = index;
            m_strCode.clear();
            ChangeType();
        }
    });
    // activated comes only from the user, so the indexes set by ShowLevel and ChangeLevelLength do
    // not bring up the question again.
    connect(m_pLevel, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ChangeLevelLength(); });
    pNew->setEnabled(m_bEdit);
    pModify->setEnabled(m_bEdit);
    pDelete->setEnabled(m_bEdit);
    resize(560, 380);
}

CYkPrgListDlg::~CYkPrgListDlg() = default;

void CYkPrgListDlg::Run(vo::db::Database& db)
{
    CYkPrgListDlg dlg({}, 0, &db);
    dlg.exec();
}

// Only stores the values. Every later test for the balance mode is m_nBalanceColumn >= 0, and the
// initial -1 means off.
void CYkPrgListDlg::SetBalanceMode(const std::string& account, int column, const std::string& otherProject,
                                   const std::string& unit)
{
    m_nBalanceColumn = column;
    m_account = account;
    m_otherProject = otherProject;
    m_unit = unit;
}

// Puts the type digit back in front: type 2 and "101" give "2101", and an empty code gives "2".
// CYkKm and the code structure take codes in this form, the list and m_strCode the short one.
std::string CYkPrgListDlg::Full(const QString& code) const
{
    return std::to_string(m_nType) + code.toStdString();
}

// Checks the type before it is used for any lookup, then fills the combo and the quantity flag.
// The base initialisation comes last because InitColumns and FillList depend on that flag, on the
// type and on the balance column. A database error is shown, but the dialog still opens.
bool CYkPrgListDlg::OnInitDialog()
{
    if (m_nType < 0 || m_nType >= CYkCodeStructure::kTypes) {
        VoMessageBox(this, QStringLiteral("异常！"), MsgIcon::Error);
        reject();
        return false;
    }
    try {
        for (const std::string& text : CYkKm::GetPrgTypeNames(*m_pDb))
            m_pType->addItem(Q(text));
        m_bQuantity = CYkKm::KeepsQuantities(m_nType, *m_pDb);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    m_pType->setCurrentIndex(m_nType);
    m_pType->setEnabled(m_bTypeChangeable);
    m_pTypeName->setEnabled(m_bEdit);
    m_pLevel->setEnabled(m_bEdit);
    const bool balance = m_nBalanceColumn >= 0;
    for (QLabel* label : {m_pTotalCaption, m_pTotalSide, m_pTotalAmount})
        label->setVisible(balance);
    CCodeListDlg::OnInitDialog();
    return true;
}

// The order of the columns must match the texts FillList puts in each row and the split in
// GetColumnFormat. In the plain list the name gives up the 50 that the unit column takes: 100 +
// 250 + 50 or 100 + 300, both 400. With balances and quantities there are seven columns.
void CYkPrgListDlg::InitColumns()
{
    QStringList titles{QStringLiteral("代码"), QStringLiteral("名称")};
    QList<int> widths{100, m_nBalanceColumn >= 0 ? 150 : (m_bQuantity ? 250 : 300)};
    if (m_bQuantity)
        titles << QStringLiteral("单位"), widths << 50;
    if (m_nBalanceColumn >= 0) {
        titles << QStringLiteral("方向"), widths << 50;
        if (m_bQuantity)
            titles << QStringLiteral("数量") << QStringLiteral("单价"), widths << 60 << 70;
        titles << QStringLiteral("金额"), widths << 100;
    }
    List().SetColumns(titles, widths);
}

// Types differ in whether they keep quantities, so the columns are rebuilt before the rows. If the
// flag cannot be read, its former value stays and the list is rebuilt with it.
void CYkPrgListDlg::ChangeType()
{
    try {
        m_bQuantity = CYkKm::KeepsQuantities(m_nType, *m_pDb);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    InitColumns();
    FillList();
    List().clearSelection();
    if (List().GetItemCount() > 0)
        List().SelectItem(0);
}

// Offers the possible digit counts for the level being listed, which is 0 at the top and otherwise
// one below the parent subject. Outside the known levels the combo stays empty.
void CYkPrgListDlg::ShowLevel()
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    const int level = m_strCode.isEmpty() ? 0 : cs.GetCodeLevel(Full(m_strCode)) + 1;
    m_pLevel->clear();
    if (level < 0 || level >= CYkCodeStructure::kLevels)
        return;
    // The limit is what the type's levels leave of the 15 digits, plus the digits this level
    // already has. If the length to level 5 is 10 and this level has 3, the choice runs from 0 to
    // 15 - 10 + 3 = 8. Since the entries start at 0, the index is the length itself, and
    // ChangeLevelLength reads it that way.
    const int most = kMaxCodeLength - cs.GetCodeLengthToLevel(m_nType, 5) + cs.GetLevelLength(m_nType, level);
    for (int n = 0; n <= most; ++n)
        m_pLevel->addItem(QString::number(n));
    m_pLevel->setCurrentIndex(cs.GetLevelLength(m_nType, level));
}

// Asks first, then has CYkKm convert the codes. A no, a database error or a false result all end
// in the same way: the combo goes back to the old length and the list is left as it is.
void CYkPrgListDlg::ChangeLevelLength()
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    const int level = m_strCode.isEmpty() ? 0 : cs.GetCodeLevel(Full(m_strCode)) + 1;
    const int oldLength = cs.GetLevelLength(m_nType, level);
    const int newLength = m_pLevel->currentIndex();
    if (newLength == oldLength)
        return;
    bool changed = false;
    if (VoMessageBox(this, QStringLiteral("真的要修改项目科目代码的长度吗？"), MsgIcon::Question,
                     MsgButtons::YesNo) == MB_RESULT_YES) {
        try {
            changed = CYkKm::ChangeLevelLength(*m_pDb, m_nType, level, oldLength, newLength);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
        }
    }
    if (!changed) {
        m_pLevel->setCurrentIndex(oldLength);
        return;
    }
    // A level without digits cannot stay on view below the top, because FillList would at once
    // give it a digit again and undo the change. Stepping up to the parent avoids that.
    if (newLength == 0 && !m_strCode.isEmpty())
        m_strCode = GetParentCode(m_strCode);
    FillList();
}

// Rebuilds everything that depends on the position. Rows, parent and totals are read inside the
// try; the caption and the level combo are refreshed even after a database error.
void CYkPrgListDlg::FillList()
{
    List().clear();
    const CYkCodeStructure& cs = GetYkCodeStructure();
    const std::string parent = m_strCode.isEmpty() ? std::to_string(m_nType) : Full(m_strCode);
    try {
        // A level of no digits gets one as soon as the user goes down into it.
        const int level = m_strCode.isEmpty() ? 0 : cs.GetCodeLevel(parent) + 1;
        // Listing can therefore write to the database, and without the question ChangeLevelLength
        // asks. The top level is left out, as is a parent with no level below it.
        if (!m_strCode.isEmpty() && level > 0 && level < CYkCodeStructure::kLevels &&
            cs.GetLevelLength(m_nType, level) == 0)
            CYkKm::ChangeLevelLength(*m_pDb, m_nType, level, 0, 1, false);
        CYkKm parentKm(parent, "");
        m_pParent->clear();
        // Reads "(101)name" below the top, and stays empty at the top or when the parent is not
        // found.
        if (!m_strCode.isEmpty() && parentKm.SelectPrg(*m_pDb, 0) > 0)
            m_pParent->setText(QStringLiteral("(%1)%2").arg(m_strCode, Q(parentKm.NA)));
        CYkKm probe(parent, "");
        CYkKmArray rows;
        if (m_nBalanceColumn < 0) {
            probe.LoadPrgArray(*m_pDb, rows, 2);
            // KNO holds the full code; the type digit is cut off because the list and its hooks
            // work with short codes.
            for (const CYkKm& row : rows) {
                QStringList texts{Q(row.KNO.substr(1)), Q(row.NA)};
                if (m_bQuantity)
                    texts << Q(row.UN);
                List().InsertRow(texts, 0);
            }
        } else {
            std::vector<double> amounts, quantities;
            int flag = 0;
            // The three arrays run in parallel: amounts[i] and quantities[i] belong to rows[i].
            probe.LoadChildBalances(m_account, m_otherProject, m_unit, m_nBalanceColumn, *m_pDb, rows,
                                    amounts, quantities, flag);
            std::vector<long long> balances;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const long long fen = ToFen(amounts[i]);
                const double quantity = quantities[i];
                // The sign carries the side: above zero is debit (借), below zero credit (贷).
                // Multiplying by the factor shows the figure without its sign, so -1250 fen
                // appears as 贷 with 1250 fen.
                int factor = fen > 0 ? 1 : fen < 0 ? -1 : 0;
                // With no amount, the quantity decides the side: 0 fen and a quantity of -3 show 贷
                // and 3. Quantities within 0.0001 of zero count as none.
                if (factor == 0 && m_bQuantity)
                    factor = quantity > 0.0001 ? 1 : quantity < -0.0001 ? -1 : 0;
                // The signed amount is kept for the total, not the one shown, so that debits and
                // credits can offset each other.
                balances.push_back(fen);
                QStringList texts{Q(rows[i].KNO.substr(1)), Q(rows[i].NA)};
                if (m_bQuantity)
                    texts << Q(rows[i].UN);
                texts << (factor > 0 ? QStringLiteral("借") : factor < 0 ? QStringLiteral("贷") : QString());
                if (m_bQuantity) {
                    texts << Q(FormatNumber(quantity * factor, 0, 0, 4));
                    // The price is amount over quantity with both signs kept, so a credit of
                    // -12.50 for -5 gives 2.50. A quantity next to zero leaves the cell empty
                    // instead of dividing by it.
                    texts << (std::fabs(quantity) > 1e-6 ? Q(FormatNumber(FenToYuan(fen) / quantity, 0, 2, 4))
                                                         : QString());
                }
                texts << Q(FenText(fen * factor));
                List().InsertRow(texts, 0);
            }
            // The total may have no value; the two text functions take the optional as it is, so
            // nothing may dereference it here.
            const std::optional<long long> total = YkBalanceTotal(balances);
            m_pTotalSide->setText(Q(YkTotalSideText(total)));
            m_pTotalAmount->setText(Q(YkTotalAmountText(total)));
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    m_pClose->setText(m_strCode.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    ShowLevel();
}

// Does more than answer: in the balance mode, opening a single lowest subject runs its balance
// dialog here and then returns false, so that the command goes no further. Everything else is
// allowed, including opening a subject that has others below it.
bool CYkPrgListDlg::IsCodeCommandEnabled(int nId)
{
    if (nId == ID_LIST_OPEN && m_nBalanceColumn >= 0) {
        const QStringList codes = SelectedCodes();
        if (codes.size() == 1 && IsLowestCode(codes.front())) {
            EditBalance(codes.front());
            return false;
        }
    }
    return true;
}

// The edit dialog takes the parent's code and the subject's own digits apart: "10102" under "101"
// is passed as "101" and "02".
void CYkPrgListDlg::EditBalance(const QString& code)
{
    const QString parent = GetParentCode(code);
    CYkPrgEditDlg dlg(false, m_nType, parent.toStdString(), code.mid(parent.size()).toStdString(), m_pDb,
                      this);
    dlg.SetBalance(m_account, m_nBalanceColumn, m_otherProject, m_unit);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The row and the total both depend on the new balance, so the whole list is read again. That
    // loses the selection, which is then restored by code.
    FillList();
    List().clearSelection();
    List().FindAndSelect(code, false);
}

// Opening and modifying need exactly one row, deleting and copying at least one. Cutting is
// refused for everyone, in line with AddMenuItems and CutCopy.
bool CYkPrgListDlg::IsListCommandEnabled(int nId)
{
    const int n = static_cast<int>(List().GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return m_bEdit;
    case ID_LIST_OPEN:
        return n == 1;
    case ID_LIST_MODIFY:
        return m_bEdit && n == 1;
    case ID_LIST_DELETE:
        return m_bEdit && n >= 1;
    case ID_EDIT_CUT:
        return false;
    case ID_EDIT_COPY:
        return n >= 1;
    case ID_EDIT_PASTE:
        return m_bEdit;
    default:
        return true;
    }
}

void CYkPrgListDlg::AddMenuItems(QMenu& menu)
{
    // actions() returns a copy of the list, so removing an action inside the loop does not disturb
    // it.
    for (QAction* action : menu.actions())
        if (action->data().toInt() == ID_EDIT_CUT)
            menu.removeAction(action);
}

// With nothing selected the clipboard keeps its content. The path of the year file travels with
// the codes, as they mean nothing without the file they come from.
void CYkPrgListDlg::CutCopy(bool bCut)
{
    if (bCut)
        return;
    QStringList codes;
    for (const QString& code : SelectedCodes())
        codes << Q(Full(code));
    if (!codes.isEmpty())
        PutClipboardRows(false, Q(m_pDb->Path()), codes, GetListNumber());
}

// oldCode is a full code as CutCopy wrote it, possibly of another type. The subject goes under the
// parent now listed, or under the bare type digit at the top. newCode comes back empty, as
// CopyFromOtherFile tells only whether it worked.
bool CYkPrgListDlg::PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut)
{
    if (bCut || !m_bEdit)
        return false;
    const std::string parent = m_strCode.isEmpty() ? std::to_string(m_nType) : Full(m_strCode);
    if (!CYkKm::CopyFromOtherFile(*m_pDb, source, parent, oldCode.toStdString()))
        return false;
    newCode.clear();
    return true;
}

Qt::Alignment CYkPrgListDlg::GetColumnFormat(int nColumn)
{
    // This is also the index of the side column: 2 after code and name, 3 when the unit stands
    // between. The columns after it hold figures and are aligned right.
    const int textColumns = m_bQuantity ? 3 : 2;
    if (m_nBalanceColumn >= 0 && nColumn > textColumns)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

void CYkPrgListDlg::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(539);
}

bool CYkPrgListDlg::CodeExists(const QString& code)
{
    CYkKm km(Full(code), "");
    return km.SelectPrg(*m_pDb, 0) > 0;
}

bool CYkPrgListDlg::IsCodeReferenced(const QString& code)
{
    return CYkKm(Full(code), "").IsReferenced(*m_pDb);
}

// The empty code stands for the top of the type and never counts as a lowest subject.
bool CYkPrgListDlg::IsLowestCode(const QString& code)
{
    if (code.isEmpty())
        return false;
    CYkKm km(Full(code), "");
    return km.SelectPrg(*m_pDb, 1) == 1;
}

// Levels count from 0, so a subject on level 4 can still be opened to show level 5, but one on
// level 5 cannot. A negative level is refused as well.
bool CYkPrgListDlg::CanDrillDown(const QString& code)
{
    const std::string full = Full(code);
    const int level = GetYkCodeStructure().GetCodeLevel(full);
    return level >= 0 && level <= 4 && full.size() <= kMaxCodeLength;
}

// Goes through the full code and back. For a subject of the first level only the type digit
// remains, which becomes an empty string: the top of the type.
QString CYkPrgListDlg::GetParentCode(const QString& code)
{
    const std::string parent = GetPrgParentCode(Full(code));
    return parent.size() > 1 ? Q(parent.substr(1)) : QString();
}

// On success, code is replaced by the one the dialog stored, since the user may have changed it
// or, for a new subject, typed it there.
bool CYkPrgListDlg::EditCode(QString& code, bool bNew)
{
    if (!m_bEdit)
        return false;
    const std::string parent = m_strCode.toStdString();
    // The code must lie under m_strCode: its leading digits are cut by length without a
    // comparison, and substr throws if the code is shorter than the parent.
    const std::string own = bNew ? std::string() : code.toStdString().substr(parent.size());
    CYkPrgEditDlg dlg(bNew, m_nType, parent, own, m_pDb, this);
    // Entering openings, a lowest subject is changed as a double-click opens it.
    if (!bNew && m_nBalanceColumn >= 0 && IsLowestCode(code))
        dlg.SetBalance(m_account, m_nBalanceColumn, m_otherProject, m_unit);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    code = Q(dlg.StoredCode());
    return true;
}

// CanDelete gives the reason in message; when it leaves that empty, the refusal is silent.
bool CYkPrgListDlg::CanDeleteCode(const QString& code)
{
    if (!m_bEdit)
        return false;
    std::string message;
    if (CYkKm(Full(code), "").CanDelete(*m_pDb, message))
        return true;
    if (!message.empty())
        VoMessageBox(this, Q(message), MsgIcon::Error);
    return false;
}

// Checks nothing itself and lets a database error pass to the caller; the checks are in
// CanDeleteCode, which has to come first.
void CYkPrgListDlg::DeleteCode(const QString& code)
{
    CYkKm(Full(code), "").Delete(*m_pDb, true);
}
