/*
 * Holds the asset card window's document: a group account, the list of cards below it and the one
 * card being edited. AskParams settles the group and refills the list, SelectCard loads a card,
 * and Save takes the form's values, checks them and writes them. Three copies of the card work
 * together: m_card is edited, m_saved tells whether anything changed, and m_stored is the row as
 * read, handed to SaveAssetCard to detect changes by others. Group and card code are kept in the
 * state items from closing to the next opening.
 */
#include "assets/astcarddoc.h"

#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/value.h"
#include "platform/fw/message.h"
#include "sheet/infolines.h"

#include <algorithm>

namespace {

// One picker shared by all documents, created on first use; the reference lets SetAccountPicker
// replace it in place.
CAstCardDoc::AccountPicker& PickerSlot()
{
    static CAstCardDoc::AccountPicker picker;
    return picker;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Hands back the picker that was set before, so a caller can restore it.
CAstCardDoc::AccountPicker CAstCardDoc::SetAccountPicker(AccountPicker picker)
{
    AccountPicker old = std::move(PickerSlot());
    PickerSlot() = std::move(picker);
    return old;
}

const CAstCardDoc::AccountPicker& CAstCardDoc::Picker()
{
    return PickerSlot();
}

CAstCardDoc::CAstCardDoc() = default;
CAstCardDoc::~CAstCardDoc() = default;

void CAstCardDoc::OnInit()
{
    m_layout.m_nScreenWidth = 662;
    m_layout.m_nScreenHeight = 470;
    const int margins[4] = {10, 30, 10, 0};
    std::copy(std::begin(margins), std::end(margins), m_layout.m_screenMargins);
    m_layout.m_title.m_sCaption = GetCardCaption(0);
    CStrArray& state = StateItems();
    // Two items are expected, the group code and the card code, as OnCloseDocument writes them;
    // any other count falls back to group 171 with no card.
    if (state.size() != 2)
        state = {"171", ""};
    m_sGroupCode = state[0];
    m_card.Clear();
    m_card.m_sCode = state[1];
    // 保存 follows the right from the start, as in the other document windows.
    UpdateReadOnly();
}

int CAstCardDoc::IsReadOnly()
{
    return HasRightCode("0130") ? 0 : 1;
}

int CAstCardDoc::AskParams(int /*open*/)
{
    if (!m_pDatabase)
        return 0;
    std::string code = m_sGroupCode;
    // Without a picker the group stays as it is; a picker that answers false cancels before group
    // or list is touched.
    if (Picker() && !Picker()(*m_pDatabase, code, false))
        return 0;
    // Must be compared before SetGroupAccount overwrites m_sGroupCode. Going from 171 to 172 with
    // card 171-01 kept, the card is not in the new list and the first one of 172 is taken.
    const bool otherGroup = code != m_sGroupCode;
    SetGroupAccount(code);
    // Under another group the card kept from the last opening is shown only
    // when it is one of the group's; otherwise the group's first card is.
    if (otherGroup && std::find(m_codes.begin(), m_codes.end(), m_card.m_sCode) == m_codes.end())
        m_card.m_sCode = m_codes.empty() ? std::string() : m_codes.front();
    return 1;
}

void CAstCardDoc::SetGroupAccount(const std::string& code)
{
    m_sGroupCode = code;
    m_sGroupName = code.empty() ? std::string() : AccountNamePath(code, *m_pDatabase);
    RefillList();
}

void CAstCardDoc::RefillList()
{
    LoadAssetCardCodes(m_sGroupCode, m_codes, m_names, *m_pDatabase);
}

void CAstCardDoc::LoadRows()
{
    // The copy is needed: SelectCard takes a reference, and Load clears m_card before it uses the
    // code, which would empty a reference to m_card.m_sCode.
    const std::string code = m_card.m_sCode;
    SelectCard(code);
}

void CAstCardDoc::SelectCard(const std::string& code)
{
    // Stays empty when the code has no card, which tells Save that it is making a new one. The
    // code itself is put back after the failed load, since Load cleared it.
    m_stored.reset();
    if (m_card.Load(true, code, *m_pDatabase))
        m_stored = m_card.StoredPart();
    else
        m_card.m_sCode = code;
    // Taken after the code is put back, so a card just opened, even an empty one, does not count
    // as changed.
    m_saved = m_card;
    BuildCardLayout(false);
}

void CAstCardDoc::RefreshNames()
{
    for (auto [code, name] : {std::pair{&m_card.m_sCode, &m_card.m_sCodeName},
                              {&m_card.m_sAccumulated, &m_card.m_sAccumulatedName},
                              {&m_card.m_sExpense, &m_card.m_sExpenseName}}) {
        // An unknown account gives an empty path, and the name shown before is then kept.
        const std::string path = AccountNamePath(*code, *m_pDatabase);
        if (!path.empty())
            *name = path;
    }
    BuildCardLayout(false);
}

void CAstCardDoc::BuildCardLayout(bool withValues)
{
    m_layout.m_title.m_sCaption = GetCardCaption(0);
    BuildAssetCardCells(m_card, withValues, m_layout.m_items);
}

int CAstCardDoc::SaveData(int /*saveAs*/)
{
    if (IsReadOnly())
        return 0;
    CAssetCardRefusal refusal;
    if (Save(refusal)) {
        // Told as a voucher's save is: in the information box, or the status bar while the box is hidden.
        CInfoLines::Clear();
        CInfoLines::Add("存盘成功！");
        return 1;
    }
    // The text is empty when the user declined to replace another card; that was already answered
    // in a question, so no error box follows.
    if (!refusal.text.empty()) {
        vo::fw::ShowMessage(Q(refusal.text), vo::fw::msg::Ok | vo::fw::msg::IconError);
        if (m_focusControl)
            m_focusControl(refusal.control);
    }
    return 0;
}

bool CAstCardDoc::Save(CAssetCardRefusal& refusal)
{
    // Values are checked before they are compared, so even an unchanged card is refused when it
    // fails the check. Nothing in m_stored or m_saved moves until the write has succeeded.
    refusal = {};
    if (m_takeFormValues)
        m_takeFormValues();
    if (!CheckAssetCard(m_card, *m_pDatabase, refusal))
        return false;
    if (m_focusControl)
        m_focusControl(astctl::Code);
    // An unchanged card counts as saved without touching the database, and SaveData reports
    // success for it.
    if (m_card == m_saved)
        return true;
    // With 171-01 opened and the code changed to 171-02, the card is written under 171-02, while
    // the row of 171-01 stays, because only the row of the new code is replaced.
    const bool otherCode = m_card.m_sCode != m_saved.m_sCode;
    // Under its own code the card replaces the one read; under another, the
    // card the user agrees to replace (read before asking), or none.
    std::optional<CAssetCardRecord> asRead = m_stored;
    if (otherCode) {
        asRead.reset();
        try {
            if (CAssetCardRecord other; other.Load(false, m_card.m_sCode, *m_pDatabase))
                asRead = other;
        } catch (const vo::db::DbError& e) {
            refusal.control = astctl::Code;
            refusal.text = e.UserMessage();
            return false;
        }
    }
    if (otherCode && asRead) {
        const QString question = QStringLiteral("固定资产卡片“%1”已存在，要用当前卡片替换它吗？").arg(Q(m_card.m_sCode));
        // No is the preselected answer, as a yes replaces another asset's card.
        if (vo::fw::ShowMessage(question, vo::fw::msg::YesNo | vo::fw::msg::IconQuestion | vo::fw::msg::DefaultSecond) !=
            vo::fw::msg::IdYes) {
            refusal.control = astctl::Code;
            return false;
        }
    }
    // A conflict comes back as text and a database failure as an exception; both end as the
    // refusal text and leave the document still changed.
    try {
        refusal.text = SaveAssetCard(m_card, asRead, *m_pDatabase);
    } catch (const vo::db::DbError& e) {
        refusal.text = e.UserMessage();
    }
    if (!refusal.text.empty()) {
        refusal.control = astctl::Code;
        return false;
    }
    // Now the row as read back after the write, so the next save compares with it and not with the
    // row from before.
    m_stored = std::move(asRead);
    m_saved = m_card;
    SetModified(false);
    if (otherCode) {
        RefillList();
        UpdateAllViews(nullptr, kHintListChanged);
    }
    return true;
}

int CAstCardDoc::IsChanged(std::string& prompt)
{
    if (IsReadOnly())
        return 0;
    // The form's latest input has to be in m_card first, or an edit not yet taken over would be
    // missed.
    if (m_takeFormValues)
        m_takeFormValues();
    if (m_card == m_saved)
        return 0;
    prompt = "固定资产卡片“" + m_card.m_sCode + "”已被修改，要保存吗？";
    return 1;
}

int CAstCardDoc::DeleteCards(const CStrArray& codes)
{
    if (codes.empty() || IsReadOnly())
        return 0;
    if (vo::fw::ShowMessage(QStringLiteral("真的要删除被选择固定资产卡片吗？"),
                            vo::fw::msg::YesNo | vo::fw::msg::IconQuestion) != vo::fw::msg::IdYes)
        return 0;
    {
        // All chosen cards go or none does. The block closes the transaction before the list is
        // read again.
        vo::db::Transaction tx(*m_pDatabase);
        for (const auto& code : codes)
            DeleteAssetCard(code, *m_pDatabase);
        tx.Commit();
    }
    RefillList();
    // Counts the codes passed in, not the rows removed.
    return static_cast<int>(codes.size());
}

void CAstCardDoc::OnCloseDocument()
{
    CStrArray& state = StateItems();
    // The order must match what OnInit reads: group first, then card.
    state = {m_sGroupCode, m_card.m_sCode};
    CVoCardDoc::OnCloseDocument();
}
