#pragma once

// Plain texts on the system clipboard. Format kClipboardText is ordinary text
// (text/plain); any other number n is a private format of the system, kept as
// UTF-8 under the MIME type "application/x-vorn-clip-n", so other programs
// never take it for text of their own.

#include <string>
#include <string_view>

inline constexpr int kClipboardText = 1;

// The MIME type that carries clipboard format n.
std::string ClipboardMimeType(int format);

// Replaces the clipboard's content with the text under the format; false when
// there is no clipboard (no GUI application object).
bool SetClipboardText(std::string_view text, int format = kClipboardText);

// The clipboard's text of the format; false (and an empty text) when the
// clipboard holds nothing in that format.
bool GetClipboardText(std::string& text, int format = kClipboardText);
