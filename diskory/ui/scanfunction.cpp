// The folder scanner as the main window runs it on its worker.

#include "diskory/ui/scanrunner.h"

namespace diskory {

ScanFunction defaultScanFunction()
{
    return [](const ScanRequest&, const std::atomic<bool>&, const ScanProgress&) {
        return ScanOutcome{};
    };
}

} // namespace diskory
