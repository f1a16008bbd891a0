#pragma once

// How one kind of card is titled, printed and shown: the title, the title and
// body fonts with their colours, the paper margins, the paper and its
// orientation, and the screen area the card is fitted into. The settings hold
// for every account set and year, so they live in SysCsTab under 9003 of the
// settings database beside the program, one row a value, keyed by card kind
// + 10 x the document's template number. Values equal to their defaults are
// not written (but for the title and the screen size).

#include "platform/fw/fontrecord.h"
#include "sheet/layoutrefusal.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
}

class CCardPrintSetup {
public:
    static constexpr int kCategory = 9003;
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    // Controls of the card page setup dialog that a refusal puts the focus into.
    static constexpr int kPaperControl = 1019;
    static constexpr int kLeftMarginControl = 1023;
    static constexpr int kTopMarginControl = 1024;
    static constexpr int kScreenWidthControl = 1029;

    CCardPrintSetup();

    // The key of a card kind of a document template.
    static int SettingsKey(int cardKind, int templateNumber) { return cardKind + 10 * templateNumber; }

    // Empty: the document's default title.
    std::string m_sTitle;
    vo::fw::FontRecord m_titleFont;
    vo::fw::FontRecord m_bodyFont;
    vo::fw::ColorRef m_titleColor = 0;
    vo::fw::ColorRef m_bodyColor = 0;
    // Tenths of a millimetre.
    int m_nMargins[4] = {200, 200, 200, 200};
    // Tenths of a millimetre: after Load the extent as printed (exchanged for
    // landscape); for Save and in the dialog the upright paper.
    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    // Pixels; 0 when not set.
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    // 0 portrait, otherwise landscape.
    int m_nOrientation = 0;
    int m_nKey = 0;

    // Reads the rows of the key; values without a row keep what the record holds.
    void Load(vo::db::Database& db);
    // Replaces the rows of the key, in one transaction.
    void Save(vo::db::Database& db) const;
    // The rows Save writes, in order: (value number, text).
    std::vector<std::pair<int, std::string>> StoredRows() const;

    // Exchanges the paper's width and length when the orientation is landscape.
    void TurnPaper();

    // The card page setup dialog's checks on OK: the paper text is read into
    // the paper size (a missing length counts as 0), then the paper, the
    // margins and the screen size are checked in that order. The refusal
    // names the control to put the focus into.
    CLayoutRefusal TakeDialogValues(const QString& paperText);
};
