// What the voucher form draws after a save: the number field shows the whole
// number while the caret is in it, at the place and height of the head
// row's other texts, above the table's thick frame.

#include "tests/ledger/widgets/voucher_window_fixture.h"

#include <gtest/gtest.h>

using namespace ledgertest;

TEST_F(VoucherWindow, TheSavedNumberIsEditedWholeWhereItStandsAboveTheTablesFrame)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    TypeOfficeVoucher(view);
    Press(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(doc->m_head.CER, "0001");

    int row = 0;
    int position = 0;
    bool foot = false;
    ASSERT_TRUE(doc->FindHeadFootField("凭证号", row, position, foot));
    ASSERT_FALSE(foot);
    ASSERT_EQ(row, view->m_nHeadRows - 1);
    view->MoveToCell(row, position, 0, "HEAD", 0, 0, true);
    ASSERT_EQ(view->FieldPrompt(view->m_nRow, view->m_nCol, view->m_sArea), "凭证号");

    const auto dc = view->WindowMetrics();
    const vo::fw::FontRecord font = view->GetAreaLogFont("HEAD", *dc);
    CVozwpzView::EditCellPlace place;
    ASSERT_TRUE(view->GetEditCellPlace(*dc, place));
    // Digits are wider than the "T" a field's width is counted in: the
    // field being edited still shows (and paints over) the whole number.
    EXPECT_EQ(place.visible, "0001");
    EXPECT_GE(place.field.width(), dc->TextWidth(QStringLiteral("0001"), font));
    EXPECT_EQ(place.field.y(), view->GetFieldTextY(row, *dc, "HEAD"));
    // The thick frame is three pixels from two above the table's top line.
    EXPECT_LE(place.field.y() + dc->TextHeight(font), view->GetAreaLineY(0, *dc, "FORMHEAD") - 2);
}
