#pragma once

// The page setup of a printed list: title, header and footer texts, paper,
// row heights, margins, fonts with colours and the orientation, kept per list
// in the list's database. Lengths are in tenths of a millimetre and the paper
// is shown upright whatever the orientation.

#include "ui/widgets/listprint.h"
#include "ui/widgets/papersetupcontrols.h"
#include "ui/widgets/vodlg.h"

#include <memory>

class CMaskEdit;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;

class CListPageSetupDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CListPageSetupDlg(QWidget* pParent = nullptr);
    ~CListPageSetupDlg() override;

    // Opens the list's database; false (with a message) when it cannot.
    bool OpenDatabase(const QString& path);
    void SetDatabase(vo::db::Database* pDb) { m_pDb = pDb; }

    CListPrintSettings m_settings;
    QString m_strPaper;

    // Reads a paper text (vo::ui::ParsePaperText): 0 when read, 1 when it
    // does not begin with a width, 2 when a side is below 500. A height that
    // is missing keeps its value.
    static int ParsePaper(const QString& text, int& nWidth, int& nHeight);

    QComboBox* PaperBox() const { return m_controls.paper; }
    QWidget* Control(int nId) const { return GetDlgItem(nId); }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    void OnOK() override;
    // Opens the font chooser for a part; true when a font was chosen.
    virtual bool ChooseFont(int nPart);

private:
    std::unique_ptr<vo::db::Database> m_pOwnDb;
    vo::db::Database* m_pDb = nullptr;
    CPaperSetupControls m_controls;
    QPlainTextEdit* m_pHeader = nullptr;
    QPlainTextEdit* m_pFooter = nullptr;
    CMaskEdit* m_pHeights[4] = {};
};
