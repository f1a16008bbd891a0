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

} // namespace vo::text
