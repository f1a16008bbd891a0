/*
 * Covers the font chooser, colour popup, splash window and phrase combo box, each driven without a
 * person at the screen. Two subclasses override the calls that would wait for input: one answers
 * the colour popup from a list, the other picks a menu action by its id. The font tests share one
 * pattern: open with a font and the codes of attributes that differ, act, accept, then read the
 * returned codes and values. The phrase test also reads the table directly, so that list and
 * database are compared.
 */
#include "ui/widgets/colorpopup.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/phrasecombo.h"
#include "ui/widgets/splash.h"

#include "common/testutil.h"
#include "platform/db/database.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using vo::db::Database;
using vo::db::Value;

// Lets the tests write attribute codes as plain letters, in the order given; an empty text gives
// no codes.
QString Codes(const char* letters)
{
    QString codes;
    for (const char* p = letters; *p != '\0'; ++p)
        codes += CFontChooserDlg::Code(*p);
    return codes;
}

// The colour popup answers from a script instead of the screen.
class ScriptedChooser : public CFontChooserDlg {
public:
    using CFontChooserDlg::CFontChooserDlg;
    // One popup answer. With bValid false the user chose to keep the colour as it is, and color
    // carries no choice.
    struct Answer {
        bool bValid;
        vo::fw::ColorRef color;
    };
    std::vector<Answer> answers;
    std::vector<int> offered;

protected:
    // Records the colour offered, even when no answer is left. Answers are used from the front,
    // and an empty list returns false like a popup closed without a choice.
    bool RunColorPopup(int nColor, const QPoint&, int, bool& bValid, vo::fw::ColorRef& color) override
    {
        offered.push_back(nColor);
        if (answers.empty())
            return false;
        bValid = answers.front().bValid;
        color = answers.front().color;
        answers.erase(answers.begin());
        return true;
    }
};

