#pragma once

// The asset card window (template 111 "固定资产卡片"): the cards under one
// fixed-asset account listed on the left, the selected card on the right as
// the printable card with its edit controls standing over its cells.

#include "platform/fw/doctemplate.h"
#include "sheet/views/widgets/vocardfrmview.h"
#include "sheet/widgets/formchildfrm.h"
#include "ui/widgets/volistview.h"

#include <map>
#include <memory>
#include <string>

namespace vo::db {
class Database;
}
class CAstCardDoc;
class CSetupCommands;
class CVoDocTemplate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The list and the card side by side in one splitter.
class CAstCardChildFrm : public CFormChildFrm {
    Q_OBJECT
protected:
    vo::fw::View* CreateView(const vo::fw::CreateContext& context) override;
};

class CAstCardListView : public CVoListView {
    Q_OBJECT
public:
    CAstCardListView();
    CAstCardDoc* Doc() const;

    void OnInitialUpdate() override;
    void OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject) override;
    // Refills the list and selects the row of the code.
    void Refill(const std::string& selectCode);

protected:
    void GetColumns(QList<int>& widths, QStringList& titles) override;
    void FillRows() override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void OnDelete() override;

private:
    void OnSelectionChanged();
    bool m_bFilling = false;
    std::string m_sShown;
};

class CAstCardFrmView : public CVoCardFrmView {
    Q_OBJECT
public:
    static constexpr int kForm = 977;

    CAstCardFrmView();
    CAstCardDoc* Doc() const;

    void OnInitialUpdate() override;
    void OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject) override;
    void OnDraw(vo::fw::DrawContext& dc) override;

    // The control of a number of the card form (1012 the card code, ...).
    QWidget* Control(int id) const;
    // The form's values into the document's card; the card into the form.
    void TakeValues();
    void ShowCard();
    // 1037: another group account.
    void ChooseGroup();
    // 1036, 1034, 1035: an account picked for the field.
    void PickAccountFor(int field);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void PlaceControls();
    void EnableControls();
    void OnCodeEdited();
    void OnMethodChosen();
    void OnEnter();

    std::map<int, QWidget*> m_controls;
    // The controls' own widths, before they were fitted to their cells.
    std::map<int, int> m_widths;
    QLabel* m_pGroupLabel = nullptr;
    bool m_bShowing = false;
};

// The account browser choosing for the card window: a group account (any
// level) or, with lowestOnly, a lowest-level account; it offers no change
// of the chart. True with the chosen code in code.
bool PickAssetAccount(vo::db::Database& db, std::string& code, bool lowestOnly, QWidget* parent = nullptr);

// The template of the card window, as the ledger registers it.
std::unique_ptr<CVoDocTemplate> MakeAssetCardTemplate();
// At start-up, before the ledger's module is added: it registers template 111, the account browser picks
// the window's accounts and 计提固定资产折旧... runs the depreciation.
void InstallAssetCards(CSetupCommands& setup);
