/*
 * Builds the card window: the cards of a group account in a list on the left, the edit form on the
 * right, both views of one CAstCardDoc. Data goes from the document's current card into the
 * controls through ShowCard and back through TakeValues, which the document reaches by a callback
 * set in OnInitialUpdate. Choosing a row offers to save the edits, loads that card into the
 * document and tells the form by an update hint. While code fills either side a flag is up, so
 * that the widgets' signals are not taken for the user's. The registration at the end connects all
 * this to the program.
 */
#include "assets/widgets/astcardwindow.h"

#include "admin/rootapp.h"
#include "assets/astcarddoc.h"
#include "assets/widgets/depreciationvoucherdlg.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/ledgermodule.h"
#include "platform/db/value.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/text/gbk.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/sheettemplate.h"
#include "shell/widgets/setupcommands.h"
#include "subledger/widgets/yktype.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/phrasecombo.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/volistctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QValidator>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// A phrase field: at most the column's GBK bytes, and none of the characters
// that the stored phrases and the card's texts cannot hold.
class PhraseValidator : public QValidator {
public:
    // The limit counts GBK bytes, not characters: 10 bytes hold ten ASCII letters or five Chinese
    // characters.
    PhraseValidator(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}
    // Intermediate is not used: text that breaks a rule is refused as it is typed, and the edit
    // keeps its former content.
    State validate(QString& input, int& /*pos*/) const override
    {
        static const QString forbidden = QStringLiteral("'|[]\\");
        for (QChar c : input)
            if (forbidden.contains(c))
                return Invalid;
        try {
            return vo::text::GbkLength(input.toStdString()) <= static_cast<std::size_t>(m_bytes) ? Acceptable
                                                                                                   : Invalid;
        } catch (const std::exception&) {
            return Invalid; // a character without a GBK form
        }
    }

private:
    int m_bytes;
};

struct Field {
    int id;
    // Index of a value cell built by BuildAssetCardCells; 5, for example, is the cell beside the
    // 规格特征 caption.
    int cell;
};

// The controls over their cells.
constexpr Field kPlaced[] = {
    {astctl::Code, 1},       {astctl::Spec, 5},         {astctl::Location, 7},    {astctl::Department, 9},
    {astctl::Quantity, 13},  {astctl::Unit, 15},        {astctl::Price, 17},      {astctl::Installation, 19},
    {astctl::Residual, 21},  {astctl::Accumulated, 23}, {astctl::Expense, 26},    {astctl::Purchased, 29},
    {astctl::Method, 31},    {astctl::WorkUnit, 33},    {astctl::Life, 35},       {astctl::Period, 39},
    {astctl::Note, 41},
};

// These numbers share the map m_controls with those of astctl, so none may occur in both.
constexpr int kPickCode = 1036;
constexpr int kPickAccumulated = 1034;
constexpr int kPickExpense = 1035;
constexpr int kChooseGroup = 1037;
constexpr int kGroupCode = 1013;
constexpr int kGroupName = 1014;

double Number(QWidget* w)
{
    // Commas are dropped first: "1,234.50" gives 1234.5. Empty or unreadable text gives 0, which
    // CheckAssetCard then judges.
    return static_cast<QLineEdit*>(w)->text().remove(QLatin1Char(',')).toDouble();
}

QString Measure(double value)
{
    return QString::fromStdString(PlainNumber(value, 0, 6));
}

// The account browser as the card window's chooser: it only chooses (the
// chart is kept in its own window), and its title says what is wanted.
class CAssetAccountChooser : public CAccountBrowserDlg {
public:
    CAssetAccountChooser(vo::db::Database& db, bool lowestOnly, const QString& code, QWidget* parent)
        : CAccountBrowserDlg(1, &db, lowestOnly ? PickLowest : PickAny, code, 0, 0, 0, 1, 0, 0, parent),
          m_title(lowestOnly ? QStringLiteral("选择最低级会计科目")
                             : QStringLiteral("选择固定资产类组对应的会计科目"))
    {
    }

protected:
    void BeforeInitList() override
    {
        CAccountBrowserDlg::BeforeInitList();
        setWindowTitle(m_title);
        if (QPushButton* add = Button(kBrowserNew))
            add->setEnabled(false);
    }
    bool IsListCommandEnabled(int nId) override
    {
        using namespace vo::ui;
        switch (nId) {
        case ID_LIST_NEW:
        case ID_LIST_MODIFY:
        case ID_LIST_DELETE:
        case ID_EDIT_CUT:
        case ID_EDIT_PASTE:
        case ID_ACCOUNT_ATTRIBUTES:
            return false;
        default:
            return CAccountBrowserDlg::IsListCommandEnabled(nId);
        }
    }

private:
    static constexpr int kBrowserNew = 1005;
    QString m_title;
};

