#pragma once

// The voucher form of the sub-ledger voucher window: the ledger's voucher
// form (CVozwpzView) that keeps the attachment grid below on the entry under
// its caret, chooses the side of a sub-ledger entry's lines, refuses an
// account that already stands on both sides of the voucher, switches panes
// (F6), steps between vouchers showing the first entry's lines, runs entry
// templates with sub-ledger lines and takes the voucher mark digit from the
// status-bar combo.

#include "ledger/vouchers/widgets/vozwpzview.h"

class CYkDoc;
class CYkKjView;
class QComboBox;

class CYkView : public CVozwpzView {
    Q_OBJECT
public:
    static constexpr int kCmdSwitchPane = 43805;
    static constexpr int kCmdNextPane = 57680; // F6

    CYkView();
    ~CYkView() override;

    CYkDoc* YkDoc() const;
    // The attachment grid below, or null.
    CYkKjView* LinesView() const;
    // The status-bar combo of the voucher mark, or null.
    QComboBox* MarkCombo() const;

    void InitLayout() override;
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override;
    void OnEnterCell(int row, int col, const std::string& area) override;
    void AddContextMenuItems(QMenu* popup) override;
    // Laying the voucher out does not bring the information box up.
    bool WantsChoiceList() override { return false; }

    // F6: the other pane takes the focus.
    void SwitchPane();
    // Ctrl+PageUp, Ctrl+PageDown: the voucher before or after, with the first entry's lines.
    void StepVoucher(bool next);
    // The combo's digit closed up: the voucher's mark unless read-only.
    void TakeMarkDigit();
    // 43505: an entry template's lines with their sub-ledger lines.
    void InsertSubLedgerTemplateLines();

    // Set while the entry-template run puts its rows in.
    bool m_bInsertingTemplate = false;

protected:
    // Typing into the amount of an entry kept by project or unit, which its
    // lines alone set, is refused aloud and the status bar says why.
    void OnChar(const QString& text) override;
    bool RunEntryTemplate(vo::db::Database& db, const CAutDirRec& chosen, int year, int month, int day,
                          CVoucherLineArray& lines) override;

private:
    void ShowMarkDigit();
    // Puts the lines' total back into an amount cell typed over.
    void TakeAmountFromLines(const std::string& typed, int row, int col);
};
