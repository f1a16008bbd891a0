#pragma once

#include <QStringList>

#include <functional>

namespace vo::fw {

// The names of the installed printers. Listing them takes the print system,
// which only the widgets library links: the application's printer setup puts
// its lister in place when it is made; until then no printer is known.
QStringList InstalledPrinterNames();
void SetPrinterLister(std::function<QStringList()> lister);

} // namespace vo::fw
