/*
 * Scans texts byte by byte for line ends, which needs no decoding because in UTF-8 the bytes of CR
 * and LF never occur inside a longer character.
 */
#include "platform/text/lines.h"

namespace vo::text {

std::string ToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped, so "a\r\nb" gets one line end and not two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> LfEndedLines(std::string_view text)
{
    std::vector<std::string> lines;
    // The loop stops when no further LF is found, which leaves the last piece out: "a\r\nb" gives
    // only "a\r".
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string_view::npos;
         start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    return lines;
}

} // namespace vo::text