// The text field of the card with the focus, if any: a line edit, the edit
// of a phrase box, or the note.
QWidget* FocusedField(const QWidget* form)
{
    // The focus may be in the list or another window; such a widget is not a field of this form.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !form->isAncestorOf(focus))
        return nullptr;
    // A phrase box holds the focus on behalf of its line edit. The method box is not editable, has
    // no line edit and so answers null.
    if (auto* box = qobject_cast<QComboBox*>(focus))
        return box->lineEdit();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

// Whether an editing command has something to do in a field: cut and copy
// a selection, paste into a writable field, undo and redo what the field
// keeps, select all of a text that is not empty.
bool FieldCan(QWidget* field, int command)
{
    namespace cmd = vo::fw::cmd;
    // Both kinds of field are reduced to the same five facts, so the rules for the commands stand
    // once below. Whether the field is enabled is tested by the caller.
    bool selection = false, readOnly = false, undo = false, redo = false, empty = true;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        selection = line->hasSelectedText();
        readOnly = line->isReadOnly();
        undo = line->isUndoAvailable();
        redo = line->isRedoAvailable();
        empty = line->text().isEmpty();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        selection = text->textCursor().hasSelection();
        readOnly = text->isReadOnly();
        undo = text->document()->isUndoAvailable();
        redo = text->document()->isRedoAvailable();
        empty = text->document()->isEmpty();
    } else {
        return false;
    }
    switch (command) {
    case cmd::EditCut:
        return selection && !readOnly;
    case cmd::EditCopy:
        return selection;
    case cmd::EditPaste:
        return !readOnly && QGuiApplication::clipboard() && !QGuiApplication::clipboard()->text().isEmpty();
    case cmd::EditUndo:
        return undo && !readOnly;
    case cmd::EditRedo:
        return redo && !readOnly;
    case cmd::EditSelectAll:
        return !empty;
    default:
        return false;
    }
}

} // namespace

bool PickAssetAccount(vo::db::Database& db, std::string& code, bool lowestOnly, QWidget* parent)
{
    CAssetAccountChooser dlg(db, lowestOnly, Q(code), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The caller's code changes only on acceptance; after a cancel it still holds the account it
    // started from.
    code = S(dlg.ChosenCode());
    return true;
}

// ------------------------------------------------------------------ frame

vo::fw::View* CAstCardChildFrm::CreateView(const vo::fw::CreateContext& context)
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* list = new CAstCardListView;
    vo::fw::View* form = context.makeView ? context.makeView() : nullptr;
    if (!form) {
        // The list has not joined the splitter yet and has no parent, so deleting the splitter
        // alone would leave it behind.
        delete list;
        delete splitter;
        return nullptr;
    }
    splitter->addWidget(list);
    splitter->addWidget(form);
    splitter->setSizes({120, 662});
    setCentralWidget(splitter);
    // Joining the document is what lets UpdateAllViews reach both views.
    if (context.document) {
        context.document->AddView(list);
        context.document->AddView(form);
    }
    return form;
}

// ------------------------------------------------------------------ list

CAstCardListView::CAstCardListView() = default;

CAstCardDoc* CAstCardListView::Doc() const
{
    return dynamic_cast<CAstCardDoc*>(GetDocument());
}

void CAstCardListView::OnInitialUpdate()
{
    CVoListView::OnInitialUpdate();
    // Several rows may be marked, which serves deletion; OnSelectionChanged loads a card when
    // exactly one is.
    GetListCtrl().setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A unique connection keeps a repeated initial update from connecting twice and handling a
    // change two times.
    connect(&GetListCtrl(), &QTreeWidget::itemSelectionChanged, this, &CAstCardListView::OnSelectionChanged,
            Qt::UniqueConnection);
    if (CAstCardDoc* doc = Doc())
        Refill(doc->m_card.m_sCode);
}