TEST(ListsFontChooser, AttributesThatDifferStartUnchangedAndAreNotReturned)
{
    vo::fw::FontRecord font; // 宋体 16, plain
    // Q is the colour and G bold. Listing them as differing makes both start as keep, although the
    // font itself is plain.
    ScriptedChooser dlg(font, 0x0000FF, Codes("QG"));
    dlg.show();
    EXPECT_EQ(dlg.SwatchText(), QStringLiteral("保持原状"));
    EXPECT_EQ(dlg.GetStyleState(CFontChooserDlg::Bold), CFontChooserDlg::Keep);
    EXPECT_EQ(dlg.GetStyleState(CFontChooserDlg::Italic), CFontChooserDlg::NotWanted);
    EXPECT_EQ(dlg.SelectedSize(), QStringLiteral("16"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    vo::fw::FontRecord out = font;
    // An arbitrary value that must come back untouched, since no colour was chosen.
    vo::fw::ColorRef color = 0x123456;
    // Style states other than keep are returned even if nobody touched them. The size was shown
    // but not picked, so P is absent, as are the differing Q and G.
    EXPECT_EQ(dlg.GetFontChanges(out, color), Codes("BDF"));
    EXPECT_EQ(color, 0x123456u);
    EXPECT_EQ(out.weight, 400);
}

TEST(ListsFontChooser, OnlyWhatTheUserPickedIsApplied)
{
    vo::fw::FontRecord font;
    font.weight = 700;
    font.underline = true;
    ScriptedChooser dlg(font, 0, QString());
    dlg.show();
    EXPECT_EQ(dlg.GetStyleState(CFontChooserDlg::Bold), CFontChooserDlg::Wanted);
    EXPECT_EQ(dlg.GetStyleState(CFontChooserDlg::Underline), CFontChooserDlg::Wanted);

    // The italic tab's radio buttons set italic; the preview follows.
    dlg.SetCurrentTab(CFontChooserDlg::Italic);
    // On a style tab, 1007 asks for the style and 1009 goes back to keep, which leaves it out of
    // the result.
    static_cast<QAbstractButton*>(dlg.GetDlgItem(1007))->click();
    EXPECT_EQ(dlg.GetStyleState(CFontChooserDlg::Italic), CFontChooserDlg::Wanted);
    EXPECT_TRUE(dlg.PreviewFont().italic);
    static_cast<QAbstractButton*>(dlg.GetDlgItem(1009))->click();
    EXPECT_EQ(dlg.GetStyleState(CFontChooserDlg::Italic), CFontChooserDlg::Keep);

    dlg.PickSize(QStringLiteral("24"));
    EXPECT_EQ(dlg.PreviewFont().height, 24);
    dlg.accept();
    vo::fw::FontRecord out = font;
    vo::fw::ColorRef color = 0;
    const QString codes = dlg.GetFontChanges(out, color);
    // P comes from the picked size, G and C from bold and underline in the given font. Italic
    // ended on keep and contributes no code.
    EXPECT_EQ(codes, Codes("PGCF"));
    EXPECT_EQ(out.height, 24);
    EXPECT_EQ(out.weight, 700);
}

TEST(ListsFontChooser, AColourIsReturnedOnlyWhenChosenAndNotTakenBack)
{
    vo::fw::FontRecord font;
    ScriptedChooser dlg(font, 0x0000FF, QString());
    dlg.show();
    // The first answer chooses a colour and the second takes it back, so two clicks run through
    // both.
    dlg.answers = {{true, 0xFF0000}, {false, 0}};
    auto* pButton = static_cast<QAbstractButton*>(dlg.GetDlgItem(1032));
    pButton->click();
    EXPECT_EQ(dlg.GetColor(), 0xFF0000u);
    EXPECT_EQ(dlg.PreviewColor(), 0xFF0000u);
    pButton->click();
    // The second popup opens on the colour chosen by the first, not on the one the dialog started
    // with.
    EXPECT_EQ(dlg.offered, (std::vector<int>{0x0000FF, 0xFF0000}));
    EXPECT_EQ(dlg.SwatchText(), QStringLiteral("保持原状"));
    EXPECT_EQ(dlg.PreviewColor(), 0x0000FFu); // the colour given at opening
    dlg.accept();
    vo::fw::FontRecord out = font;
    vo::fw::ColorRef color = 7;
    EXPECT_FALSE(dlg.GetFontChanges(out, color).contains(CFontChooserDlg::Code('Q')));
    EXPECT_EQ(color, 7u);

    ScriptedChooser again(font, 0, QString());
    again.show();
    again.answers = {{true, 0x00FF00}};
    static_cast<QAbstractButton*>(again.GetDlgItem(1032))->click();
    again.accept();
    // The first call left color at 7, so the new value can only come from this dialog, and the
    // colour code leads the result.
    EXPECT_TRUE(again.GetFontChanges(out, color).startsWith(CFontChooserDlg::Code('Q')));
    EXPECT_EQ(color, 0x00FF00u);
}

TEST(ListsFontChooser, ASizeOutsideTheListIsNotChangedUnlessPicked)
{
    vo::fw::FontRecord font;
    font.height = 13;
    ScriptedChooser dlg(font, 0, Codes("O"));
    dlg.show();
    // 13 is not in the size list, and the face is marked as differing by O. Both lists therefore
    // start with nothing selected, and neither code may be returned.
    EXPECT_TRUE(dlg.SelectedSize().isEmpty());
    EXPECT_TRUE(dlg.SelectedFace().isEmpty());
    dlg.accept();
    vo::fw::FontRecord out = font;
    vo::fw::ColorRef color = 0;
    const QString codes = dlg.GetFontChanges(out, color);
    EXPECT_FALSE(codes.contains(CFontChooserDlg::Code('P')));
    EXPECT_FALSE(codes.contains(CFontChooserDlg::Code('O')));
    EXPECT_EQ(out.height, 13);
}

TEST(ListsColorPopup, OpensAboveItsAnchorNearTheBottomOfTheScreen)
{
    EXPECT_EQ(CColorPopupDlg::PlaceFor(100, 200, 20, 300, 1000), QPoint(100, 200));
    // 200 + 300 fits into 1000, so the first popup stays where it was asked for. 900 + 300 does
    // not, so the second moves up by the anchor's 20 plus 5 and its own 300, to 575.
    EXPECT_EQ(CColorPopupDlg::PlaceFor(100, 900, 20, 300, 1000), QPoint(100, 900 - 25 - 300));
}

TEST(ListsColorPopup, AClickOnASwatchChoosesItsColourAndKeepLeavesIt)
{
    CColorPopupDlg popup(0x0000FF, 10, 10, 20);
    EXPECT_EQ(popup.GetHighlight(), 5);
    popup.show();
    const QPoint at = popup.SwatchRect(13).center();
    // The event is sent straight to the popup, so the position of the real mouse plays no part.
    QMouseEvent press(QEvent::MouseButtonPress, at, popup.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&popup, &press);
    EXPECT_EQ(popup.result(), QDialog::Accepted);
    EXPECT_TRUE(popup.m_bValid);
    EXPECT_EQ(popup.m_color, 0xFF0000u);

    // With -1 as the current colour no swatch is highlighted.
    CColorPopupDlg keep(-1, 10, 10, 20);
    EXPECT_EQ(keep.GetHighlight(), -1);
    keep.show();
    for (QAbstractButton* pButton : keep.findChildren<QAbstractButton*>()) {
        if (CVoDlg::GetControlId(pButton) == 1008)
            pButton->click();
    }
    EXPECT_EQ(keep.result(), QDialog::Accepted);
    // Keep also accepts the dialog; m_bValid alone tells the caller that there is no colour to
    // take from it.
    EXPECT_FALSE(keep.m_bValid);
}

TEST(ListsSplash, TakesThePicturesSizeCentredOnTheScreen)
{
    QPixmap picture(320, 200);
    picture.fill(Qt::blue);
    CSplashDlg splash(picture);
    splash.show();
    EXPECT_EQ(splash.size(), QSize(320, 200));
    ASSERT_NE(splash.screen(), nullptr);
    // Odd sizes cannot be centred exactly, so a distance of two pixels in all is let through.
    EXPECT_LE((splash.frameGeometry().center() - splash.screen()->geometry().center()).manhattanLength(), 2);
    CSplashDlg drawn;
    EXPECT_EQ(drawn.size(), CSplashDlg::DefaultPicture().size());
}

class PhraseBox : public CPhraseComboBox {
public:
    // Set this before opening the menu: an action without data also reads as 0 and would match the
    // default.
    int nPick = 0;
    using CPhraseComboBox::contextMenuEvent;

protected:
    // Takes the place of the blocking menu. A null result stands for a menu closed without a
    // choice.
    QAction* ExecPopupMenu(QMenu& menu, const QPoint&) override
    {
        for (QAction* a : menu.actions()) {
            if (a->data().toInt() == nPick)
                return a;
        }
        return nullptr;
    }
};

// Reads the stored phrases past the combo box, sorted so that they can be compared as a whole
// vector.
std::vector<std::string> Phrases(Database& db, int nField, const std::string& owner)
{
    std::vector<std::string> phrases;
    const Value params[] = {static_cast<long long>(nField), owner};
    for (auto rs =
             db.Query("Select CsVal From SysCsTab Where Cs=9007 And CsN=? And CsNa=? Order By CsVal", params);
         !rs.IsEOF(); rs.MoveNext())
        phrases.push_back(rs.GetText(0));
    return phrases;
}

TEST(ListsPhraseCombo, PhrasesAreRememberedPerFieldAndOwner)
{
    vo::test::TempDir dir;
    auto db = Database::Create(dir.file("2008.ykd"));
    db->Execute("Create Table SysCsTab(CS Long,CSN Long,CSNA Char(200),CSVAL Char(200))");
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9007,3,'12','办公用房')");
    // Same owner but another field: this row must neither be loaded below nor go when a phrase of
    // field 3 is deleted.
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9007,4,'12','别的字段')");

    PhraseBox box;
    box.Load(3, 12, db.get(), QStringLiteral("用途"));
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("办公用房"));

    // A text that begins a stored phrase adds nothing; a new one is stored once.
    box.setEditText(QStringLiteral("办公"));
    // 办公 begins the stored 办公用房, so nothing is saved.
    EXPECT_FALSE(box.SavePhrase());
    // The apostrophe would end a quoted SQL text early, so this phrase shows that the text reaches
    // the table whole.
    box.setEditText(QStringLiteral("职工's宿舍"));
    box.nPick = CPhraseComboBox::ID_SAVE_PHRASE;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    box.contextMenuEvent(&event);
    // The same text is set once more to show that a second save is refused after the first went
    // through the menu.
    box.setEditText(QStringLiteral("职工's宿舍"));
    EXPECT_FALSE(box.SavePhrase());
    EXPECT_EQ(Phrases(*db, 3, "12"), (std::vector<std::string>{"办公用房", "职工's宿舍"}));

    // Deleting a text not in the list does nothing; a listed one leaves list and table.
    box.setEditText(QStringLiteral("仓库"));
    EXPECT_FALSE(box.DeletePhrase());
    box.setEditText(QStringLiteral("办公用房"));
    box.nPick = CPhraseComboBox::ID_DELETE_PHRASE;
    box.contextMenuEvent(&event);
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(Phrases(*db, 3, "12"), std::vector<std::string>{"职工's宿舍"});
    EXPECT_EQ(Phrases(*db, 4, "12").size(), 1u);

    PhraseBox other;
    // The same field with another owner starts empty, although the table still holds phrases for
    // owner 12.
    other.Load(3, 13, db.get(), QString());
    EXPECT_EQ(other.count(), 0);
}

} // namespace
