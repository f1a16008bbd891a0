#pragma once

// The program's main window: tool bar, status bar with the operator pane,
// the template box docked on the left and the hidden information box, the
// title naming the product, the unit and the open year file, a background
// picture tiled behind the document windows, and the box's place and the
// selected module tab kept in the settings database when it closes.

#include "platform/fw/commandtarget.h"
#include "platform/fw/widgets/mainframe.h"
#include "ui/widgets/dib.h"

#include <QIcon>
#include <QList>
#include <QSize>

#include <memory>
#include <string>

class COutBox;
class CVoDataType;
class CVoTemplateBox;
class QLabel;
class QMdiArea;
class QStatusBar;
class QToolBar;

// Paints the picture tiled from the top-left corner behind the document
// windows; without a picture the area keeps its own background.
class CMdiClient {
public:
    explicit CMdiClient(QMdiArea* area = nullptr) : m_area(area) {}
    void Attach(QMdiArea* area) { m_area = area; }
    // Replaces the picture by the file's; false leaves no picture.
    bool LoadPicture(const QString& path);
    bool HasPicture() const { return m_picture && !m_picture->IsEmpty(); }
    const CDib* Picture() const { return m_picture.get(); }

private:
    QMdiArea* m_area;
    std::unique_ptr<CDib> m_picture;
};

class CVoMainFrm : public vo::fw::MainFrame {
    Q_OBJECT
public:
    static constexpr int kTemplateBox = 43101;
    static constexpr int kOutBox = 43102;
    static constexpr int kToolBar = 43120;
    static constexpr int kStatusBar = 43121;
    static constexpr int kCmdBackground = 43022;
    static constexpr int kCmdOpen = 57601;
    static constexpr int kStateKey = 1201;
    static constexpr int kBoxStateRow = -1;
    static constexpr int kTabStateRow = -2;

    CVoMainFrm();
    ~CVoMainFrm() override;

    // Makes the main window with its bars and hands it to the application
    // object; null when a part cannot be made. The module descriptors must
    // be registered before, since the template box gets one tab per module.
    static CVoMainFrm* CreateMainFrame();
    // The main menu and its keys, the tool bar (all 128) and the frame's
    // context menu (303), unless the program set them before.
    static void InstallResources();

    // The bars, the template box and the information box; false when one fails.
    virtual bool OnCreate();
    // Enables docking on the sides named by the style.
    virtual void EnableDocking(unsigned dockStyle);

    CVoTemplateBox* TemplateBox() const { return m_pTemplateBox; }
    COutBox* OutBox() const { return m_pOutBox; }
    QToolBar* MainToolBar() const { return m_pToolBar; }
    QStatusBar* MainStatusBar() const { return m_pStatusBar; }
    QString OperatorPaneText() const;
    const CMdiClient& Client() const { return m_client; }

    // The background picture: the user's copy, else the one beside the
    // program; empty when there is none.
    static QString BackgroundFile();
    // Where a chosen picture is copied.
    static QString OwnBackgroundFile();
    // Command 43022: the user picks a picture, which becomes the background.
    void ChooseBackground();

    // The template box's size and place, and the selected module tab.
    void SaveFrameState();
    // After login: sizes the template box and docks it where it was; without
    // a stored place it stays docked on the left.
    void RestoreFrameState();

    static constexpr QSize kDefaultBoxSize{250, 150};
    struct BoxPlace {
        QSize size;
        int dock = 0;
    };
    // The template box's floating, horizontal and vertical size and its dock
    // from the stored "width height dock" (missing numbers: 250, 150, left):
    // a size outside a sixth to five sixths of the client area becomes
    // 250 x 150; the dock is a dock number or floating, else left.
    static BoxPlace TemplateBoxPlace(const std::string& stored, QSize client);
    // The window's client area: below the menu bar, bars included.
    QSize ClientAreaSize() const;
    // The text stored for the box: "width height dock-number".
    QString BoxStateText() const;

    // The help command for a help context: 8 (pop-up) for commands and
    // controls, 11 (finder) for the others.
    static int HelpCommandFor(unsigned context);

    void OnUpdateFrameTitle() override;
    void RebuildMenu() override;

protected:
    // Asks for a picture file; empty when the user cancels.
    virtual QString AskBackgroundFile(const QString& target);
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool CreateStatusBar();
    bool CreateToolBar();
    void MakeCaptionIcons();

    CMdiClient m_client;
    QList<QIcon> m_captionIcons;
    CVoTemplateBox* m_pTemplateBox = nullptr;
    COutBox* m_pOutBox = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pOperatorPane = nullptr;
};

// The main window while it exists, else null.
CVoMainFrm* GetVoMainFrm();
// What the application object answers about the main window (null, false
// and nothing while there is none): the module of the selected tab, and the
// template box shown or hidden.
CVoDataType* MainFrameActiveModule();
bool IsMainTemplateBoxVisible();
// The 模板框 item of 查看, answered by whatever list of the box has the focus:
// always on, ticked while the box is shown.
void UpdateTemplateBoxItem(vo::fw::CommandState& state);
void ShowMainTemplateBox(bool show);