void CAstCardListView::OnUpdate(vo::fw::View* sender, long hint, QObject* /*hintObject*/)
{
    if (sender != this && hint == CAstCardDoc::kHintListChanged && Doc())
        Refill(Doc()->m_card.m_sCode);
}

void CAstCardListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {100, 250};
    titles = {QStringLiteral("代码"), QStringLiteral("名称")};
}

void CAstCardListView::FillRows()
{
    CAstCardDoc* doc = Doc();
    if (!doc)
        return;
    // The arrays run side by side: name i belongs to code i.
    for (std::size_t i = 0; i < doc->m_codes.size(); ++i)
        InsertItems({Q(doc->m_codes[i]), Q(doc->m_names[i])}, 0);
}

void CAstCardListView::Refill(const std::string& selectCode)
{
    // Clearing and selecting both raise the selection signal. Under the flag OnSelectionChanged
    // ignores it; otherwise refilling would load cards and could ask about unsaved edits.
    m_bFilling = true;
    GetListCtrl().clear();
    FillRows();
    // Kept even when no row has this code, as with a card not stored yet, so that it still names
    // the card in the document.
    m_sShown = selectCode;
    for (int i = 0; i < GetListCtrl().GetItemCount(); ++i) {
        if (S(GetListCtrl().GetItemText(i, 0)) == selectCode) {
            GetListCtrl().SelectItem(i);
            break;
        }
    }
    m_bFilling = false;
}

void CAstCardListView::InitPopupMenu(QMenu& menu)
{
    CVoListView::InitPopupMenu(menu);
    using namespace vo::ui;
    // Cards are made and changed on the form, so the list offers none of these.
    RemoveMenuCommands(menu, {ID_LIST_NEW, ID_LIST_MODIFY, ID_LIST_OPEN, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE});
}

bool CAstCardListView::IsCommandEnabled(int nId)
{
    if (nId == vo::ui::ID_LIST_DELETE)
        return Doc() && Doc()->MayEdit() && GetFirstSelectedItem() >= 0;
    return CVoListView::IsCommandEnabled(nId);
}

void CAstCardListView::OnDelete()
{
    CAstCardDoc* doc = Doc();
    if (!doc || !doc->MayEdit())
        return;
    // The codes are gathered before anything is deleted, since the rows are rebuilt afterwards;
    // first remembers the topmost marked row.
    CStrArray codes;
    int first = -1;
    for (int i = 0; i < GetListCtrl().GetItemCount(); ++i) {
        if (GetListCtrl().IsItemSelected(i)) {
            codes.push_back(S(GetListCtrl().GetItemText(i, 0)));
            if (first < 0)
                first = i;
        }
    }
    int deleted = 0;
    try {
        deleted = doc->DeleteCards(codes);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return;
    }
    if (deleted == 0)
        return;
    // FillRows reads the document's arrays, which must have lost the deleted cards by now. The
    // flag is lifted before a row is selected below, so that this selection does load its card
    // through OnSelectionChanged.
    m_bFilling = true;
    GetListCtrl().clear();
    FillRows();
    m_bFilling = false;
    const int count = GetListCtrl().GetItemCount();
    // After one deletion the row that moved up is selected, or the new last one: deleting index 5
    // of six rows leaves five and selects min(5, 4) = 4. After several, or with an empty list, an
    // empty card is shown.
    if (deleted == 1 && count > 0)
        GetListCtrl().SelectItem(std::min(first, count - 1));
    else
        doc->SelectCard(std::string());
    doc->UpdateAllViews(this, CAstCardDoc::kHintCardChanged);
}

