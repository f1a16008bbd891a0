#include "subledger/ykmodule.h"

#include "admin/modulehooks.h"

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

} // namespace yk
