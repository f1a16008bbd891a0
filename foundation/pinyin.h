#pragma once

// Pinyin initials of Chinese texts, found from each character's GBK code
// (GB2312 orders its first level of characters by pronunciation); the find of
// the lists matches typed letters against them.

#include <string>
#include <string_view>

// The initial letter of the character the text begins with: one of
// "ABCDEFGHJKLMNOPQRSTWXYZ", or '0' for a character before the first
// pronounced one (punctuation, symbols, ASCII, characters GBK lacks).
char GetPinyinInitial(std::string_view text);

// The initials of the Chinese characters of the text; ASCII and characters
// without an initial are left out ("A级客户" gives "JKH").
std::string GetPinyinInitials(std::string_view text);