void CAstCardListView::OnSelectionChanged()
{
    CAstCardDoc* doc = Doc();
    if (m_bFilling || !doc)
        return;
    // With several rows marked the form keeps the card it shows.
    const QList<QTreeWidgetItem*> selected = GetListCtrl().selectedItems();
    if (selected.size() != 1)
        return;
    const std::string code = S(selected.front()->text(0));
    // Choosing the shown card again must not reload it, as that would overwrite edits.
    if (code == m_sShown)
        return;
    // Unsaved edits of the card being left are not dropped without asking.
    std::string prompt;
    if (doc->IsChanged(prompt)) {
        const int answer = vo::ui::VoMessageBox(this, Q(prompt), vo::ui::MsgIcon::Question,
                                                vo::ui::MsgButtons::YesNo);
        // Yes saves first, and a failed save puts the mark back on the old row and keeps the
        // edits. No goes on and lets them be replaced.
        if (answer == vo::ui::MB_RESULT_YES && !doc->SaveData(0)) {
            Refill(m_sShown);
            return;
        }
    }
    try {
        doc->SelectCard(code);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return;
    }
    // Set after the load has succeeded, so a failed read leaves it naming the old card.
    m_sShown = code;
    doc->UpdateAllViews(this, CAstCardDoc::kHintCardChanged);
}

// ------------------------------------------------------------------ form

CAstCardFrmView::CAstCardFrmView() : CVoCardFrmView(kForm)
{
    Build();
    // The frame's editing keys (Ctrl+X, C, V, Z, Y and A) reach the field with the focus.
    namespace cmd = vo::fw::cmd;
    // Line edits, phrase boxes' edits and the note share these slots.
    const std::pair<int, const char*> edits[] = {
        {cmd::EditCut, "cut"},   {cmd::EditCopy, "copy"}, {cmd::EditPaste, "paste"},
        {cmd::EditUndo, "undo"}, {cmd::EditRedo, "redo"}, {cmd::EditSelectAll, "selectAll"},
    };
    for (const auto& [id, slot] : edits) {
        // The field is looked up when the command runs, since the focus moves. The slots are
        // called by name because QLineEdit and QPlainTextEdit share no base class that declares
        // them.
        AddCommand(id, [this, slot = slot] {
            if (QWidget* field = FocusedField(Form()))
                QMetaObject::invokeMethod(field, slot);
        });
        AddUpdate(id, [this, id = id](vo::fw::CommandState& state) {
            QWidget* field = FocusedField(Form());
            state.Enable(field && field->isEnabled() && FieldCan(field, id));
        });
    }
}

CAstCardDoc* CAstCardFrmView::Doc() const
{
    return dynamic_cast<CAstCardDoc*>(GetDocument());
}

