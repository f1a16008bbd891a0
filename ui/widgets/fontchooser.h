#pragma once

// The font chooser of cell ranges and prints: face, size, colour and the four
// styles, each style also with "保持原状" for cells that differ. It hands back
// the font with a code text that names exactly the attributes to apply: pairs
// of ESC and a letter (O face, P size, Q colour, G/H bold set/clear, A/B
// italic, C/D underline, E/F strike-out). Codes given on entry name the
// attributes that are not common to the cells.

#include "platform/fw/fontrecord.h"
#include "ui/widgets/vodlg.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTabBar;

class CFontChooserDlg : public CVoDlg {
    Q_OBJECT
public:
    enum Style { Bold = 0, Italic = 1, Underline = 2, StrikeOut = 3 };
    enum StyleState { Wanted = 0, NotWanted = 1, Keep = 2 };
    static const int kSizes[16];
    static constexpr const char* kPreviewText = "岚衡软件Good 598";

    CFontChooserDlg(const vo::fw::FontRecord& font, vo::fw::ColorRef color, const QString& codes,
                    QWidget* pParent = nullptr);
    ~CFontChooserDlg() override;

    // After OK: the chosen attributes written into the font and colour; the codes of what to apply.
    QString GetFontChanges(vo::fw::FontRecord& font, vo::fw::ColorRef& color) const;

    static QString Code(char letter) { return QString(QChar(27)) + QChar(letter); }

    // The dialog's state, as the controls show it.
    int GetStyleState(int nStyle) const { return m_nStyle[nStyle]; }
    void SetStyleState(int nStyle, int nState);
    bool IsColorValid() const { return m_bColorValid; }
    vo::fw::ColorRef GetColor() const { return m_color; }
    // A colour chosen in the popup (bValid false: "保持原状").
    void TakePopupColor(bool bValid, vo::fw::ColorRef color);
    int GetCurrentTab() const { return m_nTab; }
    void SetCurrentTab(int nTab);
    // The face and size lists; picking sets the picked flags.
    void PickFace(const QString& face);
    void PickSize(const QString& size);
    QString SelectedFace() const;
    QString SelectedSize() const;
    // The font and colour the preview shows.
    vo::fw::FontRecord PreviewFont() const;
    vo::fw::ColorRef PreviewColor() const;
    // The swatch's text: "保持原状" when the colour is not valid.
    QString SwatchText() const;

protected:
    bool OnInitDialog() override;
    bool Validate() override;
    // Opens the colour popup; true with its answer when it ended with OK.
    virtual bool RunColorPopup(int nColor, const QPoint& anchor, int nAnchorHeight, bool& bValid,
                               vo::fw::ColorRef& color);
    void OnColorButton();

private:
    void ShowStyleFlags();
    void UpdatePreview();

    vo::fw::FontRecord m_font;
    QString m_strSize;
    QString m_strFace;
    QString m_strCodes;
    int m_nTab = 0;
    vo::fw::ColorRef m_color;
    vo::fw::ColorRef m_colorAtOpen;
    bool m_bColorChanged = false;
    bool m_bFacePicked = false;
    bool m_bSizePicked = false;
    bool m_bColorValid = true;
    int m_nStyle[4] = {NotWanted, NotWanted, NotWanted, NotWanted};

    QListWidget* m_pFaces = nullptr;
    QListWidget* m_pSizes = nullptr;
    QTabBar* m_pTabs = nullptr;
    QRadioButton* m_pRadio[3] = {};
    QLabel* m_pSwatch = nullptr;
    QLabel* m_pPreview = nullptr;
};
