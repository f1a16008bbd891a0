#pragma once

// Command numbers shared by the dialogs and lists of every module.

namespace vo::ui {

enum Command : int {
    ID_CALCULATOR = 43002,
    ID_LIST_NEW = 43004,
    ID_LIST_OPEN = 43005,
    ID_LIST_MODIFY = 43006,
    ID_LIST_DELETE = 43007,
    ID_VIEW_LARGEICON = 43008,
    ID_VIEW_SMALLICON = 43009,
    ID_VIEW_LIST = 43010,
    ID_VIEW_DETAILS = 43011,
    ID_LIST_MOVEUP = 43012,
    ID_LIST_MOVEDOWN = 43013,
    ID_DLG_BACKGROUND = 43022,
    ID_LIST_INVERT = 43025,
    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_SELECT_ALL = 57642,
};

// Dialog control numbers with a fixed meaning.
enum ControlId : int { IDC_OK = 1, IDC_CANCEL = 2 };

} // namespace vo::ui
