#pragma once

// Command 43118: the restore of the open year file from a backup set.

class CRootApp;
class QWidget;

// True when the year file was restored; the caller then logs in again.
bool RunRestore(CRootApp& app, QWidget* pParent);
