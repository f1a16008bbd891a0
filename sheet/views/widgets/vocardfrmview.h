#pragma once

// The form view of a card document (CVoCardDoc): it draws the card through
// the document's layout and carries the card's edit controls, which its
// subclass (the asset card's form, for instance) creates on Form() and
// places over the card's cells with PositionItemWnd; the controls scroll with
// the card. It runs the card page setup and prints the card, normally or in
// overlay mode (套打: the values alone, onto pre-printed card forms).

#include "platform/fw/widgets/scrollview.h"

class CCardLayout;
class CVoCardDoc;

class CVoCardFrmView : public vo::fw::ScrollView {
    Q_OBJECT
public:
    static constexpr int kCmdOverlayPrint = 43400;
    static constexpr int kCmdOverlayPreview = 43408;
    static constexpr int kCmdCalculator = 43002;

    // The number of the subclass's form (its dialog template).
    explicit CVoCardFrmView(int formTemplate);
    ~CVoCardFrmView() override;

    int FormTemplate() const { return m_nFormTemplate; }
    // The parent of the form's controls.
    QWidget* Form() const { return viewport(); }

    // The document's layout; null for a document that is no card.
    virtual CCardLayout* GetCardLayout(vo::fw::Document* document);
    CCardLayout* Layout() const { return m_pLayout; }
    CVoCardDoc* CardDoc() const;

    // Places a control over a cell: `inset` pixels right of the cell's left
    // edge (a negative inset moves it left), centred in the cell's height,
    // and with `stretch` as wide as the cell less the inset on both sides;
    // otherwise it keeps its width. Its height is kept.
    void PositionItemWnd(QWidget* child, int index, int inset, bool stretch);
    // (0, 0, width, height) of the window's current size.
    static QRect GetWindowExtent(const QWidget* window);

    // Lays the card out again: the title band, the scales and the scroll range.
    void UpdateCard();

    void OnInitialUpdate() override;
    void OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject) override;
    void OnDraw(vo::fw::DrawContext& dc) override;
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    // The overlay flag goes.
    void OnEndPrintPreview(vo::fw::PrintInfo& info) override;

    // 1 from an overlay command until the printing or preview it started ends.
    int m_bOverlay = 0;
    // Set by a subclass for a second kind of card of the same document; part of the settings key.
    int m_nCardKind = 0;

protected:
    // Command 57605: the card page setup; a confirmed one lays the card out again.
    virtual void OnPageSetup();
    // Commands 43400 and 43408.
    void OnOverlayPrint();
    void OnOverlayPreview();

    void contextMenuEvent(QContextMenuEvent* event) override;
    // The controls move with the card.
    void scrollContentsBy(int dx, int dy) override;

private:
    CCardLayout* m_pLayout = nullptr;
    int m_nFormTemplate;
};
