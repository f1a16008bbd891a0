#pragma once

// Printing of a list as a ruled table: a title, header lines, the list's
// columns with their captions and rows, and footer lines with page numbers,
// on the paper, margins, row heights, fonts and colours the user set for that
// list. The settings live in SysCsTab under 9002 of the list's database, one
// row a value, and only values that differ from the stored defaults are written.

#include "platform/fw/fontrecord.h"
#include "ui/widgets/printlayout.h"

#include <memory>

class CVoListCtrl;

struct CListPrintSettings {
    static constexpr int kCategory = 9002;
    enum Part { Title = 0, Header = 1, Footer = 2, Body = 3 };

    CListPrintSettings();

    QString m_strTitle;
    QString m_strHeader; // lines separated by CR LF
    QString m_strFooter = QStringLiteral("   第 %0/%1 页");
    vo::fw::FontRecord m_fonts[4]; // heights in hundredths of an inch
    vo::fw::ColorRef m_colors[4] = {0, 0, 0, 0};
    int m_nRowHeights[4] = {120, 80, 80, 80}; // tenths of a millimetre
    int m_nMargins[4] = {200, 200, 200, 200}; // left, top, right, bottom
    int m_nPaperWidth = 2100;
    int m_nPaperHeight = 2970;
    int m_nLandscape = 0;
    int m_nNumber = 0;

    // Missing rows keep the defaults; with landscape set, width and height
    // come back exchanged (the page as printed).
    void Load(vo::db::Database& db);
    // Stores the upright sheet: callers holding a loaded landscape record exchange them back first.
    void Save(vo::db::Database& db) const;
};

// "%0" the page, "%1" the last page; a "%" before any other character is
// dropped, a "%" at the end too.
QString ExpandPagePlaceholders(const QString& line, int nPage, int nPages);

// Splits at each CR LF; an empty text is one empty line.
QStringList SplitCrLfLines(const QString& text);

class CListPrintJob : public CPrintLayout {
public:
    CListPrintJob();
    ~CListPrintJob() override;

    CListPrintSettings m_settings;

    void SetList(CVoListCtrl* pList) { m_pList = pList; }
    // Opens the list's database for the settings; false (with a message) when it cannot.
    bool OpenDatabase(const QString& path);
    // Uses a database the caller keeps open.
    void SetDatabase(vo::db::Database* pDb) { m_pDb = pDb; }

    // After OnBeginPrinting: device lengths, for checks.
    const std::vector<int>& ColumnWidths() const { return m_widths; }
    int RowsPerPage() const { return m_nRowsPerPage; }

protected:
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    void OnBeginPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override;
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override;

private:
    void PrepareJob();
    int ComputeRowsPerPage() const;

    std::vector<int> m_widths;
    std::vector<int> m_aligns; // 0 left, 1 right, 2 centre
    QStringList m_captions;
    QStringList m_headerLines;
    QStringList m_footerLines;
    CVoListCtrl* m_pList = nullptr;
    std::unique_ptr<vo::db::Database> m_pOwnDb;
    vo::db::Database* m_pDb = nullptr;
    int m_nRowsPerPage = 1;
};

// Makes the lists' print (57607), page-setup (57605) and printer-setup
// (57606) commands run here. The program calls it once at start-up.
void InstallListPrinting();
