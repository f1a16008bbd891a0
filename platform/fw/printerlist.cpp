/*
 * Keeps one process-wide lister function and asks it afresh on each call, giving an empty list
 * while none is set.
 */
#include "platform/fw/printerlist.h"

namespace vo::fw {
namespace {

std::function<QStringList()>& Lister()
{
    static std::function<QStringList()> lister;
    return lister;
}

} // namespace

QStringList InstalledPrinterNames()
{
    return Lister() ? Lister()() : QStringList();
}

void SetPrinterLister(std::function<QStringList()> lister)
{
    Lister() = std::move(lister);
}

} // namespace vo::fw