QWidget* CAstCardFrmView::Control(int id) const
{
    // An unknown number gives null. The casts elsewhere rely on Build having made the control with
    // the type they name.
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Creates the controls once. Their places come later from PlaceControls, apart from the group row
// at the top, which is laid out here.
void CAstCardFrmView::Build()
{
    QWidget* form = Form();
    const auto add = [&](int id, QWidget* w, int width) {
        w->setObjectName(QString::number(id));
        w->resize(width, 22);
        m_controls[id] = w;
        return w;
    };
    m_pGroupLabel = new QLabel(QStringLiteral("固定资产类组对应的会计科目："), form);
    m_pGroupLabel->move(10, 4);
    m_pGroupLabel->adjustSize();
    auto* groupCode = static_cast<QLineEdit*>(add(kGroupCode, new QLineEdit(form), 110));
    auto* groupName = static_cast<QLineEdit*>(add(kGroupName, new QLineEdit(form), 220));
    // These two show the chosen group and are changed through the button alone.
    groupCode->setEnabled(false);
    groupName->setEnabled(false);
    // The row is laid out from the label's width. The code is 110 wide and the name starts 4 after
    // it, at 114; the name is 220 wide, so the button stands at 114 + 220 + 4 = 338.
    const int x = m_pGroupLabel->width() + 14;
    groupCode->move(x, 2);
    groupName->move(x + 114, 2);
    auto* choose = static_cast<QPushButton*>(add(kChooseGroup, new QPushButton(QStringLiteral("&B"), form), 30));
    choose->move(x + 338, 2);
    connect(choose, &QPushButton::clicked, this, [this] { ChooseGroup(); });

    const auto mask = [&](int id, const QString& type, int intDigits, int decimals, int bytes, int width) {
        auto* edit = new CMaskEdit(form);
        edit->SetMask(type, intDigits, decimals);
        if (bytes > 0)
            edit->LimitText(bytes);
        add(id, edit, width);
        return edit;
    };
    const auto phrase = [&](int id, int bytes, int width) {
        auto* box = new CPhraseComboBox(form);
        box->setEditable(true);
        box->lineEdit()->setValidator(new PhraseValidator(bytes, box));
        add(id, box, width);
        return box;
    };
    for (int id : {astctl::Code, astctl::Accumulated, astctl::Expense})
        mask(id, QStringLiteral("STRING 0123456789-"), -1, -1, 25, 120);
    mask(astctl::Quantity, QStringLiteral("NUMBER"), 14, 6, 0, 110);
    for (int id : {astctl::Price, astctl::Installation, astctl::Residual})
        mask(id, QString(), -1, -1, 0, 110)->SetAmountMask();
    mask(astctl::Purchased, QStringLiteral("STRING DIGIT"), -1, -1, 6, 80);
    for (int id : {astctl::Life, astctl::Period})
        mask(id, QStringLiteral("NUMBER"), 14, 6, 0, 110);
    phrase(astctl::Spec, 60, 420);
    phrase(astctl::Location, 60, 180);
    phrase(astctl::Department, 30, 180);
    phrase(astctl::Unit, 10, 90);
    phrase(astctl::WorkUnit, 10, 90);
    auto* method = new QComboBox(form);
    // The items must stand in the order of the method codes, since TakeValues stores the index and
    // ShowCard sets it.
    for (int m = 0; m < 4; ++m)
        method->addItem(Q(AssetMethodName(m)));
    add(astctl::Method, method, 110);
    auto* note = new QPlainTextEdit(form);
    add(astctl::Note, note, 440);
    // Resized again because add gives its controls a height of 22, too low for several lines.
    note->resize(440, 48);
    for (int id : {kPickCode, kPickAccumulated, kPickExpense}) {
        auto* button = static_cast<QPushButton*>(add(id, new QPushButton(QStringLiteral("..."), form), 22));
        const int field = id == kPickCode ? astctl::Code : id == kPickAccumulated ? astctl::Accumulated
                                                                                   : astctl::Expense;
        connect(button, &QPushButton::clicked, this, [this, field] { PickAccountFor(field); });
    }
    // textEdited is raised by typing and not by setText, so filling the fields from a card looks
    // up no names.
    for (int id : {astctl::Code, astctl::Accumulated, astctl::Expense})
        connect(static_cast<QLineEdit*>(Control(id)), &QLineEdit::textEdited, this, [this] { OnCodeEdited(); });
    // activated answers the user's choice alone; setCurrentIndex in ShowCard does not raise it, so
    // showing a card does not clear its workload unit.
    connect(method, QOverload<int>::of(&QComboBox::activated), this, [this] { OnMethodChosen(); });
    // Typing in any field is an edit of the document.
    for (auto& [id, w] : m_controls) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, [this] {
                if (!m_bShowing && Doc())
                    Doc()->SetModified(true);
            });
    }
}

void CAstCardFrmView::OnInitialUpdate()
{
    CVoCardFrmView::OnInitialUpdate();
    CAstCardDoc* doc = Doc();
    if (!doc)
        return;
    vo::db::Database* db = doc->m_pDatabase;
    const struct {
        int id;
        int owner;
        const char* caption;
    } phrases[] = {{astctl::Spec, 9773, "规格特征"},
                   {astctl::Location, 9776, "存放地点"},
                   {astctl::Department, 9771, "使用部门"},
                   {astctl::Unit, 9775, "单位"},
                   {astctl::WorkUnit, 9774, "工作量单位"}};
    for (const auto& p : phrases)
        static_cast<CPhraseComboBox*>(Control(p.id))->Load(1, p.owner, db, QString::fromUtf8(p.caption));
    // Through these the document gets what stands in the controls and points at a refused field
    // without knowing the form's class. They capture this view, so they are good as long as it
    // lives.
    doc->m_takeFormValues = [this] { TakeValues(); };
    doc->m_focusControl = [this](int id) {
        if (QWidget* w = Control(id))
            w->setFocus();
    };
    ShowCard();
    // What the form shows at the start counts as saved, so later edits are told against it.
    doc->m_saved = doc->m_card;
}

