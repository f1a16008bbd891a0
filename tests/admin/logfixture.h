#pragma once

// The operation log for tests: a host that stands in for the application,
// and a sample log of tasks by two operators on two computers with lines of
// two modules, in March and April 2024.

#include "admin/logdatabase.h"
#include "platform/db/database.h"

#include <map>
#include <string>
#include <vector>

namespace vo::test {

class FakeLogHost : public ILogHost {
public:
    std::string label = "张三(102)";
    std::string folder;
    int year = 2008;
    std::map<int, LogOperationList> lists{{0,
                                           {{0, "操作员注册"},
                                            {1, "结束工作"},
                                            {7, "设置业务月"},
                                            {11, "操作日志清理"},
                                            {12, "新建文档"},
                                            {22, "数据备份"}}},
                                          {1, {{5, "新增凭证"}, {6, "修改凭证"}}},
                                          {2, {{1, "新增日记账"}}}};
    std::vector<std::string> errors;

    std::string LogOperatorLabel() const override { return label; }
    std::string LogYearFolder() const override { return folder; }
    int LogYear() const override { return year; }
    std::string LogExtension() const override { return "ykd"; }
    LogOperationList LogOperationNames(int module) const override
    {
        auto it = lists.find(module);
        return it == lists.end() ? LogOperationList{} : it->second;
    }
    void ShowLogError(const std::string& text) override { errors.push_back(text); }
};

// The sample's operators, computers and modules.
inline const std::string kZhang = "张三(102)";
inline const std::string kLi = "李四(103)";
inline const std::string kPc1 = "财务一号机";
inline const std::string kPc2 = "财务二号机";
// A computer name with a quote in it.
inline const std::string kPcQuote = "O'Brien的机器";

struct SampleLine {
    std::string op;
    std::string stamp;
    int code;
    std::string note;
};

struct SampleTask {
    int number;
    int thread;
    std::string start;
    std::string end;
    std::string computer;
    std::string user;
    std::vector<SampleLine> lines;
};

// Tasks 2 to 6 (task 1 is left to the run that writes the log):
//  2  5 March, computer 1, 张三: start (module 0), a voucher (105); ended
//  3  5 March, computer 2, 李四: start, a journal line (201)
//  4 18 March, computer 1: 张三 starts and ends, 李四 starts and changes a voucher (106); still running
//  5  1 April, the computer with a quote, 张三: start, a voucher (105)
//  6 18 March, computer 2, 李四: a journal line (201) only; a positive thread id
inline std::vector<SampleTask> SampleTasks()
{
    return {
        {2,
         -123456,
         "20240305081500",
         "20240305170102",
         kPc1,
         "zhang",
         {{kZhang, "20240305081500", 0, "操作员：张三(102) 开始工作"},
          {kZhang, "20240305090000", 105, "新增凭证：3月 记-0001"}}},
        {3,
         -2000,
         "20240305083000",
         "20240305120000",
         kPc2,
         "li",
         {{kLi, "20240305083000", 0, "操作员：李四(103) 开始工作"},
          {kLi, "20240305100000", 201, "新增日记账"}}},
        {4,
         -3000,
         "20240318080000",
         "20240318080000",
         kPc1,
         "zhang",
         {{kZhang, "20240318080000", 0, "操作员：张三(102) 开始工作"},
          {kLi, "20240318093000", 0, "操作员：李四(103) 开始工作"},
          {kZhang, "20240318093000", 0, "操作员：张三(102) 结束工作"},
          {kLi, "20240318093000", 106, "修改凭证：3月 记-0001"}}},
        {5,
         -4000,
         "20240401090000",
         "20240401100000",
         kPcQuote,
         "obrien",
         {{kZhang, "20240401090000", 0, "操作员：张三(102) 开始工作"},
          {kZhang, "20240401091500", 105, "新增凭证：4月 记-0001"}}},
        {6,
         5000,
         "20240318140000",
         "20240318150000",
         kPc2,
         "li",
         {{kLi, "20240318141500", 201, "新增日记账"}}},
    };
}

inline void WriteSampleLog(vo::db::Database& db)
{
    vo::db::Transaction trans(db);
    for (const SampleTask& t : SampleTasks()) {
        const vo::db::Value task[] = {static_cast<long long>(t.number),
                                      static_cast<long long>(t.thread),
                                      t.start,
                                      t.end,
                                      t.computer,
                                      t.user};
        db.Execute("Insert Into VoTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) Values(?,?,?,?,?,?)",
                   vo::db::kFailOnError, task);
        for (const SampleLine& l : t.lines) {
            const vo::db::Value line[] = {static_cast<long long>(t.number), l.op, l.stamp,
                                          static_cast<long long>(l.code), l.note};
            db.Execute("Insert Into VoLog(nTask,sOp,sT,nTaskID,sNote) Values(?,?,?,?,?)",
                       vo::db::kFailOnError, line);
        }
    }
    for (const std::string& op : {kZhang, kLi}) {
        const vo::db::Value label[] = {op};
        if (db.Query("Select Count(*) From VoLogOp Where sOp=?", label).GetLong(0) == 0)
            db.Execute("Insert Into VoLogOp(sOp) Values(?)", vo::db::kFailOnError, label);
    }
    trans.Commit();
}

// The log of a run: the host's year folder holds it, the run's task is 1
// and the sample tasks follow; it is the current log while the object lives.
class SampleLogRun {
public:
    explicit SampleLogRun(const std::string& folder)
    {
        host.folder = folder;
        CLogDatabase::SetCurrent(&log);
        log.StartWork("()");
        if (log.IsOpen())
            WriteSampleLog(*log.GetDatabase());
    }
    ~SampleLogRun() { CLogDatabase::SetCurrent(nullptr); }
    SampleLogRun(const SampleLogRun&) = delete;
    SampleLogRun& operator=(const SampleLogRun&) = delete;

    vo::db::Database& Db() { return *log.GetDatabase(); }

    FakeLogHost host;
    CLogDatabase log{host};
};

} // namespace vo::test
