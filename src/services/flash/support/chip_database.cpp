#include "flash/support/chip_database.h"

#include <memory>

#include "core/messages.h"
#include "flash/support/fdrv_bank.h"
#include "flash/support/host_call.h"
#include "libcxxutil/attributes/attr_file.h"
#include "libcxxutil/containers/owned_pointer_set.h"
#include "system/files/viewpath.h"
#include "system/streams/plain_file.h"
#include "text/numbers.h"
#include "text/path.h"
#include "text/search.h"

namespace {

struct ChipDatabase {
  std::shared_ptr<AttrFile> file;
};

constexpr int32_t kNoNumber = -1;
constexpr int64_t kLargestBankBytes = int64_t{1} << 32;

// The size of one chip's block, given as a number or as a text such as "64KB".
int64_t blockSizeOf(const AttrNode& run) {
  const char* text = run.getStr("size", nullptr);
  if (!text) return run.requireInt32("size", kNoNumber);
  const char* end = nullptr;
  const int64_t number = gen_strtoll(text, &end, 0);
  if (end == text || number < 0 || number > INT32_MAX) return kNoNumber;
  return number << (gen_strstr(text, "KB") ? 10 : gen_strstr(text, "MB") ? 20 : 0);
}

bool refuse(const AttrNode& run, const char* format) {
  gen_warning(format, GenPtr<char>(run.pathName(/*withFile=*/false)).get());
  return false;
}

// Numbers the regions and blocks of one bank while it sends them.
class BankLayout {
 public:
  BankLayout(uint64_t bi, int defaultPageBytes)
      : _bi(bi),
        _defaultPageBytes(defaultPageBytes),
        _base(static_cast<uint32_t>(fdrv_get_base_address(bi))) {
    const int chipBits = fdrv_get_chip_bits(bi);
    const int64_t deviceBits = fdrv_get_device_bits(bi);
    _interleave = chipBits == 0 ? 1 : deviceBits / chipBits;
  }

  // Sends nothing of a run that is unsound.
  bool addRun(const AttrNode& run) {
    const int32_t count = run.requireInt32("count", kNoNumber);
    const int64_t size = blockSizeOf(run);
    if (_interleave < 1) return refuse(run, "\"%s\": the device is narrower than its chips");
    if (count < 0 || size < 0 || size > INT32_MAX / _interleave) {
      return refuse(run, "\"%s\": geometry entry has no usable count and size");
    }

    const bool placed = run.hasAttr("address");
    if (placed && !run.requireAttr("address", AttrKind::Int32)) return false;
    const int32_t gap = placed ? gapBefore(run.getInt32("address", 0)) : 0;
    if (gap < 0) return refuse(run, "\"%s\": cannot process geometry entries out of order");

    const auto blockSize = static_cast<int32_t>(size * _interleave);
    if (_offset + gap + int64_t{count} * blockSize > kLargestBankBytes) {
      return refuse(run, "\"%s\": geometry entry ends beyond 4 GB");
    }

    // The filler takes a block number even when it is empty.
    if (placed) sendRegion(1, gap, /*valid=*/false, /*pageBytes=*/0);
    const bool valid = run.getBool("valid", /*fallback=*/true);
    sendRegion(count, blockSize, valid, run.getInt32("page_bytes", _defaultPageBytes));
    return true;
  }

 private:
  int32_t gapBefore(uint32_t address) const { return static_cast<int32_t>(address - _base - _offset); }

  void sendRegion(int32_t count, int32_t blockSize, bool valid, int32_t pageBytes) {
    fdrv_set_ebr(_bi, _regions++, static_cast<int>(_offset), static_cast<int>(_blocks), count, blockSize,
                 valid, pageBytes);
    _offset += int64_t{count} * blockSize;
    _blocks += count;
  }

  const uint64_t _bi;
  const int _defaultPageBytes;
  const uint32_t _base;
  int64_t _interleave;  // the number of chips side by side
  int _regions = 0;
  int64_t _offset = 0;
  int64_t _blocks = 0;
};

}  // namespace

void fdrv_load_flash_chips(const char* file, const char* userdir, const char* sitedir,
                           const char* sitedefaultdir) {
  auto database = std::make_shared<AttrFile>("flash chips", new ParserHooks, /*ownsHooks=*/true);
  OwnedPointerSet paths;
  for (const char* dir : {userdir, sitedir, sitedefaultdir}) {
    const char* path = paths.add(gen_path_join(dir, file));
    if (V_access(path, kAccessRead) == 0) database->read(path);
  }
  processWide<ChipDatabase>().file = std::move(database);
}

AttrFile* fdrv_flash_chips_db() { return processWide<ChipDatabase>().file.get(); }

void fdrv_apply_geometry(const AttrNode* chip, uint64_t bi, uint8_t* ok, int default_page_bytes) {
  const AttrNode* geometry = chip ? chip->findChild("geometry") : nullptr;
  if (!geometry) return;

  // From inside a host call, the host may have the driver load another database.
  const std::shared_ptr<AttrFile> keepAlive = processWide<ChipDatabase>().file;
  const LostCallWatch calls;
  BankLayout layout(bi, default_page_bytes);
  for (const AttrNode* run = geometry->firstChild(); run; run = run->nextSibling()) {
    *ok = !calls.sawLoss() && layout.addRun(*run) && !calls.sawLoss();
    if (!*ok) return;
  }
}