void CAstCardFrmView::OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject)
{
    CVoCardFrmView::OnUpdate(sender, hint, hintObject);
    // 0 is a general refresh. The list-changed hint does not reload the fields, so ChooseGroup
    // calls ShowCard itself.
    if (hint == CAstCardDoc::kHintCardChanged || hint == 0)
        ShowCard();
    PlaceControls();
}

void CAstCardFrmView::OnDraw(vo::fw::DrawContext& dc)
{
    CAstCardDoc* doc = Doc();
    // On paper the controls are absent, so the cells are built with their texts for this one draw
    // and put back afterwards; left in, the texts would be drawn beneath the controls on the
    // screen.
    if (doc && dc.IsPrinting()) {
        doc->BuildCardLayout(true);
        CVoCardFrmView::OnDraw(dc);
        doc->BuildCardLayout(false);
        return;
    }
    CVoCardFrmView::OnDraw(dc);
}

void CAstCardFrmView::PlaceControls()
{
    // The highest cell index used below is 41, so fewer than 42 cells cannot be placed against.
    if (!Layout() || Layout()->m_items.size() < 42)
        return;
    for (const Field& f : kPlaced) {
        // A control keeps its own width unless its cell is narrower: it
        // stays inside the cell, short of the pick button of a code cell.
        QWidget* w = Control(f.id);
        const int cell = Layout()->GetItemRect(f.cell, false).width();
        const bool picked = f.id == astctl::Code || f.id == astctl::Accumulated || f.id == astctl::Expense;
        // A cell 150 wide leaves 150 - 10 - 32 = 108 for a code field beside its button and 130
        // for another field.
        const int room = cell - 10 - (picked ? 32 : 10);
        // The first width is remembered: measured again after a narrowing, a control could not
        // grow back when its cell does.
        const int own = m_widths.count(f.id) ? m_widths[f.id] : w->width();
        m_widths[f.id] = own;
        w->resize(std::max(std::min(own, room), 20), w->height());
        PositionItemWnd(w, f.cell, 10, false);
    }
    // The pick buttons stand at the right end of their code cells.
    PositionItemWnd(Control(kPickCode), 2, -30, false);
    // The three buttons are placed against the cell that follows the code cell (2, 24 and 27
    // follow 1, 23 and 26), 30 to the left of its start, and so keep to the code cell's right end
    // at any width.
    PositionItemWnd(Control(kPickAccumulated), 24, -30, false);
    PositionItemWnd(Control(kPickExpense), 27, -30, false);
}

void CAstCardFrmView::EnableControls()
{
    CAstCardDoc* doc = Doc();
    const bool edit = doc && doc->MayEdit();
    for (auto& [id, w] : m_controls) {
        if (id == kGroupCode || id == kGroupName)
            continue;
        // Another group may be chosen without the right to edit, since that is browsing.
        w->setEnabled(id == kChooseGroup || edit);
    }
    // Comes after the loop, which has just enabled this control along with the others.
    // CheckAssetCard empties the unit for the other methods, so typing one there would be lost.
    Control(astctl::WorkUnit)
        ->setEnabled(edit && static_cast<QComboBox*>(Control(astctl::Method))->currentIndex() ==
                                 CAssetCardRecord::kWorkload);
}

