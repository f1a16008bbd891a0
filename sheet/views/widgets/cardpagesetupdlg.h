#pragma once

// Dialog 970, the card page setup: the card's title, the title and body
// fonts with their colours, the paper and its orientation, the paper margins
// and the size of the screen area the card is fitted into. OK checks the
// values and stores them as the card print settings of the record's key in
// the settings database; the paper is shown and kept upright.

#include "sheet/views/cardprintsetup.h"
#include "ui/widgets/papersetupcontrols.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QComboBox;
namespace vo::db {
class Database;
}

class CCardPageSetupDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CCardPageSetupDlg(QWidget* pParent = nullptr);
    ~CCardPageSetupDlg() override;

    // The settings database (stored on OK; nothing is read or stored without one).
    void SetDatabase(vo::db::Database* pDb) { m_pDb = pDb; }

    // The caller sets its key, title and screen size (shown when no row holds
    // them) before running the dialog; after OK it holds what was stored.
    CCardPrintSetup m_setup;
    QString m_strPaper;

    QWidget* Control(int nId) const { return GetDlgItem(nId); }
    QComboBox* PaperBox() const { return m_controls.paper; }

    // Makes the card layouts run this dialog for their page setup.
    static void Install();

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    void OnOK() override;
    // Opens the font chooser for the title (true) or the body; true when a font was chosen.
    virtual bool ChooseFont(bool bTitle);

private:
    vo::db::Database* m_pDb = nullptr;
    CPaperSetupControls m_controls;
    // Screen width and height.
    CMaskEdit* m_pScreen[2] = {};
};
