#pragma once

// The list of the system's dialogs and bars: one context menu and one set of
// keys for every list, clipboard transfer of selected rows between lists,
// find with a per-window history and type-ahead by pinyin initials. A derived
// list fills the rows and implements the row commands; the base decides when
// each command is available.

#include "ui/widgets/voitemctrl.h"

#include <QIcon>
#include <QPoint>

#include <functional>

class CVoListCtrl : public CVoItemCtrl {
    Q_OBJECT
public:
    // Extended styles for AddExtendedStyle.
    enum ExtendedStyle : unsigned {
        LVS_EX_GRIDLINES = 0x1,
        LVS_EX_CHECKBOXES = 0x4,
        LVS_EX_FULLROWSELECT = 0x20,
    };
    // View modes of commands 43008 to 43011.
    enum ViewMode { ViewIcon = 0, ViewReport = 1, ViewSmallIcon = 2, ViewList = 3 };

    explicit CVoListCtrl(QWidget* pParent = nullptr);
    ~CVoListCtrl() override;

    // Once, after the list exists and before any context menu.
    void InitList();
    void LoadImageLists();
    // Appends a row (first text and sub-items); an image index below 0 shows no icon.
    void InsertRow(const QStringList& row, int nImage = -1);
    void SetColumns(const QStringList& titles, const QList<int>& widths);
    void AddExtendedStyle(unsigned nStyle);
    unsigned GetExtendedStyle() const { return m_nExStyle; }
    void SetSingleSelection(bool bSingle);
    bool IsSingleSelection() const;
    void SetCheck(int nItem, bool bCheck);
    bool GetCheck(int nItem) const;

    int GetItemCount() const { return topLevelItemCount(); }
    QString GetItemText(int nItem, int nColumn) const;
    bool IsItemSelected(int nItem) const;
    // Selects and focuses the item and scrolls it into view; other selections stay.
    void SelectItem(int nItem);
    int GetColumnCount() const { return m_nColumns; }
    int GetViewMode() const { return m_nViewMode; }

    // The first item whose first text equals the text, or with bOrdered the
    // first not below it (GBK byte order; the last item in any case); selected
    // and focused. -1 for an empty list or no match.
    int FindAndSelect(const QString& text, bool bOrdered);
    // Selects every item whose first text is one of the texts, each text used once.
    int SelectTexts(const QStringList& texts);
    QList<int> GetSelectedIndexes() const;
    int GetFirstSelectedItem() const;

    // Runs a list command; false when the list has no such command.
    bool OnCommand(int nId) override;

    // Menus and bars of a frame reach the list's commands through these.
    bool UpdateCommand(vo::fw::CommandState& state) override;
    bool RunCommand(int nId) override;
    bool HasCommand(int nId) const override;

    // Command availability: the base rules, then IsCommandEnabled.
    bool IsCommandAvailable(int nId) override;

    // Find state, kept as long as the list.
    bool m_bPinyinMatch = true;
    QString m_strFind;
    int m_nFindColumn = 1;
    int m_nLastFound = 0;

    QString GetDatabaseNameAtInit() const { return DatabaseAtInit(); }

    // The find history of a window, as kept under the user's settings.
    static QString FindHistoryKey(const QString& windowTitle);
    static QStringList ReadFindHistory(const QString& windowTitle);
    static void AddFindHistory(const QString& windowTitle, const QString& text);
    static constexpr int kMaxFindHistory = 50;

    // Printing of lists is supplied by the printing code (print, page setup, printer setup).
    using PrintHook = std::function<void(CVoListCtrl& list, int nCommand)>;
    static PrintHook SetPrintHook(PrintHook hook);
    // The settings number and title a printout of this list uses; false when it has none.
    bool GetPrintTargetOf(int& nNumber, QString& title);

protected:
    virtual int CollectSelectedTexts(QStringList& texts);
    void CutCopy(bool bCut) override;
    virtual int GetClipboardRows(QStringList& rows, bool& bCut);
    bool HasSelection() const override;
    virtual Qt::Alignment GetColumnFormat(int nColumn);
    virtual void GetIcons(QList<QIcon>& icons);
    virtual bool GetPrintTarget(int& nNumber, QString& title);
    virtual int OnSelectAll();
    virtual int OnInvertSelection();
    virtual void OnMoveUp();
    virtual void OnMoveDown();
    virtual void OnPrintList();
    virtual void OnPageSetup();
    virtual void OnPrintSetup();

    // Shows the find dialog for the column; true with the text when confirmed.
    virtual bool RunFindDialog(int nColumn, QString& text);

    void OnFind();
    void OnFindNext();
    void SetViewMode(int nMode);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // After a key the find no longer takes its column from the last menu click.
    void ForgetMenuUse() { m_bMenuUsed = false; }

private:
    void ShowContextMenu(const QPoint& globalPos);

    QList<QIcon> m_icons;
    int m_nColumns = 0;
    QPoint m_menuPoint;
    bool m_bMenuUsed = false;
    unsigned m_nExStyle = 0;
    int m_nViewMode = ViewReport;
};
