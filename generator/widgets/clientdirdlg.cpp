/*
 * Shows one kind of Frd rows as a list that is walked level by level, and edits single rows in a
 * second dialog. The code of the group on show doubles as the picker's result, so moving down,
 * going back and choosing all work through m_strCode. Listing, checks, deleting and pasting go
 * through CFrd on the linked connection, while adding and changing are stored by the edit dialog
 * when it is accepted. The edit right is read at construction and gates the buttons, the commands
 * and the edit and delete steps. PickPartner wraps the directory in one call and lends it a
 * writable connection when the operator has the right.
 */
#include "generator/widgets/clientdirdlg.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "generator/frd.h"
#include "generator/linkedfile.h"
#include "generator/moneyaccount.h"
#include "generator/pickerfilters.h"
#include "generator/widgets/dlgtext.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/commands.h"
#include "ui/widgets/dialogfit.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <filesystem>

using gen::dlg::Q;
using gen::dlg::S;
using namespace vo::ui;

namespace {

constexpr int kPartnerLogIndex = 0; // operation code 800
// The longest full code, group prefix and dashes included. The edit dialog works out from it how
// many digits the own part may take.
constexpr int kCodeLength = 14;
// Marks a place that has not been stored yet. It is compared for equality, so it must stay a point
// no dialog is left at.
const QPoint kNotSet(-1000, -1000);

// The position in this array is the kind number, 0 to 3, since the combo box is set by index.
// Changing the order would mislabel the kinds.
const char* const kKindNames[] = {"购货客户", "销货客户", "零售点", "存货领用单位"};

// The kind as text, in the form the YW column holds and the log notes use.
std::string Kind(int kind)
{
    return std::to_string(kind);
}

// Callers log after the change has been reported as done, so a refused change leaves no entry.
void Log(const std::string& note)
{
    CLogEntry(gen::kSettlementModule, kPartnerLogIndex, note);
}

} // namespace

// ---- 941 ----