void CAstCardFrmView::ShowCard()
{
    CAstCardDoc* doc = Doc();
    if (!doc)
        return;
    // Setting the fields must not pass for typing; the edit slots test this flag.
    m_bShowing = true;
    const CAssetCardRecord& c = doc->m_card;
    static_cast<QLineEdit*>(Control(kGroupCode))->setText(Q(doc->m_sGroupCode));
    static_cast<QLineEdit*>(Control(kGroupName))->setText(Q(doc->m_sGroupName));
    const auto setText = [this](int id, const std::string& text) {
        if (auto* e = qobject_cast<QLineEdit*>(Control(id)))
            e->setText(Q(text));
        else if (auto* box = qobject_cast<QComboBox*>(Control(id)))
            box->setEditText(Q(text));
    };
    setText(astctl::Code, c.m_sCode);
    setText(astctl::Spec, c.m_sSpec);
    setText(astctl::Location, c.m_sLocation);
    setText(astctl::Department, c.m_sDepartment);
    setText(astctl::Unit, c.m_sUnit);
    setText(astctl::Accumulated, c.m_sAccumulated);
    setText(astctl::Expense, c.m_sExpense);
    setText(astctl::Purchased, c.m_sPurchased);
    setText(astctl::WorkUnit, c.m_sWorkUnit);
    static_cast<QLineEdit*>(Control(astctl::Quantity))->setText(Measure(c.m_dQuantity));
    static_cast<QLineEdit*>(Control(astctl::Price))->setText(QString::number(c.m_dPrice, 'f', 2));
    static_cast<QLineEdit*>(Control(astctl::Installation))->setText(QString::number(c.m_dInstallation, 'f', 2));
    static_cast<QLineEdit*>(Control(astctl::Residual))->setText(QString::number(c.m_dResidual, 'f', 2));
    static_cast<QLineEdit*>(Control(astctl::Life))->setText(Measure(c.m_dLife));
    static_cast<QLineEdit*>(Control(astctl::Period))->setText(Measure(c.m_dPeriod));
    // A method code the box lacks, such as 4, shows as no choice; TakeValues then reads -1, and
    // CheckAssetCard refuses the card until a method is chosen.
    static_cast<QComboBox*>(Control(astctl::Method))
        ->setCurrentIndex(c.m_nMethod >= 0 && c.m_nMethod < 4 ? c.m_nMethod : -1);
    static_cast<QPlainTextEdit*>(Control(astctl::Note))->setPlainText(Q(c.m_sNote));
    m_bShowing = false;
    // Comes after the method is set, since the state of the workload unit depends on it.
    EnableControls();
    PlaceControls();
    viewport()->update();
}

void CAstCardFrmView::TakeValues()
{
    CAstCardDoc* doc = Doc();
    if (!doc)
        return;
    // Reads back the fields ShowCard writes; a field added there and not here would lose its edits
    // on saving. The account names and book values are not taken, as no control holds them.
    CAssetCardRecord& c = doc->m_card;
    const auto text = [this](int id) {
        if (auto* e = qobject_cast<QLineEdit*>(Control(id)))
            return S(e->text());
        return S(static_cast<QComboBox*>(Control(id))->currentText());
    };
    c.m_sCode = text(astctl::Code);
    c.m_sSpec = text(astctl::Spec);
    c.m_sLocation = text(astctl::Location);
    c.m_sDepartment = text(astctl::Department);
    c.m_sUnit = text(astctl::Unit);
    c.m_sAccumulated = text(astctl::Accumulated);
    c.m_sExpense = text(astctl::Expense);
    c.m_sPurchased = text(astctl::Purchased);
    c.m_sWorkUnit = text(astctl::WorkUnit);
    c.m_dQuantity = Number(Control(astctl::Quantity));
    c.m_dPrice = Number(Control(astctl::Price));
    c.m_dInstallation = Number(Control(astctl::Installation));
    c.m_dResidual = Number(Control(astctl::Residual));
    c.m_dLife = Number(Control(astctl::Life));
    c.m_dPeriod = Number(Control(astctl::Period));
    c.m_nMethod = static_cast<QComboBox*>(Control(astctl::Method))->currentIndex();
    c.m_sNote = S(static_cast<QPlainTextEdit*>(Control(astctl::Note))->toPlainText());
}

