#pragma once

// Dialogs that the user moves are shown again where he left them: a
// position-remembering dialog restores its place from the program's store
// of dialog rectangles when it opens and remembers it when it closes.

#include "ui/widgets/vodlg.h"

#include <QRect>

#include <map>

// The program's store of dialog rectangles (screen coordinates of the frame),
// keyed by dialog number. The application provides the one that lasts across
// runs; without one nothing is remembered.
class CDialogRectStore {
public:
    virtual ~CDialogRectStore() = default;
    // The stored rectangle of the dialog; false when none is stored.
    virtual bool GetRect(int nDialog, QRect& rect) const = 0;
    virtual void PutRect(int nDialog, const QRect& rect) = 0;
};

// A store that lives in memory only.
class CMemoryRectStore : public CDialogRectStore {
public:
    bool GetRect(int nDialog, QRect& rect) const override;
    void PutRect(int nDialog, const QRect& rect) override;

private:
    std::map<int, QRect> m_rects;
};

CDialogRectStore* GetDialogRectStore();
// The store stays owned by the caller; pass null before it goes away.
void SetDialogRectStore(CDialogRectStore* pStore);

// Placement kinds for a window with no stored rectangle.
enum : int {
    kPlaceAsIs = 0,         // where the dialog would open anyway
    kPlaceBottomRight = 10, // its bottom-right corner at the reference's, inside the frame
    kPlaceBelow = 11,       // centred just below the reference window
};

// The rectangle a window of the given rectangle gets by a placement kind
// relative to the reference rectangle (the frame sizes are those of the
// reference window's border and caption; the screen height bounds kind 11).
QRect PlaceWindowRect(int nKind, const QRect& window, const QRect& reference, int nFrameWidth,
                      int nFrameHeight, int nCaptionHeight, int nScreenHeight);

class CPosDialog : public CVoDlg {
    Q_OBJECT
public:
    CPosDialog(unsigned nTemplate, QWidget* pParent = nullptr, unsigned nIcon = 0);

    // Derived dialogs may change these in their constructors.
    int m_nPlacement = kPlaceAsIs;
    bool m_bSaveOnCancel = true;

    // Moves the window's top-left corner to the stored one; false when none is stored.
    // Both reckon the frame's corner from the client area and the main
    // window's frame, so a window comes back to the very place it was left.
    static bool RestorePlacement(int nDialog, QWidget* pWindow);
    static void SavePlacement(int nDialog, QWidget* pWindow);
    // Restores, or else places by kind relative to the reference (the main window when null).
    static bool PlaceWindow(int nDialog, QWidget* pWindow, int nKind, QWidget* pReference = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
