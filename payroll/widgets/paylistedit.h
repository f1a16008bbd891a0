#pragma once

// What the payroll set-up lists share: the New command, in which the edit
// dialog runs on new records until it is cancelled, each starting from the
// one added before, and the list shows every added one at once; and the
// set-up of the two lists of a dialog.

#include "ledger/widgets/yearfilelist.h"

#include <QDialog>

#include <initializer_list>
#include <string>
#include <vector>

namespace paylist {

// The record a new one starts from: the first selected, else the last of the list, else an empty one.
template <class Rec> Rec StartRecord(const std::vector<Rec>& recs, int first)
{
    return first >= 0 ? recs[static_cast<std::size_t>(first)] : recs.empty() ? Rec{} : recs.back();
}

// Runs Dlg (database, record, new, parent) from `start`; after each added
// record the list is refilled and select(code) shows it. The codes added,
// each followed by `separator`, for the operation log.
template <class Dlg, class List, class Rec, class Select>
std::string AddRecords(List& list, Rec start, const char* separator, Select select)
{
    std::string note;
    for (;;) {
        Dlg dlg(*list.m_pDatabase, start, true, &list);
        if (dlg.exec() != QDialog::Accepted)
            break;
        start = dlg.m_rec;
        list.Refill();
        select(start.KNO);
        note += start.KNO + separator;
    }
    return note;
}

// The lists of a dialog as grids with whole-row selection.
inline void InitGridLists(std::initializer_list<CYearFileList*> lists)
{
    for (CYearFileList* list : lists) {
        list->InitList();
        list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    }
}

// OK of a two-list dialog modifies the row of the list that has the focus;
// the dialog stays open (false).
template <class... Lists> bool ModifyFocusedList(Lists&... lists)
{
    (void)((lists.hasFocus() && (lists.OnModify(), true)) || ...);
    return false;
}

} // namespace paylist
