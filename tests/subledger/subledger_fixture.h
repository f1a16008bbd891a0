#pragma once

// A ledger year file of 2024 with the sub-ledger tables, the default code
// structure, and helpers for project subjects, units, sub-ledger accounts
// and PM lines.

#include "subledger/ykcodestructure.h"
#include "subledger/ykmodule.h"
#include "tests/ledger/ledger_fixture.h"

#include <string>

namespace yktest {

// Answers the voucher store's and the operators' purposes as the
// sub-ledger module does.
class SubLedgerLinks : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = 13;
        Register();
    }
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override
    {
        yk::GetLinkedColumns(purpose, tables, columns);
    }
};

struct SubLedgerFile : ledgertest::LedgerFile {
    SubLedgerFile() { GetYkCodeStructure().InitCodeStructure(); }
    ~SubLedgerFile() { GetYkCodeStructure().InitCodeStructure(); }

    void AddPrg(const std::string& code, const std::string& name = "项目", const std::string& unit = "")
    {
        Run("Insert Into PRG(KNO,NA,UN) Values(?,?,?)", {code, name, unit});
    }
    void AddUnit(const std::string& code, const std::string& name = "单位", const std::string& folder = "")
    {
        Run("Insert Into YKDW(KNO,NA,Path) Values(?,?,?)", {code, name, folder});
    }
    // A lowest-level account kept by the types (digits or empty) and unit.
    void AddSubLedgerAccount(const std::string& code, const std::string& k0, const std::string& k1, bool unit)
    {
        AddAccount(code, "科目" + code);
        Run("Update Subt Set OP='a',K0=?,K1=?,DW=?,DLF=1 Where KNO=?", {k0, k1, std::string(unit ? "1" : ""), code});
    }
    struct Pm {
        std::string account, kno0, kno1, dw;
        double amount = 0;
        std::string cer = "0001", month = "01", jc = "0", mk = "4";
        int f = 1;
        double nu = 0;
    };
    void AddPm(const Pm& p)
    {
        Run("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
            "Values(?,?,1,'摘要',?,?,?,?,?,?,?,?,?,'102','0','0',?)",
            {"2024" + p.month + "10", p.cer, p.account, p.kno0, p.kno1, p.dw, static_cast<long long>(p.f), p.amount,
             p.nu, p.mk, p.month, p.jc});
    }
    void SetParam(int cs, int csn, const std::string& value, const std::string& name = "")
    {
        Run("Insert Into SYSCSTAB(CS,CSN,CSNA,CSVAL) Values(?,?,?,?)",
            {static_cast<long long>(cs), static_cast<long long>(csn), name, value});
    }
    std::string Codes(const std::string& sql)
    {
        std::string all;
        for (auto rs = db->Query(sql); !rs.IsEOF(); rs.MoveNext())
            all += (all.empty() ? "" : ",") + rs.GetText(0);
        return all;
    }
};

} // namespace yktest
