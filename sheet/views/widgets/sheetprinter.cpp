/*
 * Fetches the application's printer and readies it for one paper size; a missing application and a
 * failed Prepare end the same way, with a message to the user and null for the caller.
 */
#include "sheet/views/widgets/sheetprinter.h"

#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/printer.h"
#include "platform/fw/widgets/printjob.h"
#include "ui/widgets/waitpopup.h"

vo::fw::PrinterSetup* PrepareSheetPrinter(int width, int length, int& dpiX, int& dpiY, CWaitPopup& wait)
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    vo::fw::PrinterSetup* printer = app ? &app->Printer() : nullptr;
    // Both resolutions stay defined even when no application exists and Prepare is not called.
    dpiX = dpiY = 0;
    if (!printer || !printer->Prepare(width, length, &dpiX, &dpiY)) {
        wait.Hide();
        vo::fw::ShowMessage(QString::fromUtf8(vo::fw::kNoPrinterMessage),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
        return nullptr;
    }
    return printer;
}
