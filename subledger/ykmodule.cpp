/*
 * Supplies the sub-ledger's own answers to the module hooks and brings old page set-ups up to
 * date. The linked columns and log names are appended to the caller's arrays, so entries already
 * there stay. ReplaceSupersededDefaults builds every layout of the attachment grid in its old and
 * present widths and leaves the rewriting to the shared routine.
 */
#include "subledger/ykmodule.h"

#include "admin/modulehooks.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "sheet/supersededdefaults.h"
#include "subledger/ykdoc.h"

namespace yk {

namespace {

const vo::module::Right kFunctions[] = {{"40", "数据转换"}, {"41", "数据报出载入"}};

} // namespace

void GetFunctionList(CStrArray& codes, CStrArray& names)
{
    vo::module::ListRights(kFunctions, codes, names);
}

void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns)
{
    // One entry may name several columns, joined by commas. An unknown purpose adds to neither
    // array, so tables and columns stay paired.
    const char* column = purpose == "OPR"                ? "OPNO"
                         : purpose == "CERDIR_DELETE"    ? "TT,Cer"
                         : purpose == "CERDIR_UPDATE_MK" ? "TT,Cer,Mk"
                                                         : nullptr;
    if (!column)
        return;
    tables.emplace_back("PM");
    columns.emplace_back(column);
}

int PageSetupTemplate(int layout)
{
    return layout == 260 ? 102 : layout;
}

void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    indexes.push_back(kPullLogIndex);
    names.emplace_back("从对应账套汇入项目数据");
}

void ReplaceSupersededDefaults(vo::db::Database& db)
{
    // An older program gave the voucher attachment grid's amount 10
    // characters; a page set-up confirmed unchanged stored its widths.
    constexpr int kAmountThen = 10;
    std::vector<SupersededPrintSetup> setups;
    // The loops give 2 x 3 x 2 x 2 = 24 set-ups; projects counts the project columns shown, 0 to
    // 2.
    for (int summary = 0; summary < 2; ++summary)
        for (int projects = 0; projects < 3; ++projects)
            for (int unit = 0; unit < 2; ++unit)
                for (int quantity = 0; quantity < 2; ++quantity) {
                    // Indexed like kLineWidths, so both need the same order. Quantity switches two
                    // columns, and the last, the amount, is shown in every layout.
                    const bool shown[] = {summary != 0,  projects > 0,  projects > 1, unit != 0,
                                          quantity != 0, quantity != 0, true};
                    SupersededPrintSetup setup;
                    setup.nFlag = CVozwpzDoc::kTemplate;
                    setup.fieldMode = std::to_string(
                        CYkDoc::LineLayoutNumber(summary, projects > 0, projects > 1, unit, quantity));
                    for (std::size_t kind = 0; kind < CYkDoc::kLineWidths.size(); ++kind)
                        if (shown[kind])
                            setup.widthsNow.push_back(CYkDoc::kLineWidths[kind]);
                    setup.widthsThen = setup.widthsNow;
                    // The amount is the last width in each list, so back() changes that one and no
                    // other.
                    setup.widthsThen.back() = kAmountThen;
                    setups.push_back(std::move(setup));
                }
    ::ReplaceSupersededDefaults(db, setups);
}

} // namespace yk
