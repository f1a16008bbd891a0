#pragma once

// The template list's commands 43410 (unload layouts into a structure file)
// and 43411 (load layouts from one): the file boxes, the remembered paths,
// the wait popup and the closing message around CStructFile.

#include "admin/structfile.h"

#include <QString>

#include <functional>
#include <vector>

class CRootApp;
class QWidget;

// Unloads the layouts (the selected rows' entries) into a file the user names.
void UnloadStructures(CRootApp& app, const std::vector<LayoutKey>& layouts, QWidget* pParent);
// Loads a file the user chooses; the number of layouts loaded (the caller
// refills the list when it is above 0), -1 after a failure or a cancel.
int LoadStructures(CRootApp& app, IStructureTarget& target, QWidget* pParent);

// Replaces the file boxes (tests answer them): the chosen path, or empty.
using StructFileHook = std::function<QString(bool save, const QString& proposed)>;
StructFileHook SetStructFileHook(StructFileHook hook);