CClientDirDlg::CClientDirDlg(vo::db::Database* linked, int mode, int kind, const QString& code,
                             QWidget* parent)
    : CCodeListDlg(941, 1000, linked, mode, parent), m_kind(kind < 0 || kind > 3 ? 0 : kind)
{
    // A kind outside 0 to 3 has become 0 by now, so m_kind can index the names and the edit places
    // without a further check.
    setWindowTitle(QStringLiteral("往来客户目录..."));
    m_strCode = code;
    m_bEditRight = HasModuleRight(gen::kSettlementModule, "01");
    m_editPlaces.fill(kNotSet);
    try {
        // The captions must be known before the list is built, because both the columns and the
        // cells follow their number. With no database or after an error there are none, and the
        // list has just its three fixed columns.
        if (m_pDatabase)
            m_captions = PartnerNoteCaptions(*m_pDatabase, m_kind);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_kinds = new QComboBox(this);
    for (const char* k : kKindNames)
        m_kinds->addItem(QString::fromUtf8(k));
    m_kinds->setCurrentIndex(m_kind);
    // The box just shows the kind, which stays the same for the life of the dialog.
    m_kinds->setEnabled(false);
    head->addWidget(m_kinds);
    head->addWidget(new QLabel(QStringLiteral("父级组："), this));
    m_parentText = new QLabel(this);
    head->addWidget(m_parentText, 1);
    top->addLayout(head);
    top->addWidget(&List(), 1);
    auto* buttons = new QHBoxLayout;
    // The button order on screen is the order here. The numbers are the keys Button() looks up.
    const std::pair<int, QString> defs[] = {
        {1053, QStringLiteral("&O.打开")},   {1055, QStringLiteral("打开全部")},
        {1054, QStringLiteral("&I.进子目")}, {1007, QStringLiteral("&Z.增类组")},
        {1008, QStringLiteral("&N.增客户")}, {1009, QStringLiteral("&M.修改")},
        {1003, QStringLiteral("&D.删除")},   {1066, QStringLiteral("&X.关闭")}};
    for (const auto& [id, text] : defs) {
        auto* b = new QPushButton(text, this);
        // Without this Qt would let Enter press whichever button has the focus instead of the
        // default one, Open.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        m_buttons.emplace_back(id, b);
    }
    top->addLayout(buttons);
    Button(1053)->setDefault(true);
    Button(1055)->setEnabled(GetMode() >= 2);
    for (int id : {1007, 1008, 1009, 1003})
        Button(id)->setEnabled(m_bEditRight);
    connect(Button(1053), &QPushButton::clicked, this, [this] { Open(); });
    connect(Button(1055), &QPushButton::clicked, this, [this] { OpenAll(); });
    connect(Button(1054), &QPushButton::clicked, this, [this] { Forward(); });
    connect(Button(1007), &QPushButton::clicked, this, [this] { AddGroup(); });
    connect(Button(1008), &QPushButton::clicked, this, [this] { AddPartner(); });
    connect(Button(1009), &QPushButton::clicked, this, [this] { ModifyCode(); });
    connect(Button(1003), &QPushButton::clicked, this, [this] { DeleteCodes(); });
    // One button serves two purposes: at the top level it closes the dialog, inside a group it
    // goes up one level. FillList keeps its caption in step with the same test on m_strCode.
    connect(Button(1066), &QPushButton::clicked, this, [this] {
        if (m_strCode.isEmpty())
            reject();
        else
            Back();
    });
    resize(640, 420);
}

// Gives null for an id that is not in the table. The callers here use the result unchecked, so an
// id they pass must have an entry in the constructor's table.
QPushButton* CClientDirDlg::Button(int id) const
{
    for (const auto& [i, b] : m_buttons)
        if (i == id)
            return b;
    return nullptr;
}

bool CClientDirDlg::OnInitDialog()
{
    // The edit dialog's places are not kept from one opening to the next.
    m_editPlaces.fill(kNotSet);
    return CCodeListDlg::OnInitDialog();
}

// EditCode has no parameter for the type of a new row, so the flag carries it across NewCode. It
// is reset afterwards, or the next AddPartner would create a group.
void CClientDirDlg::AddGroup()
{
    m_bAddingGroup = true;
    NewCode();
    m_bAddingGroup = false;
}

void CClientDirDlg::AddPartner()
{
    NewCode();
}

// Accepts with an empty code, which the caller reads as every partner. The mode is tested again
// because the menu command gets here without passing the button's enabled state.
void CClientDirDlg::OpenAll()
{
    if (GetMode() < 2)
        return;
    m_strCode.clear();
    CloseOk();
}

bool CClientDirDlg::IsCodeCommandEnabled(int nId)
{
    // The list offers its commands here first: the directory runs its own.
    switch (nId) {
    // The list's ordinary New creates a group here; partners have a command of their own.
    case ID_LIST_NEW:
        if (m_bEditRight)
            AddGroup();
        // False after the work is done tells the list that there is nothing left for it to run.
        return false;
    case gencmd::NewPartner:
        if (m_bEditRight)
            AddPartner();
        return false;
    case gencmd::OpenAll:
        OpenAll();
        return false;
    default:
        return IsListCommandEnabled(nId);
    }
}

// Changing commands depend on the edit right. Copy is not among them and is left to the base
// class, so the right is not asked for here.
bool CClientDirDlg::IsListCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case gencmd::NewPartner:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return m_bEditRight;
    case ID_LIST_OPEN:
        // Opening needs exactly one selected row; none or several disable it.
        return SelectedCodes().size() == 1;
    case gencmd::OpenAll:
        return GetMode() >= 2;
    default:
        return CCodeListDlg::IsListCommandEnabled(nId);
    }
}

// Adapts the finished list menu: New is renamed to adding a group, and adding a partner is put in
// front of it. The commands are found by the id in the action's data, not by their text, which may
// change.
void CClientDirDlg::AddMenuItems(QMenu& menu)
{
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    for (QAction* a : menu.actions()) {
        if (a->data().toInt() == ID_LIST_NEW)
            newAction = a;
        if (a->data().toInt() == ID_LIST_OPEN)
            openAction = a;
    }
    if (newAction) {
        newAction->setText(QStringLiteral("增类组(&Z)"));
        auto* partner = new QAction(QStringLiteral("增客户(&N)\tCtrl+N"), &menu);
        partner->setData(gencmd::NewPartner);
        menu.insertAction(newAction, partner);
    }
    auto* all = new QAction(QStringLiteral("打开全部"), &menu);
    all->setData(gencmd::OpenAll);
    // When the menu has no Open entry openAction is null, and Qt then appends the new action at
    // the end.
    menu.insertAction(openAction, all);
}

