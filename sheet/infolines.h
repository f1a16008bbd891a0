#pragma once

// The lines of the main window's information box, as documents write their
// findings into it (the progress and refusals of a save, the levels of an
// account). Documents are engine code: they write here, and the window's
// box shows the lines once the widgets put a view of them in place. The
// lines written since the last Clear are kept here as well, so that what a
// document reported can be read without a window.

#include <functional>
#include <string>
#include <vector>

class CInfoLines {
public:
    // What the window does with the lines.
    struct View {
        std::function<void()> clear;
        std::function<void(const std::string&)> add;
        // Whether the box is shown.
        std::function<bool()> shown;
    };
    // Returns the view put in place before.
    static View SetView(View view);

    static void Clear();
    // Adds the text's lines, one row each; blank lines of a longer text are left out.
    static void Add(const std::string& text);
    // The lines added since the last Clear.
    static const std::vector<std::string>& Lines();
    // Whether the window shows the box; false without a window.
    static bool IsShown();
};
