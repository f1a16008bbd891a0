#pragma once

// The document of the asset card window (固定资产卡片, template 111): the
// cards under one fixed-asset account of the chart (the group account), the
// card being edited and the copy last loaded or saved, against which edits
// are told. The window shows the list and the card side by side; the card
// is edited on the form and stored through Save.

#include "assets/assetcard.h"
#include "assets/astcardlayout.h"
#include "sheet/views/vocarddoc.h"

#include <functional>
#include <optional>
#include <string>

class CAstCardDoc : public CVoCardDoc {
public:
    static constexpr int kTemplate = 111;
    // Hints of UpdateAllViews: the current card changed; the list changed.
    static constexpr long kHintCardChanged = 1;
    static constexpr long kHintListChanged = 2;
    // Whoever chooses an account for the window (the account browser in the
    // program): the code to start at in, the chosen code out; false when cancelled.
    using AccountPicker = std::function<bool(vo::db::Database& db, std::string& code, bool lowestOnly)>;
    static AccountPicker SetAccountPicker(AccountPicker picker);
    static const AccountPicker& Picker();

    CAstCardDoc();
    ~CAstCardDoc() override;

    void OnInit() override;
    // Without right 0130 the cards are only browsed and printed.
    int IsReadOnly() override;
    // The group account, chosen in the account browser from the one kept last.
    int AskParams(int open) override;
    void LoadRows() override;
    // The form's check and store (the form takes its values first).
    int SaveData(int saveAs) override;
    int IsChanged(std::string& prompt) override;
    std::string GetCardCaption(int) override { return "固定资产卡片"; }
    // The group account and the current card are kept for the next opening.
    void OnCloseDocument() override;

    // ---- the card window's work ----

    // A new group account: its name is read and the list refilled.
    void SetGroupAccount(const std::string& code);
    void RefillList();
    // Loads the card of the code (an empty card keeping the code when there is
    // none) with its book values; it becomes the saved copy.
    void SelectCard(const std::string& code);
    // The current card's account names after a code was typed.
    void RefreshNames();
    // Checks and stores the current card; false with the refusal shown and
    // its field named. A card saved under the code of another stored card
    // replaces it only when the user agrees.
    bool Save(CAssetCardRefusal& refusal);
    // Deletes the cards after asking; answers the number deleted.
    int DeleteCards(const CStrArray& codes);
    // The card's cells, with every value for printing or as the screen shows them.
    void BuildCardLayout(bool withValues);
    bool MayEdit() { return IsReadOnly() == 0; }

    // Set by the form: copies what its controls hold into m_card.
    std::function<void()> m_takeFormValues;
    // Set by the form: focuses the control a refusal names.
    std::function<void(int control)> m_focusControl;

    std::string m_sGroupCode;
    std::string m_sGroupName;
    CAssetCardRecord m_card;
    CAssetCardRecord m_saved;
    // The stored card of m_saved's code as read or last saved here (none
    // when there was none): a save replaces only that one.
    std::optional<CAssetCardRecord> m_stored;
    CStrArray m_codes;
    CStrArray m_names;
};
