#pragma once

// A pane of the main window that docks on any side or floats. It carries a
// title bar of its own with a gripper and two caption buttons: one hides the
// bar (43020), the other floats a docked bar or docks a floating one
// (43021). It remembers its thickness per docking direction and its
// floating size.

#include "platform/fw/commandtarget.h"

#include <QDockWidget>
#include <QIcon>
#include <QList>

class CVoButton;
class QMainWindow;

class CVoBar : public QDockWidget, public vo::fw::CommandTarget {
    Q_OBJECT
public:
    // Numbers of the places a bar can be in.
    static constexpr int kDockTop = 59419;
    static constexpr int kDockLeft = 59420;
    static constexpr int kDockRight = 59421;
    static constexpr int kDockBottom = 59422;
    static constexpr int kDockFloat = 59423;
    static constexpr int kCmdHide = 43020;
    static constexpr int kCmdToggle = 43021;
    // Bar style bits of Create.
    static constexpr unsigned CBRS_ALIGN_LEFT = 0x1000;
    static constexpr unsigned CBRS_ALIGN_TOP = 0x2000;
    static constexpr unsigned CBRS_ALIGN_RIGHT = 0x4000;
    static constexpr unsigned CBRS_ALIGN_BOTTOM = 0x8000;
    static constexpr unsigned CBRS_ALIGN_ANY = 0xF000;

    explicit CVoBar(QWidget* parent = nullptr);
    ~CVoBar() override;

    // The three caption icons (hide, toggle while docked left or right,
    // toggle while docked at the top or bottom); not owned. Returns the list
    // set before. Set before Create.
    const QList<QIcon>* SetImageList(const QList<QIcon>* icons);

    // Creates the bar on the frame with its number and title; every size
    // starts as the default size. False when a part could not be made.
    virtual bool Create(QMainWindow* parent, int id, const QString& title, QSize defaultSize, unsigned style);
    int GetDlgCtrlID() const { return m_nId; }

    // The place of the bar: one of the four dock numbers, or kDockFloat.
    int DockBarNumber() const;
    virtual bool IsFloating() const;
    bool IsHorzDocked() const;
    bool IsVertDocked() const;

    // Floats a docked bar or docks a floating one (where it was last docked).
    void ToggleDocking();
    // Docks the bar on a side of its frame (a dock number) and gives it its
    // remembered thickness there; kDockFloat floats it.
    void DockOn(int dockBarNumber);
    // Gives the frame the remembered thickness of the bar's side.
    void ApplyThickness();

    // The thickness a drag of the sizing edge gives: the current one plus
    // the distance moved into the frame, at most the frame's client extent
    // plus the current thickness, at least the minimum (which wins).
    static int DraggedThickness(int current, int moved, int frameExtent, int minimum);

    CVoButton* HideButton() const { return m_pHide; }
    CVoButton* ToggleButton() const { return m_pToggle; }

    bool m_bGripper = true;
    bool m_bCaptionButtons = true;
    int m_nEdge = 5;
    int m_nMenu = 0;
    QSize m_szMin{32, 32};
    QSize m_szHorz{200, 200};
    QSize m_szVert{200, 200};
    QSize m_szFloat{200, 200};

protected:
    // The bar's own windows, after the title bar is made; false ends the creation.
    virtual bool OnCreate();
    // After the bar moved to another place (or floated).
    virtual void OnPlaceChanged();
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class TitleBar;
    friend class TitleBar;
    void PlaceButtons();
    QMainWindow* Frame() const;

    int m_nId = 0;
    int m_nLastDock = kDockLeft;
    const QList<QIcon>* m_pIcons = nullptr;
    TitleBar* m_pTitle = nullptr;
    CVoButton* m_pHide = nullptr;
    CVoButton* m_pToggle = nullptr;
    bool m_bApplying = false;
};
