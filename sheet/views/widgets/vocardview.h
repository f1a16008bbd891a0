#pragma once

// A card document (CVoCardDoc) shown on the sheet view chain: the view only
// draws the card through the document's layout, scrolls over the card's
// screen area, runs the card page setup and prints the card, normally or in
// overlay mode (the values alone, onto pre-printed card forms), with the
// chain's print, preview and overlay commands. It selects and edits nothing:
// keys and clicks change nothing in the document and the editing commands
// are disabled.

#include "sheet/views/widgets/forthview.h"

class CCardLayout;
class CVoCardDoc;

class CVoCardView : public CForthView {
    Q_OBJECT
public:
    CVoCardView();
    ~CVoCardView() override;

    // The document's layout; null for a document that is no card.
    virtual CCardLayout* GetCardLayout(vo::fw::Document* document);
    CCardLayout* Layout() const { return m_pLayout; }
    CVoCardDoc* CardDoc() const;

    // Lays the card out again: the title band, the scales and the scroll range.
    void UpdateCard();

    void OnInitialUpdate() override;
    void OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject) override;
    void OnDraw(vo::fw::DrawContext& dc) override;
    // The plain scroll view's: the chain's paging does not apply to a card.
    void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info) override;
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    void OnBeginPrinting(vo::fw::DrawContext& /*dc*/, vo::fw::PrintInfo& /*info*/) override {}
    void OnEndPrinting(vo::fw::DrawContext& /*dc*/, vo::fw::PrintInfo& /*info*/) override {}
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& /*info*/) override { OnDraw(dc); }
    // The bars come back and the overlay flag goes; the card is not laid out again.
    void OnEndPrintPreview(vo::fw::PrintInfo& info) override;

    // Set by a subclass for a second kind of card of the same document; part of the settings key.
    int m_nCardKind = 0;

protected:
    // Command 57605: the card page setup; a confirmed one lays the card out again.
    void OnPageSetup() override;
    void OnContextMenu(const QPoint& globalPos) override;

    // Input goes to the plain scroll view: no cell, caret or selection.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCardLayout* m_pLayout = nullptr;
};
