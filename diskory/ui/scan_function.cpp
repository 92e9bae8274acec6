// The folder scanner as the main window runs it on its worker.

#include "diskory/ui/scan_runner.h"

namespace diskory {

ScanFunction defaultScanFunction()
{
    return [](const ScanInput& input, const std::atomic<bool>& stop, const ScanReport& report) {
        FolderScanner scanner(input);
        scanner.setProgressCallback(report);
        return scanner.run(stop);
    };
}

} // namespace diskory
