#pragma once

// 会计账簿与相关账簿余额对照表 (template 110): for every link of one link
// type, the ledger account's balance up to a month end beside the balance
// the linked data set holds for the link's keys, with the difference per
// account. Read only; its parameters (data set, link type, month) come from
// dialog 946 and are kept for the next opening.

#include "generator/vouchergenerator.h"
#include "sheet/vodoc.h"

#include <functional>
#include <memory>

class CPzMakerMyDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 110;

    using ParamDialog = std::function<bool(CPzMakerMyDoc& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;

    // The chosen parameters into the parameter texts.
    void StoreParams();
    // The text of a field the document fills; false for the others.
    bool FieldText(const std::string& name, std::string& text) const;

    int m_nDataSet = 0;
    int m_nLinkType = 0;
    int m_nMonth = 1;
    CVoucherGenerator m_generator;
    std::unique_ptr<vo::db::Database> m_linked;
};
