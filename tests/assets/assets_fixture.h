#pragma once

// A 2024 ledger year file with a fixed-asset account 171 and its cards'
// accounts: assets under 171, accumulated depreciation under 172 and the
// depreciation expense under 5501; operator 102 logged in.

#include "assets/assetcard.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

namespace assettest {

struct AssetFile : ledgertest::LedgerFile {
    AssetFile()
    {
        for (const auto& [code, name] : {std::pair{"171", "固定资产"},
                                         {"171-1", "办公设备"},
                                         {"171-1-1", "联想电脑"},
                                         {"171-1-2", "激光打印机"},
                                         {"171-2", "运输工具"},
                                         {"171-2-3", "货车"},
                                         {"1711", "在建工程"},
                                         {"1711-1", "新厂房"},
                                         {"172", "累计折旧"},
                                         {"172-1", "办公设备折旧"},
                                         {"172-2", "运输工具折旧"},
                                         {"5501", "管理费用"},
                                         {"5501-1", "折旧费"}})
            if (!AddAccount(code, name))
                ADD_FAILURE() << "account " << code << ": " << (messages.empty() ? "" : messages.back());
        messages.clear();
    }

    // A card on the accounts: straight line over five years, a month a period.
    static CAssetCardRecord Card(const std::string& code, const std::string& accumulated = "172-1",
                                 const std::string& expense = "5501-1")
    {
        CAssetCardRecord card;
        card.m_sCode = code;
        card.m_sSpec = "i5/16G";
        card.m_sLocation = "财务室";
        card.m_sDepartment = "财务部";
        card.m_dQuantity = 1;
        card.m_sUnit = "台";
        card.m_dPrice = 6000;
        card.m_sAccumulated = accumulated;
        card.m_sExpense = expense;
        card.m_sPurchased = "202312";
        card.m_nMethod = CAssetCardRecord::kStraightLine;
        card.m_dLife = 5;
        card.m_dPeriod = 1;
        return card;
    }
};

} // namespace assettest