void CClientDirDlg::InitColumns()
{
    QStringList captions{QStringLiteral("客户代码"), QStringLiteral("客户名称"), QStringLiteral("属性")};
    // The integer division gives kinds 0 and 1 a name column of 200 and kinds 2 and 3 one of 330.
    QList<int> widths{100, 200 + 130 * (m_kind / 2), 50};
    for (const std::string& c : m_captions) {
        captions << Q(c);
        widths << 100;
    }
    List().SetColumns(captions, widths);
}

// Rebuilds the list for the group in m_strCode. The heading shows the group's code and name, or
// stays empty when no such row is found.
void CClientDirDlg::FillList()
{
    List().clear();
    Button(1066)->setText(m_strCode.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    try {
        CFrd parent;
        m_parentText->setText(parent.Load(m_pDatabase, m_kind, S(m_strCode))
                                  ? m_strCode + QStringLiteral("：") + Q(RightTrimmed(parent.Na()))
                                  : QString());
        CFrd children(m_kind, S(m_strCode));
        CVoDataArray rows;
        children.LoadAt(m_pDatabase, rows, 2);
        for (const CVoData& r : rows) {
            // A row counts as a partner when the trimmed mark is "1"; every other value is shown
            // as a group.
            const bool partner = RightTrimmed(r.m_Texts[CFrd::kIsGoods]) == "1";
            QStringList cells{Q(RightTrimmed(r.m_Texts[CFrd::kKno])), Q(RightTrimmed(r.m_Texts[CFrd::kNa])),
                              partner ? QStringLiteral("客户") : QStringLiteral("类组")};
            // One cell per caption keeps the row in line with the columns. Groups get blanks
            // instead of their stored notes.
            for (std::size_t i = 0; i < m_captions.size(); ++i)
                cells << (partner ? Q(RightTrimmed(r.m_Texts[CFrd::kNt0 + i])) : QString());
            List().InsertRow(cells, partner ? 0 : 1);
        }
    } catch (const vo::db::DbError& e) {
        vo::fw::ShowMessage(Q(e.UserMessage()), vo::fw::msg::Ok | vo::fw::msg::IconError);
    }
}

bool CClientDirDlg::CodeExists(const QString& code)
{
    CFrd row;
    return row.Load(m_pDatabase, m_kind, S(code));
}

// The row is built from its key alone and not loaded, so the check works from kind and code.
bool CClientDirDlg::IsCodeReferenced(const QString& code)
{
    CFrd row(m_kind, S(code));
    return row.IsReferenced(m_pDatabase);
}

bool CClientDirDlg::IsLowestCode(const QString& code)
{
    // The code exists and nothing lies below it.
    CFrd row(m_kind, S(code));
    // The empty code stands for the top level and is ruled out before the query is made.
    return !code.isEmpty() && row.Select(m_pDatabase, 1, 0) == 1;
}

// Only a group that still exists can be entered. A partner has no level of its own to show.
bool CClientDirDlg::CanDrillDown(const QString& code)
{
    CFrd row;
    return row.Load(m_pDatabase, m_kind, S(code)) && !row.IsPartner();
}

// Runs the edit dialog for a new or an existing row. The code goes in as the starting code and is
// replaced only on OK; after a cancel or a missing row it is unchanged.
bool CClientDirDlg::EditCode(QString& code, bool bNew)
{
    if (!m_bEditRight)
        return false;
    bool partner = !m_bAddingGroup;
    if (!bNew) {
        CFrd row;
        if (!row.Load(m_pDatabase, m_kind, S(code)))
            return false;
        // For an existing row the stored type decides, whatever m_bAddingGroup says.
        partner = row.IsPartner();
    }
    // Groups of every kind share slot 0, and partners of kind k use slot 1 + k. Kind 2 thus uses
    // slot 3, and kind 3 the last of the five.
    QPoint& place = m_editPlaces[partner ? static_cast<std::size_t>(1 + m_kind) : 0];
    CClientEditDlg dlg(m_pDatabase, m_kind, S(m_strCode), S(code), bNew, partner, m_captions,
                       place == kNotSet ? nullptr : &place, this);
    if (place == kNotSet) {
        // Placed at the main window's bottom right the first time.
        if (QWidget* main = vo::ui::VoMainWindow()) {
            // The size must be settled first, since the position is counted back from the width
            // and height. With the main window's right edge at 1279 and a width of 400, the dialog
            // starts at 1279 - 400 - 6 = 873.
            dlg.adjustSize();
            const QRect r = main->frameGeometry();
            dlg.move(r.right() - dlg.width() - 6, r.bottom() - dlg.height());
        }
    }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // On the first opening the dialog was given no place to write to, so it is stored here.
    // Cancelling keeps the earlier place.
    place = vo::ui::RememberedPlace(&dlg, vo::ui::VoMainWindow());
    code = Q(dlg.Code());
    return true;
}

// Tells whether the row may go, and shows the reason when it may not: either the row no longer
// exists, or CanDelete refused and its message is shown.
bool CClientDirDlg::CanDeleteCode(const QString& code)
{
    if (!m_bEditRight)
        return false;
    CFrd row;
    std::string message;
    if (!row.Load(m_pDatabase, m_kind, S(code)))
        message = "“" + S(code) + "”已不存在！";
    else if (row.CanDelete(m_pDatabase, message) > 0)
        return true;
    vo::fw::ShowMessage(Q(message), vo::fw::msg::Ok);
    return false;
}

// The row is loaded afresh, as it may have disappeared since the check. In that case nothing is
// done and nothing is logged.
void CClientDirDlg::DeleteCode(const QString& code)
{
    CFrd row;
    if (!row.Load(m_pDatabase, m_kind, S(code)))
        return;
    if (row.DeleteRecord(m_pDatabase, true))
        Log("删除：" + Kind(m_kind) + "_" + S(code));
}

// Puts one row and what lies below it under newCode, either as a move or as a copy. False means
// that nothing was logged for this code.
bool CClientDirDlg::PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut)
{
    CFrd from;
    // A negative source kind means that no clipboard kind was read, and the directory's own kind
    // is taken.
    const int sourceKind = m_sourceKind < 0 ? m_kind : m_sourceKind;
    if (!from.Load(&source, sourceKind, S(oldCode)))
        return false;
    CFrd to(from);
    // The target starts as a full copy of the source row, so name and notes come along. Kind, code
    // and level count must then be set together, because the level count is derived from the code.
    to.Yw() = Kind(m_kind);
    to.Kno() = S(newCode);
    to.m_Longs[0] = CVoData::CountLevels(S(newCode));
    // A rename works only within one kind and one connection. The connections are compared as
    // objects, not by path; every other case takes the copying branch below.
    if (bCut && sourceKind == m_kind && &source == m_pDatabase) {
        // A move: the row, its subtree and every reference take the new code.
        if (!to.RenameCode(m_pDatabase, from, true))
            return false;
        Log("移动：" + Kind(sourceKind) + "_" + S(oldCode) + "->" + Kind(m_kind) + "_" + S(newCode));
        return true;
    }
    if (!to.PasteSubtree(m_pDatabase, &source, from, true))
        return false;
    Log("复制：" + source.Path() + " " + Kind(sourceKind) + "_" + S(oldCode) + "->" + m_pDatabase->Path() +
        " " + Kind(m_kind) + "_" + S(newCode));
    return true;
}

