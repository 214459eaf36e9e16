#include "flash/support/host_call.h"

#include "core/format.h"
#include "text/inspect.h"

namespace {

uint64_t losses = 0;
const char* lastLoss = "";

}  // namespace

void setError(fdrv_einfo* einfo, int id, const char* text) {
  if (!einfo) return;
  einfo->id = id;
  gen_snprintf(einfo->str, sizeof einfo->str, "%s", orEmpty(text));
}

LostCallWatch::LostCallWatch() : _lossesBefore(losses) {}

bool LostCallWatch::sawLoss() const { return losses != _lossesBefore; }

bool LostCallWatch::report(fdrv_einfo* einfo) const {
  if (sawLoss()) setError(einfo, kSupportFailed, lastLoss);
  return hasFailed(einfo);
}

void LostCallWatch::note(const STPStatus& status) {
  if (status.ok()) return;
  ++losses;
  lastLoss = status.message;
}
