/*
 * Declares the view and the parameter dialog of the balance comparison, and the factory that ties
 * both to the document.
 */
#pragma once

// The balance comparison (template 110) on screen and paper, with its
// parameter dialog 946 (data set, link type, month end).

#include "generator/pzmakermydoc.h"
#include "sheet/views/widgets/forthview.h"

#include <QDialog>

class QComboBox;
class CGenListCtrl;
class CVoDocTemplate;

class CPzMakerMyView : public CForthView {
    Q_OBJECT
public:
    CPzMakerMyView();
    CPzMakerMyDoc* CompareDoc() const;
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
};

class CGenBalanceDlg : public QDialog {
public:
    CGenBalanceDlg(CPzMakerMyDoc& document, QWidget* parent = nullptr);
    bool HasDataSets() const { return !m_doc.m_generator.m_dataSets.empty(); }
    QComboBox* DataSets() const { return m_sets; }
    CGenListCtrl* Types() const { return m_types; }
    QComboBox* Month() const { return m_month; }
    void ChooseDataSet(int dataSet);
    void accept() override;

private:
    // Held by reference and changed while the dialog runs, so the document has to outlive it.
    CPzMakerMyDoc& m_doc;
    QComboBox* m_sets = nullptr;
    CGenListCtrl* m_types = nullptr;
    QComboBox* m_month = nullptr;
    // The data set ChooseDataSet handled last; the start value matches no index, not even the
    // combo's -1.
    int m_last = -10;
};

std::unique_ptr<CVoDocTemplate> MakeBalanceCompareTemplate();