bool CClientDirDlg::CheckCutTarget()
{
    // Only a move within the kind can land inside itself.
    return m_sourceKind == m_kind;
}

// Adds the kind as a last row behind the codes, to be taken off again by GetClipboardRows. Codes 1
// and 2 of kind 3 are stored as the rows 1, 2, 3.
void CClientDirDlg::CutCopy(bool bCut)
{
    QStringList rows = SelectedCodes();
    if (rows.isEmpty() || !m_pDatabase)
        return;
    rows << QString::number(m_kind);
    vo::ui::PutClipboardRows(bCut, Q(m_pDatabase->Path()), rows, gencmd::kPartnerClipboard);
}

int CClientDirDlg::GetClipboardRows(QStringList& rows, bool& bCut)
{
    // Cleared first, so that a clipboard that cannot be used does not leave the kind of an earlier
    // paste behind.
    m_sourceKind = -1;
    // A usable clipboard has at least one code and the kind, so a single row is not enough.
    if (List().ListGetClipboardRows(rows, bCut) <= 1)
        return 0;
    bool ok = false;
    // The kind must come off before the codes are checked and counted. Three rows on the clipboard
    // give two codes.
    const int kind = rows.takeLast().toInt(&ok);
    if (!ok || kind < 0 || kind > 3)
        return 0;
    m_sourceKind = kind;
    // A copy from another kind never moves the rows.
    if (kind != m_kind)
        bCut = false;
    // The codes must be partner codes before they are used.
    for (const QString& r : rows)
        if (!IsClientCode(S(r)))
            return 0;
    return static_cast<int>(rows.size());
}