void CAstCardFrmView::OnCodeEdited()
{
    CAstCardDoc* doc = Doc();
    if (m_bShowing || !doc)
        return;
    // The whole form is taken, because RefreshNames works from the codes in the card and not from
    // the controls.
    TakeValues();
    // Nothing may leave the edit's signal: a failed name lookup is shown.
    try {
        doc->RefreshNames();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    // The names are drawn as cells, not held by controls, so the view must repaint.
    viewport()->update();
}

void CAstCardFrmView::OnMethodChosen()
{
    auto* method = static_cast<QComboBox*>(Control(astctl::Method));
    if (method->currentIndex() != CAssetCardRecord::kWorkload)
        static_cast<QComboBox*>(Control(astctl::WorkUnit))->setEditText(QString());
    if (Doc())
        Doc()->SetModified(true);
    EnableControls();
}

void CAstCardFrmView::ChooseGroup()
{
    CAstCardDoc* doc = Doc();
    if (!doc || !CAstCardDoc::Picker())
        return;
    std::string code = doc->m_sGroupCode;
    // Passing false lets the group be an account above the lowest level. A cancel or the same
    // choice leaves the card and its edits alone.
    if (!CAstCardDoc::Picker()(*doc->m_pDatabase, code, false) || code == doc->m_sGroupCode)
        return;
    try {
        doc->SetGroupAccount(code);
        // The current card belongs to the old group, so the first of the new one is loaded, or an
        // empty card if it has none.
        doc->SelectCard(doc->m_codes.empty() ? std::string() : doc->m_codes.front());
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return;
    }
    doc->UpdateAllViews(nullptr, CAstCardDoc::kHintListChanged);
    ShowCard();
    Control(astctl::Code)->setFocus();
}

void CAstCardFrmView::PickAccountFor(int field)
{
    CAstCardDoc* doc = Doc();
    if (!doc || !doc->MayEdit() || !CAstCardDoc::Picker())
        return;
    auto* edit = static_cast<QLineEdit*>(Control(field));
    std::string code = S(edit->text());
    if (!CAstCardDoc::Picker()(*doc->m_pDatabase, code, true))
        return;
    // setText raises no textEdited, so marking the edit and refreshing the names are done by hand.
    edit->setText(Q(code));
    doc->SetModified(true);
    OnCodeEdited();
    edit->setFocus();
}

void CAstCardFrmView::keyPressEvent(QKeyEvent* event)
{
    // Enter gets here when the focused control leaves it unhandled, and then moves on through the
    // form. The note keeps Enter for its own line breaks.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnter();
        return;
    }
    CVoCardFrmView::keyPressEvent(event);
}

void CAstCardFrmView::OnEnter()
{
    CAstCardDoc* doc = Doc();
    QWidget* focus = QApplication::focusWidget();
    if (!doc || !focus)
        return;
    const struct {
        int field, next, pick;
    } codes[] = {{astctl::Code, astctl::Spec, astctl::Code},
                 {astctl::Accumulated, astctl::Expense, astctl::Accumulated},
                 {astctl::Expense, astctl::Purchased, astctl::Expense}};
    for (const auto& c : codes) {
        if (focus != Control(c.field))
            continue;
        const std::string code = S(static_cast<QLineEdit*>(focus)->text());
        // A lowest-level code moves on; anything else, an empty field included, opens the chooser
        // with what was typed as its start.
        if (!code.empty() && CZwSubt(1).IsLowestLevel(doc->m_pDatabase, code))
            Control(c.next)->setFocus();
        else
            PickAccountFor(c.pick);
        return;
    }
    // The other fields follow the tab order.
    focusNextChild();
}

// ------------------------------------------------------------------ registration

std::unique_ptr<CVoDocTemplate> MakeAssetCardTemplate()
{
    return MakeEntryTemplate<CAstCardDoc, CAstCardFrmView, CAstCardChildFrm>(
        -1, zw::kMenuResource, CAstCardDoc::kTemplate, 0, {"固定资产卡片", "", "0129", 674});
}

void InstallAssetCards(CSetupCommands& setup)
{
    CYkType::SetTemplateMaker(CAstCardDoc::kTemplate, &MakeAssetCardTemplate);
    // Without a picker ChooseGroup and PickAccountFor return without doing anything, so this must
    // run before the window is used. Supplying the dialog from here keeps the document free of
    // widgets.
    CAstCardDoc::SetAccountPicker([](vo::db::Database& db, std::string& code, bool lowestOnly) {
        return PickAssetAccount(db, code, lowestOnly, vo::ui::VoMainWindow());
    });
    setup.SetDialog(setupcmd::Depreciation, [](vo::db::Database& db) { CDepreciationVoucherDlg::Run(db); });
}
