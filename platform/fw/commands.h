#pragma once

// Command numbers shared by menus, tool bars, accelerators and handlers. The
// numbers are those the resources of the system use; modules add their own.
namespace vo::fw::cmd {

inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileClose = 57602;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePageSetup = 57605;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int FilePrint = 57607;
inline constexpr int FilePrintDirect = 57608;
inline constexpr int FilePrintPreview = 57609;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditFind = 57636;
inline constexpr int EditPaste = 57637;
inline constexpr int EditFindNext = 57640;
inline constexpr int EditReplace = 57641;
inline constexpr int EditSelectAll = 57642;
inline constexpr int EditUndo = 57643;
inline constexpr int EditRedo = 57644;
// The window menu of the main window.
inline constexpr int WindowNew = 57648;
inline constexpr int WindowArrange = 57649;
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTileHorizontal = 57651;
inline constexpr int WindowTileVertical = 57652;
// The bars of a document frame; the main frame's bars use their own numbers.
inline constexpr int FrameToolBar = 59392;
inline constexpr int FrameStatusBar = 59393;

} // namespace vo::fw::cmd
