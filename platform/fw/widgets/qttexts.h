#pragma once

namespace vo::fw {

// Qt's own texts (the buttons of message boxes, the file, print and colour
// dialogs) in Chinese whatever the desktop's language, and dates, sizes and
// file types in the file dialog named as a Chinese desktop names them. Call
// once, after the application object exists; the texts stay for the run.
void InstallChineseQtTexts();

} // namespace vo::fw
