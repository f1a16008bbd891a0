/*
 * Reads and writes a stored font record by member position and turns the record into a Qt font.
 * Both the font conversion and the face lookup first run a one-time installation, which registers
 * the installed Chinese faces as substitutes for the stored Windows names. The substitutions live
 * in Qt's own table and so apply to the whole process. The font database is queried here, so a GUI
 * application object must exist before the first call.
 */
#include "platform/fw/fontrecord.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace vo::fw {
namespace {

// The names are UTF-8 bytes and must be decoded as such. A face not listed here gets no
// substitutes from this code.
const char* const kStoredFaces[] = {
    "宋体", "新宋体", "黑体",   "楷体",  "楷体_GB2312", "仿宋",         "仿宋_GB2312",     "隶书",
    "幼圆", "SimSun", "SimHei", "KaiTi", "FangSong",    "KaiTi_GB2312", "FangSong_GB2312", "NSimSun"};

QStringList ChineseFaces()
{
    // Preferred faces first; then whatever the font database offers for Chinese.
    QStringList preferred = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("AR PL UMing CN"),
                             QStringLiteral("AR PL UKai CN"),       QStringLiteral("WenQuanYi Zen Hei")};
    // The order of the result matters, because Qt tries substitutes from first to last. Preferred
    // faces that are not installed are dropped.
    const QStringList installed = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QStringList faces;
    for (const QString& face : preferred) {
        if (installed.contains(face))
            faces << face;
    }
    // Appends the remaining installed faces, skipping those the first loop already took, so a
    // preferred face keeps its early place.
    for (const QString& face : installed) {
        if (!faces.contains(face))
            faces << face;
    }
    return faces;
}

} // namespace

// The face (place 13) is a text, so it falls to the default here and reads 0 like an unknown
// place.
int FontMember(const FontRecord& font, int member)
{
    switch (member) {
    case 0:
        return font.height;
    case 1:
        return font.width;
    case 2:
        return font.escapement;
    case 3:
        return font.orientation;
    case 4:
        return font.weight;
    case 5:
        return font.italic ? 1 : 0;
    case 6:
        return font.underline ? 1 : 0;
    case 7:
        return font.strikeOut ? 1 : 0;
    case 8:
        return font.charSet;
    case 9:
        return font.outPrecision;
    case 10:
        return font.clipPrecision;
    case 11:
        return font.quality;
    case 12:
        return font.pitchAndFamily;
    default:
        return 0;
    }
}

void SetFontMember(FontRecord& font, int member, int value)
{
    // Places 5 to 12 use only this low byte: 256 clears a flag because its low byte is 0, and -1
    // stores 255 as the character set. Places 0 to 4 take the whole value.
    const int byte = value & 0xFF;
    switch (member) {
    case 0:
        font.height = value;
        break;
    case 1:
        font.width = value;
        break;
    case 2:
        font.escapement = value;
        break;
    case 3:
        font.orientation = value;
        break;
    case 4:
        font.weight = value;
        break;
    case 5:
        font.italic = byte != 0;
        break;
    case 6:
        font.underline = byte != 0;
        break;
    case 7:
        font.strikeOut = byte != 0;
        break;
    case 8:
        font.charSet = byte;
        break;
    case 9:
        font.outPrecision = byte;
        break;
    case 10:
        font.clipPrecision = byte;
        break;
    case 11:
        font.quality = byte;
        break;
    case 12:
        font.pitchAndFamily = byte;
        break;
    default:
        break;
    }
}

void InstallFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList faces = ChineseFaces();
        // Returning here still uses up the once flag, so faces installed later in the run are not
        // registered.
        if (faces.isEmpty())
            return;
        for (const char* face : kStoredFaces)
            QFont::insertSubstitutions(QString::fromUtf8(face), faces);
    });
}

QString SubstituteFace(const QString& faceName)
{
    InstallFontSubstitutions();
    // Qt keeps substitutes in lower case; give the face as the font database spells it.
    const QString substitute = QFont::substitute(faceName);
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare(substitute, Qt::CaseInsensitive) == 0)
            return family;
    }
    // Reached when no installed family matches, for instance for a face that is neither
    // substituted nor installed.
    return substitute;
}

// Escapement, orientation, character set, precisions, quality and pitch are not carried into the
// Qt font.
QFont ToQFont(const FontRecord& record)
{
    InstallFontSubstitutions();
    QFont font(record.faceName);
    // Qt needs a pixel size above 0, so height 0 becomes 1; -16 and 16 both give 16.
    font.setPixelSize(std::max(1, std::abs(record.height)));
    // Weight 0 counts as unspecified and becomes 400; other values are held to 100 to 900, so 1000
    // gives 900.
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(record.weight == 0 ? 400 : record.weight, 100, 900)));
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    font.setStrikeOut(record.strikeOut);
    // The natural width is taken as half the height: width 8 at height 16 gives 8 * 200 / 16 = 100
    // percent, unchanged. Width 0 leaves the stretch alone.
    if (record.width > 0) {
        // A given average width narrows or widens the face around its natural width.
        font.setStretch(std::clamp(record.width * 200 / std::max(1, std::abs(record.height)), 1, 4000));
    }
    return font;
}

} // namespace vo::fw
