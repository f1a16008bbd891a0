#pragma once

// The dialog base of the system: its own icon, Enter moving to the next
// field, OK only after Validate agrees, a context menu with the calculator
// and the choice of a background picture, and the picture itself, painted
// under the controls.

#include "ui/dibbitmap.h"

#include <QDialog>
#include <QIcon>

class QAbstractButton;
class QMenu;

class CVoDlg : public QDialog {
    Q_OBJECT
public:
    // Number a control carries when none was given (an unnumbered label).
    static constexpr int kNoControlId = 0xFFFF;
    // Painting modes of SetBackground.
    static constexpr int kStretch = 1;
    static constexpr int kCentre = 2;
    static constexpr int kTile = 3;

    CVoDlg(unsigned nTemplate, QWidget* pParent = nullptr, unsigned nIcon = 0);
    ~CVoDlg() override;

    unsigned GetTemplateNumber() const { return m_nTemplate; }
    unsigned GetIconNumber() const { return m_nIcon; }

    // Loads the picture and keeps the painting mode; nonzero on success.
    int SetBackground(const QString& fileName, int nMode);
    const CDibBitmap& GetBackground() const { return m_background; }
    int GetBackgroundMode() const { return m_nPaintMode; }

    // An icon of the program's resources by number; an empty icon when there is none.
    static QIcon ResourceIcon(unsigned nIcon);

    // Controls are known by number, as the dialogs' rules name them.
    static void SetControlId(QWidget* pControl, int nId);
    static int GetControlId(const QWidget* pControl);
    QWidget* GetDlgItem(int nId) const;
    // The control of that number as its class; null when it is of another.
    template <class T> T* DlgItem(int nId) const { return qobject_cast<T*>(GetDlgItem(nId)); }
    // Makes the button control 1 (OK) or 2 (Cancel) and connects it.
    void BindOk(QAbstractButton* pButton);
    void BindCancel(QAbstractButton* pButton);

    // Background pictures are "<program>_Dlg<n>.bmp" or "<program>_Dlg.bmp",
    // looked up first in the user's picture folder (where a chosen picture
    // is copied, the program folder being read-only), then beside the program.
    static QString ProgramBaseName();
    static QString ProgramFolder();
    static QString UserPictureFolder();
    static void SetPictureLocations(const QString& baseName, const QString& programFolder,
                                    const QString& userFolder);
    static QString FindBackgroundFile(unsigned nTemplate);
    // The file a picture chosen for this dialog is copied to.
    QString OwnPictureName() const;

    // Enter moves the focus unless OK has it; derived dialogs that want Enter
    // to press OK clear it in their constructors.
    bool m_bEnterMovesFocus = true;

    void setVisible(bool visible) override;
    // OK and Cancel from anywhere (buttons, Escape, button boxes) go through OnOK and OnCancel.
    void accept() override;
    void reject() override;

    // Runs a context-menu command; false when the dialog has no such command.
    virtual bool OnCommand(int nId);

public slots:
    // Shared handlers: a change of an edit box stores the data, a confirm button runs OnOK.
    void OnEditChange();
    void OnConfirmButton();

protected:
    // Called once, just before the dialog is first shown.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Moves data between the controls and the members; false when a control's value is unfit.
    virtual bool UpdateData(bool bSaveAndValidate = true);
    virtual bool Validate();
    virtual void InitPopupMenu(QMenu& menu);
    virtual bool IsCommandEnabled(int nId);
    // Shows the menu at the point and returns the chosen action, or null.
    virtual QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos);
    // Asks for a picture file; an empty text when the user cancels.
    virtual QString ChooseBackgroundFile(const QString& initialName);

    // Enter anywhere in the dialog.
    virtual void OnEnterKey();
    void OnChooseBackground();

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintBackground(QPainter& painter, const QSize& size) const;
    void ApplyControlColours();

    unsigned m_nTemplate = 0;
    unsigned m_nIcon = 0;
    CDibBitmap m_background;
    int m_nPaintMode = 0;
    bool m_bInitDone = false;
};
