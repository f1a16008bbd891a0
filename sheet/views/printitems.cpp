#include "sheet/views/printitems.h"

#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "ui/papertext.h"

#include <algorithm>

namespace printitems {

namespace {

using vo::db::Value;

// The broadcast asks for the item list with this code.
constexpr int kListItems = -1;

} // namespace

void CollectItems(std::vector<int>& codes, CStrArray& names, QWidget* window)
{
    codes.clear();
    names.clear();
    if (CRootApp* app = GetRootApp())
        app->ListSpecialPrintItems(0, kListItems, codes, names, window);
}

void WriteDefaultFields(int code, QWidget* window)
{
    std::vector<int> codes;
    CStrArray names;
    if (CRootApp* app = GetRootApp())
        app->ListSpecialPrintItems(0, code, codes, names, window);
}

std::string ItemText(int code, const std::string& name)
{
    std::string number = std::to_string(code);
    if (number.size() < 5)
        number.resize(5, ' ');
    return number + name;
}

int ItemCode(const std::string& text)
{
    return StrToInt(TrimChars(text.substr(0, std::min<std::size_t>(4, text.size())), " "));
}

QStringList FieldRowTexts(const CPrintField& field)
{
    return {QString::number(field.m_nNumber),
            field.m_strCaption,
            QStringLiteral("(%1,%2)").arg(field.m_nX).arg(field.m_nY),
            QString::number(field.m_nFontHeight),
            QString::number(field.m_nWeight),
            field.m_nItalic != 0 ? QStringLiteral("是") : QStringLiteral("否"),
            field.m_nUnderline != 0 ? QStringLiteral("有") : QStringLiteral("无"),
            field.m_strFace,
            QString::number(field.m_nWrapWidth)};
}

int ProposeFieldNumber(vo::db::Database& db, int code)
{
    const Value params[] = {static_cast<long long>(code)};
    const long long largest =
        db.Query("Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=?", params).GetLong(0);
    return static_cast<int>(std::max<long long>(largest + 1, kFirstUserField));
}

CLayoutRefusal StoreField(vo::db::Database& db, int code, const CPrintField& field, int oldNumber, bool isNew)
{
    if (isNew && field.m_nNumber < kFirstUserField)
        return {"用户自定义字域的序号应不小于1000！", kNumberControl};
    if (isNew || field.m_nNumber != oldNumber) {
        const Value params[] = {static_cast<long long>(code), static_cast<long long>(field.m_nNumber)};
        if (db.Query("Select Count(*) From SysCsTab Where Cs=? And CsN=?", params).GetLong(0) > 0)
            return {"字域序号重复！", kNumberControl};
    }
    vo::db::Transaction trans(db);
    if (!isNew)
        CParamTable(&db).DeleteRow(code, oldNumber);
    field.Save(code, db);
    trans.Commit();
    return {};
}

void DeleteField(vo::db::Database& db, int code, int number)
{
    CParamTable(&db).DeleteRow(code, number);
}

CLayoutRefusal ReadPaperText(const QString& text, int& width, int& length)
{
    length = 0;
    switch (vo::ui::ParsePaperText(text, width, length)) {
    case vo::ui::PaperTextResult::NoWidth:
        return {"未录入有效的纸张宽度！", 0, true};
    case vo::ui::PaperTextResult::TooSmall:
        return {"纸张太小！", 0, true};
    case vo::ui::PaperTextResult::Ok:
        break;
    }
    return {};
}

} // namespace printitems
