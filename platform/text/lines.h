#pragma once

// External text files are written with CR LF line ends and read with CR, LF
// or CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace vo::text {

// Every line end of the text (LF, CR or CR LF) becomes CR LF.
std::string ToCrLf(std::string_view text);

// Splits at CR, LF or CR LF; a final line end does not make an empty last line.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of a text each ended by LF (a CR stays in its line); a last piece
// without its LF is not a line and is dropped.
std::vector<std::string> LfEndedLines(std::string_view text);

} // namespace vo::text