std::unique_ptr<vo::db::Database> CClientDirDlg::OpenPasteSource(const std::string& path)
{
    // Another linked data set: an existing file with the partner table, read only.
    std::error_code ec;
    // The path is resolved once, links and relative parts included, so that the permission check
    // and the opening use the same file.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec) ||
        !gen::MayPasteFrom(real.string(), m_pDatabase ? m_pDatabase->Path() : std::string()))
        return nullptr;
    return gen::OpenLinkedFile(real.string(), "CH");
}

// ---- 920 ----

CClientEditDlg::CClientEditDlg(vo::db::Database* linked, int kind, const std::string& parent,
                               const std::string& code, bool adding, bool partner,
                               const std::vector<std::string>& captions, QPoint* place, QWidget* owner)
    : QDialog(owner), m_db(linked), m_kind(kind), m_prefix(parent.empty() ? std::string() : parent + "-"),
      m_adding(adding), m_partner(partner), m_place(place)
{
    // Four titles, by adding or changing and by partner or group.
    setWindowTitle(adding ? (partner ? QStringLiteral("新增客户...") : QStringLiteral("新增类组..."))
                          : (partner ? QStringLiteral("修改客户...") : QStringLiteral("修改类组...")));
    // The starting values are those of the row handed in, when there is one.
    CFrd row;
    // When adding, the code handed in may name an existing row, whose name and notes are then
    // offered as a start. Without such a row the fields are empty.
    const bool found = row.Load(m_db, kind, code);
    std::string own;
    // The prefix uses up part of the length. Under the group 12-3 the prefix 12-3- has five
    // characters, which leaves 14 - 5 = 9 digits.
    int limit = kCodeLength - static_cast<int>(m_prefix.size());
    if (adding) {
        CFrd group(kind, parent);
        const std::string next = group.GetNextCode(m_db);
        // The suggested code is a full code, and only the part behind the prefix can be edited. If
        // that part is too long, its last digits are kept.
        own = next.size() > m_prefix.size() ? next.substr(m_prefix.size()) : next;
        if (static_cast<int>(own.size()) > limit && limit > 0)
            own = own.substr(own.size() - static_cast<std::size_t>(limit));
    } else {
        m_oldCode = code;
        own = code.size() > m_prefix.size() ? code.substr(m_prefix.size()) : code;
        // No code of the subtree may outgrow the code length.
        CFrd subtree(kind, code);
        // A longer own part lengthens every code below it by as much. With an own part of 3 digits
        // and a longest code of 10, the limit is 3 + 14 - 10 = 7.
        limit = static_cast<int>(own.size()) + kCodeLength - std::max<int>(subtree.GetMaxCodeLength(m_db), 0);
    }
    auto* grid = new QGridLayout(this);
    auto* prefix = new QLabel(Q(m_prefix), this);
    prefix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_own = new QLineEdit(Q(own), this);
    // Digits only, so that no dash typed here can add a further level.
    m_own->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_own));
    m_own->setMaxLength(std::max(limit, 1));
    m_name = new QLineEdit(found ? Q(RightTrimmed(row.Na())) : QString(), this);
    m_name->setMaxLength(50);
    // Name and notes share this validator, which keeps out the bar, square brackets and the
    // apostrophe.
    const auto mask =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|\\[\\]']*")), this);
    m_name->setValidator(mask);
    grid->addWidget(new QLabel(QStringLiteral("代码："), this), 0, 0);
    grid->addWidget(prefix, 0, 1);
    grid->addWidget(m_own, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("名称："), this), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 2);
    // Stops at the number of notes a row can hold, even with more captions. The position in
    // m_notes is the note's number, which accept relies on.
    for (std::size_t i = 0; i < captions.size() && i < CFrd::kNoteCount; ++i) {
        auto* edit = new QLineEdit(found ? Q(RightTrimmed(row.Note(static_cast<int>(i)))) : QString(), this);
        edit->setMaxLength(50);
        edit->setValidator(mask);
        const int r = 2 + static_cast<int>(i);
        grid->addWidget(new QLabel(Q(captions[i]) + QStringLiteral("："), this), r, 0);
        grid->addWidget(edit, r, 1, 1, 2);
        m_notes.push_back(edit);
    }
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("&S.确认"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&X.取消"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The code and the name take rows 0 and 1, so with three notes the buttons stand in row 5.
    grid->addWidget(box, 2 + static_cast<int>(m_notes.size()), 0, 1, 3);
    // Put back by the frame rule it is remembered by, so that it opens again
    // where it was left.
    if (m_place)
        vo::ui::MoveToRememberedPlace(this, *m_place, vo::ui::VoMainWindow());
}

