#pragma once

// Why a layout edit was refused: the message to show and the control that
// gets the focus. An empty text means the edit passed.

#include <string>

struct CLayoutRefusal {
    std::string text;
    // The dialog control to focus (0: none).
    int control = 0;
    // Shown with the error icon rather than as a plain notice.
    bool error = false;

    explicit operator bool() const { return !text.empty(); }
};
