#pragma once

// A small printing engine not tied to a view: it runs the whole print command
// (print dialog, page loop) and calls the same steps a view's printing does.
// Its own page drawing prints free-standing text fields at positions in tenths
// of a millimetre; fields and paper size are kept in SysCsTab under a
// category the layout's user chooses.

#include "platform/fw/drawcontext.h"
#include "platform/fw/printinfo.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vo::db {
class Database;
}
namespace vo::fw {
class PrinterSetup;
}
class QWidget;

// Numbers from 1000 on are user fields: their caption is what is printed.
inline constexpr int kFirstUserField = 1000;

struct CPrintField {
    QString m_strCaption;
    QString m_strText; // for a system field the value printed; filled by the owner, not stored
    int m_nNumber = 0;
    int m_nX = 0; // tenths of a millimetre from the printable area's origin
    int m_nY = 0;
    int m_nFontHeight = 16; // hundredths of an inch
    int m_nWeight = 400;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nWrapWidth = 0; // most GBK bytes a line; 0 for no wrapping
    QString m_strFace = QStringLiteral("宋体");

    // Reads the field's row; false when there is none.
    bool Load(int nCategory, int nNumber, vo::db::Database& db);
    // Appends every field of the category (rows above 0, by number); the array's size afterwards.
    static int LoadList(int nCategory, std::vector<CPrintField>& fields, vo::db::Database& db);
    // Inserts the field's row; callers remove the category's rows first.
    void Save(int nCategory, vo::db::Database& db) const;

    // The stored value text and its reading; a value read only in part keeps defaults for the rest.
    QString FormatValue() const;
    void Parse(int nNumber, const QString& caption, const QString& value);

    // The printed lines; their number.
    int SplitLines(QStringList& lines) const;
};

class CPrintLayout {
public:
    static constexpr int kPrint = 57607;
    static constexpr int kPrintDirect = 57608;

    CPrintLayout();
    virtual ~CPrintLayout();
    CPrintLayout(const CPrintLayout&) = delete;
    CPrintLayout& operator=(const CPrintLayout&) = delete;

    int m_nPaperWidth = 2100;
    int m_nPaperHeight = 2970;
    std::vector<CPrintField> m_fields;

    // The print command: 57607 with the print dialog, 57608 directly.
    // Returns the pages printed, 0 when nothing was, -1 on a failed job.
    virtual int OnFilePrint(int nCommand);

    bool LoadPaperSize(int nCategory, vo::db::Database& db);
    void SavePaperSize(int nCategory, vo::db::Database& db) const;

    // The printer the command uses: the application's unless one is set.
    void SetPrinterSetup(vo::fw::PrinterSetup* pSetup) { m_pSetup = pSetup; }
    vo::fw::PrinterSetup* Printer() const;
    void SetParentWindow(QWidget* pParent) { m_pParent = pParent; }

protected:
    virtual bool OnPreparePrinting(vo::fw::PrintInfo& info);
    virtual bool DoPreparePrinting(vo::fw::PrintInfo& info);
    virtual void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info);
    virtual void OnBeginPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info);
    virtual void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info);
    virtual void OnEndPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info);

    // Every text of a printout goes through here.
    virtual void DrawText(vo::fw::DrawContext& dc, int x, int y, const QString& text);
    virtual void DrawTextClipped(vo::fw::DrawContext& dc, const QRect& clip, int x, int y,
                                 const QString& text, bool bOpaque);

    QWidget* m_pParent = nullptr;

private:
    class PageLoop;

    vo::fw::PrinterSetup* m_pSetup = nullptr;
};
