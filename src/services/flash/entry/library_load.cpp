// All that runs when the DLL is loaded. Nothing runs when it is unloaded.
#include "flash/entry/entry_points.h"
#include "flash/sam3/sam3_driver.h"
#include "libcxxutil/events/log_stats.h"

namespace {

[[gnu::constructor]] void setUpLibrary() {
  markInitCalled();
  sam3StaticInit();
  startLogStatsReports();
}

}  // namespace
