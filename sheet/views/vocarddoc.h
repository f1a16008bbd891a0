#pragma once

// The document of a card window (an asset card, for instance): a sheet
// document without rows, columns or totals that owns the card's layout
// (CCardLayout). The card module fills the layout's cells and names the
// card's default title and title height; the card views draw it.

#include "sheet/views/cardlayout.h"
#include "sheet/vodoc.h"

#include <string>

class QWidget;

class CVoCardDoc : public CVoDoc {
public:
    CVoCardDoc();
    ~CVoCardDoc() override;

    // A card has no sheet structure, rows or totals.
    void BuildStructure() override {}
    void OnNewDoc() override {}
    void RecomputeAll() override {}
    void ComputeTotals() override {}
    void AppendEmptyRow() override {}
    // The 文档属性 sheet is never shown for a card.
    int CanShowProperties() override { return 0; }

    // ---- the card's own operations ----

    // A card view's context-menu request at a screen point.
    virtual void OnCardContextMenu(QWidget* /*window*/, int /*x*/, int /*y*/) {}
    // The default title of the card: the entry's name.
    virtual std::string GetCardCaption(int /*cardKind*/) { return m_entry.m_sName; }
    // The title band's height in card units.
    virtual int GetTitleHeight(int /*cardKind*/) { return 30; }

    // ---- what the card views do with a layout of this document ----

    // The key of the kind's card print settings: kind + 10 x the template number.
    int CardSettingsKey(int cardKind) const;
    // Loads the kind's card print settings into the layout; a failing read raises.
    void LoadCardSettings(CCardLayout& layout, int cardKind);
    // The kind's title band (its caption kept) and the screen scales.
    void LayOutCard(CCardLayout& layout, int cardKind);

    CCardLayout m_layout;
};
