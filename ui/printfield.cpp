/*
 * Stores print fields as rows of SysCsTab and cuts their text into lines for printing. Save writes
 * the text that FormatValue builds, and Load and LoadList read it back through Parse, so
 * FormatValue and Parse must keep the same order and packing. SplitLines measures in GBK bytes,
 * converting to GBK first and back for each line.
 */
#include "ui/printfield.h"

#include "platform/db/database.h"
#include "platform/text/gbk.h"

#include <algorithm>

namespace {

using vo::db::Value;

} // namespace

QString CPrintField::FormatValue() const
{
    // Underline and wrap width share the sixth number: underline 1 with width 20 is stored as 201,
    // which Parse splits with % 10 and / 10. Underline must therefore stay a single digit. The
    // face stands last because its name may hold blanks.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(m_nX)
        .arg(m_nY)
        .arg(m_nFontHeight)
        .arg(m_nWeight)
        .arg(m_nItalic)
        .arg(m_nUnderline + 10 * m_nWrapWidth)
        .arg(m_strFace);
}

void CPrintField::Parse(int nNumber, const QString& caption, const QString& value)
{
    *this = CPrintField();
    m_nNumber = nNumber;
    m_strCaption = caption;
    // Starts at the default, so a text that ends before the sixth number gives no underline and no
    // wrapping.
    int nPacked = m_nUnderline;
    int* const targets[] = {&m_nX, &m_nY, &m_nFontHeight, &m_nWeight, &m_nItalic, &nPacked};
    qsizetype pos = 0;
    const qsizetype n = value.size();
    int nRead = 0;
    // The first missing or malformed number ends the reading: "100 200 x" sets m_nX and m_nY and
    // nothing else.
    for (int* pTarget : targets) {
        qsizetype end = pos;
        if (end < n && (value[end] == '-' || value[end] == '+'))
            ++end;
        const qsizetype digits = end;
        while (end < n && value[end].isDigit() && value[end].unicode() < 128)
            ++end;
        // A number counts when a blank or the end of the text follows it.
        if (end == digits || (end < n && value[end] != ' '))
            break;
        *pTarget = value.mid(pos, end - pos).toInt();
        ++nRead;
        pos = end;
        while (pos < n && value[pos] == ' ')
            ++pos;
    }
    // What follows is the face name only when all six numbers were read.
    if (nRead == 6) {
        const QString face = value.mid(pos).trimmed();
        if (!face.isEmpty())
            m_strFace = face;
    }
    m_nUnderline = nPacked % 10;
    m_nWrapWidth = nPacked / 10;
}

bool CPrintField::Load(int nCategory, int nNumber, vo::db::Database& db)
{
    const Value params[] = {static_cast<long long>(nCategory), static_cast<long long>(nNumber)};
    auto rs = db.Query("Select CsNa,CsVal From SysCsTab Where Cs=? And CsN=?", params);
    if (rs.IsEOF())
        return false;
    Parse(nNumber, QString::fromStdString(rs.GetText(0)), QString::fromStdString(rs.GetText(1)));
    return true;
}

int CPrintField::LoadList(int nCategory, std::vector<CPrintField>& fields, vo::db::Database& db)
{
    const Value params[] = {static_cast<long long>(nCategory)};
    for (auto rs = db.Query("Select CsN,CsNa,CsVal From SysCsTab Where Cs=? Order By CsN", params);
         !rs.IsEOF(); rs.MoveNext()) {
        const int nNumber = static_cast<int>(rs.GetLong(0));
        if (nNumber <= 0)
            continue;
        CPrintField field;
        field.Parse(nNumber, QString::fromStdString(rs.GetText(1)), QString::fromStdString(rs.GetText(2)));
        fields.push_back(field);
    }
    return static_cast<int>(fields.size());
}

void CPrintField::Save(int nCategory, vo::db::Database& db) const
{
    const Value params[] = {static_cast<long long>(nCategory), static_cast<long long>(m_nNumber),
                            m_strCaption.toStdString(), FormatValue().toStdString()};
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError, params);
}

int CPrintField::SplitLines(QStringList& lines) const
{
    lines.clear();
    std::string rest =
        vo::text::ToGbk((m_nNumber >= kFirstUserField ? m_strCaption : m_strText).toStdString());
    std::size_t nLine = m_nWrapWidth > 0 ? static_cast<std::size_t>(m_nWrapWidth) : rest.size();
    // Two bytes are the least that hold a double-byte character; with one, the cut below could be
    // 0 and the loop would not end.
    nLine = std::max<std::size_t>(nLine, 2);
    while (rest.size() > nLine) {
        // A cut inside a double-byte character moves one byte back.
        std::size_t at = 0;
        // Walks whole characters from the line's start. With nLine 5 and double-byte text, at goes
        // 2, 4, 6, so the cut falls at 4.
        while (at < nLine)
            at += static_cast<unsigned char>(rest[at]) >= 0x80 ? 2 : 1;
        const std::size_t cut = at > nLine ? nLine - 1 : nLine;
        lines << QString::fromStdString(vo::text::FromGbk(rest.substr(0, cut)));
        rest.erase(0, cut);
    }
    // Added even when empty, so an empty text gives one empty line.
    lines << QString::fromStdString(vo::text::FromGbk(rest));
    return static_cast<int>(lines.size());
}