// Stores the row and closes the dialog only when that succeeded. Each refusal or database error
// returns early, so the dialog stays open with what was typed.
void CClientEditDlg::accept()
{
    // The level is a number without leading zeros; no number reads as 0.
    bool ok = false;
    const long long level = m_own->text().toLongLong(&ok);
    // With the prefix 12- an entry of 007 becomes 12-7, and an empty entry becomes 12-0.
    const std::string full = m_prefix + std::to_string(ok ? level : 0);
    try {
        CFrd old;
        // The row is read again, since it may have been deleted while the dialog was open.
        if (!m_adding && !old.Load(m_db, m_kind, m_oldCode)) {
            gen::dlg::Error(Q("“" + m_oldCode + "”已不存在！"));
            return;
        }
        // A change starts from the stored row, so that fields the dialog does not show keep their
        // values.
        CFrd row(m_adding ? CFrd(m_kind, full) : old);
        row.Kno() = full;
        row.Na() = S(m_name->text());
        // The type is set when the row is added; a later change carries the stored one over.
        row.IsGoods() = m_adding ? (m_partner ? "1" : "0") : old.IsGoods();
        for (std::size_t i = 0; i < m_notes.size(); ++i)
            row.Note(static_cast<int>(i)) = S(m_notes[i]->text());
        row.m_Longs[0] = CVoData::CountLevels(full);
        if (m_adding) {
            if (!row.InsertRecord(m_db, true))
                return;
            Log("增加：" + Kind(m_kind) + "_" + full);
        } else {
            // The rename, its cascades and the new values are one step.
            vo::db::Transaction tx(*m_db);
            // The rename has to come before the update, whose condition already names the new
            // code. The stored code is trimmed for the comparison, or trailing blanks would look
            // like a change.
            if (full != RightTrimmed(old.Kno()) && !row.RenameCode(m_db, old, true))
                return;
            // The values are bound in the order of the question marks: name, notes, kind, code.
            // Two notes give NA, NT0 and NT1 in the Set part and five values in all.
            std::string sql = "Update Frd Set NA=?";
            std::vector<vo::db::Value> values{row.Na()};
            for (std::size_t i = 0; i < m_notes.size(); ++i) {
                sql += ",NT" + std::to_string(i) + "=?";
                values.emplace_back(row.Note(static_cast<int>(i)));
            }
            values.emplace_back(Kind(m_kind));
            values.emplace_back(full);
            if (!row.Validate(true))
                return;
            m_db->Execute(sql + " Where YW=? And KNO=?", vo::db::kFailOnError, values);
            tx.Commit();
            // Logged after the commit, so that the entry describes a change that has been stored.
            Log("修改：" + Kind(m_kind) + "_" + m_oldCode + "->" + Kind(m_kind) + "_" + full);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return;
    }
    // Set only on success, so Code() is empty until the dialog has been accepted.
    m_code = full;
    if (m_place)
        *m_place = vo::ui::RememberedPlace(this, vo::ui::VoMainWindow());
    QDialog::accept();
}

// The writable connection is declared before the directory and therefore outlives it. Without the
// right, or when the file cannot be opened for writing, the directory works on the caller's
// connection. The caller's code is left as it was on cancel.
bool PickPartner(vo::db::Database& linked, int kind, std::string& code, QWidget* parent)
{
    std::unique_ptr<vo::db::Database> writable;
    if (HasModuleRight(gen::kSettlementModule, "01"))
        writable = gen::OpenLinkedFile(linked.Path(), "Frd", vo::db::OpenMode::ReadWrite);
    CClientDirDlg dir(writable ? writable.get() : &linked, 3, kind, Q(code), parent);
    if (dir.exec() != QDialog::Accepted)
        return false;
    code = S(dir.m_strCode);
    return true;
}
