#pragma once

// No failure of the database layer, or any other exception of a command or
// an event handler, may end the program: Qt leaves an exception thrown
// through its event loop undefined. These run the work and show the failure
// to the user instead; the data stays as the failed work left it (its own
// transactions rolled back).

#include <exception>
#include <functional>
#include <string>

namespace vo::fw {

// The text shown for a failure: a failing statement as "错误1：" and its Jet
// text, with the engine's reason on the next line.
std::string FailureText(const std::exception& e);

// Runs the work; a thrown exception is shown (error icon) and gives false.
bool RunReportingFailure(const std::function<void()>& work);

} // namespace vo::fw
