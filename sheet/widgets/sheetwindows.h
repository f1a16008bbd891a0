#pragma once

// Puts the sheet windows in place for the application: the classes
// "CFormChildFrm", "CVoFormView", "CSecondView", "CThirdView", "CForthView",
// "CVoLogView", "CVoCardView" and the document "CVoCardDoc" for templates
// described by class names, the view's context menu 306 and the document
// menus 307 (unless the program set them before), the maker of the sheet
// modules' settings menus, the documents' properties sheet and save-as-text
// wizard, the card page setup dialog, the operation-log query, and the
// information box as the view of the lines documents write (CInfoLines).
// Safe to call more than once.
void InstallSheetWindows();
