#pragma once

// One text a print layout prints at a fixed place on the paper, with its own
// font, as kept in SysCsTab: the row (category, number) holds the name in
// CsNa and "x y height weight italic underline+10*width face" in CsVal.

#include <QString>
#include <QStringList>

#include <vector>

namespace vo::db {
class Database;
}

// Numbers from 1000 on are user fields: their caption is what is printed.
inline constexpr int kFirstUserField = 1000;

struct CPrintField {
    QString m_strCaption;
    QString m_strText; // for a system field the value printed; filled by the owner, not stored
    int m_nNumber = 0;
    int m_nX = 0; // tenths of a millimetre from the printable area's origin
    int m_nY = 0;
    int m_nFontHeight = 16; // hundredths of an inch
    int m_nWeight = 400;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nWrapWidth = 0; // most GBK bytes a line; 0 for no wrapping
    QString m_strFace = QStringLiteral("宋体");

    // Reads the field's row; false when there is none.
    bool Load(int nCategory, int nNumber, vo::db::Database& db);
    // Appends every field of the category (rows above 0, by number); the array's size afterwards.
    static int LoadList(int nCategory, std::vector<CPrintField>& fields, vo::db::Database& db);
    // Inserts the field's row; callers remove the category's rows first.
    void Save(int nCategory, vo::db::Database& db) const;

    // The stored value text and its reading; a value read only in part keeps defaults for the rest.
    QString FormatValue() const;
    void Parse(int nNumber, const QString& caption, const QString& value);

    // The printed lines; their number.
    int SplitLines(QStringList& lines) const;
};
