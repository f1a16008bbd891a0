#pragma once

// A window saves a stored record only over what it read: the record as it
// was loaded, or as this window last saved it. Where the save finds, in its
// own transaction, that another program or window changed, deleted or moved
// the record meanwhile, it writes nothing and says so in these words; the
// window keeps what was typed, so that the user can look again.

#include <string>

inline constexpr const char* kChangedElsewhere = "已被另一个程序或窗口修改";
inline constexpr const char* kDeletedElsewhere = "已被另一个程序或窗口删除";

inline std::string ChangedElsewhereText(const std::string& what)
{
    return what + kChangedElsewhere + "，不能存盘！";
}

inline std::string DeletedElsewhereText(const std::string& what)
{
    return what + kDeletedElsewhere + "，不能存盘！";
}

// An edit of a record (an entry type, a unit) deleted since it was listed.
inline const std::string kRecordDeletedElsewhere = std::string("该记录") + kDeletedElsewhere + "！";
