// Measures the main road, each figure beside a yardstick from the same run. It fails on a wrong answer, but
// never on a time. With --brief it only shows that it works.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "fast_host.h"
#include "flash/entry/entry_points.h"
#include "flash/sam3/sam3_driver.h"
#include "services/flash/loaded_dll.h"
#include "yardsticks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlockBytes = 64 << 10;
constexpr int kLargeBlockBytes = 1 << 20;

// Each figure is the shortest of the runs that fit into this time, for the others have been disturbed.
Clock::duration timePerFigure = std::chrono::seconds(2);

// The nanoseconds of one call of `work`, in runs of `calls`.
double timeOf(int calls, auto work) {
  Clock::duration best = Clock::duration::max();
  const Clock::time_point end = Clock::now() + timePerFigure;
  do {
    const Clock::time_point start = Clock::now();
    for (int call = 0; call < calls; ++call) work();
    best = std::min(best, Clock::now() - start);
  } while (Clock::now() < end);
  return std::chrono::duration<double, std::nano>(best).count() / calls;
}

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "benchmark: %s\n", what);
  std::exit(EXIT_FAILURE);
}

void requireReceived(const FastHost& host, std::string_view text) {
  require(host.received().find(text) != std::string_view::npos, "the service wrote something else");
}

void report(const char* work, double time, const char* yardstick, double yardstickTime, int target) {
  std::printf("%-36s %8.2f ns   %-16s %6.2f ns   %5.2f x (at most %d)\n", work, time, yardstick,
              yardstickTime, time / yardstickTime, target);
}

// Random bytes, and their numbers as a message has them.
struct Block {
  explicit Block(int size) : bytes(size), numbers(size * sizeof "0xff", ' ') {
    std::ranges::generate(bytes, std::mt19937(1));
    numbers.resize(toCharsLoop(bytes, numbers));
  }

  double timePerByte(auto work) const { return timeOf(1, work) / static_cast<double>(bytes.size()); }

  std::vector<uint8_t> bytes;
  std::string numbers;
};

void measureRoundTrip(const LoadedDll& dll) {
  constexpr int kCalls = 2000;
  constexpr int32_t kIdOfGetDetectRank = 11;
  const auto timeOfRequest = [](FastHost& host, const std::string& request) {
    const double time = timeOf(kCalls, [&] { host.send(request); });
    requireReceived(host, "rank:0x3e7 ");
    return time;
  };
  const std::string byId =
      Packet{.id = kIdOfGetDetectRank, .flags = STP_FLAG_WANTS_REPLY, .body = "get_detect_rank "}.bytes();
  const std::string byName = Packet{.flags = STP_FLAG_WANTS_REPLY, .body = "get_detect_rank "}.bytes();

  const double bare = [&] {
    FastHost host(initializeBareService, shutdownBareService);
    return timeOfRequest(host, byId);
  }();
  FastHost host(dll.initializeService, dll.shutdownService);
  report("get_detect_rank by id", timeOfRequest(host, byId), "bare exchange", bare, 25);
  report("get_detect_rank by name", timeOfRequest(host, byName), "bare exchange", bare, 25);
  std::printf("%-36s %5d allocations (at most 4)\n", "get_detect_rank",
              countAllocations(dll.module, [&] { host.send(byId); }));
}

double timeOfProgramDirect(const LoadedDll& dll, const Block& block) {
  const std::string count = std::to_string(block.bytes.size());
  const std::string request =
      Packet{.flags = STP_FLAG_WANTS_REPLY,
             .body = "program_direct bi:0x000000001 block:0x0 buffer:{ count:" + count + " data:(" + count +
                     " )[ " + block.numbers + " ]  } start_addr:{ 0x000080000  } einfo_set:0x1 "}
          .bytes();
  FastHost host(dll.initializeService, dll.shutdownService);
  const double time = block.timePerByte([&] { host.send(request); });
  requireReceived(host, "program direct");
  return time;
}

void measureReceiving(const LoadedDll& dll, const Block& block, const Block& large) {
  std::vector<uint8_t> bytes(block.bytes.size());
  const double yardstick = block.timePerByte([&] { fromCharsLoop(block.numbers, bytes); });
  require(bytes == block.bytes, "the yardstick read something else");

  const double time = timeOfProgramDirect(dll, block);
  report("program_direct, 64 KiB, per byte", time, "from_chars loop", yardstick, 3);
  report("program_direct, 1 MiB, per byte", timeOfProgramDirect(dll, large), "64 KiB", time, 2);
}

// The SAM3 driver calls no host function, so this takes the DLL's code as it is linked into this program.
double timeOfHostCall(Block& block) {
  FastHost host(initializeService, shutdownService);
  host.answerWith("einfo:{ id:0x0 str:null  } ");
  const ByteArrayRecord data{static_cast<int32_t>(block.bytes.size()), block.bytes.data()};
  const double time = block.timePerByte([&] {
    EInfoRecord einfo;
    STPStatus status;
    fdrv_server()->send_target_writearray8(1, {}, &data, 0, 0, 1, &einfo, nullptr, &status);
    require(status.ok(), status.message);
  });
  requireReceived(host, block.numbers);
  return time;
}

void measureSending(Block& block, Block& large) {
  markInitCalled();
  sam3StaticInit();
  const double yardstick = block.timePerByte([&] { toCharsLoop(block.bytes, block.numbers); });
  const double time = timeOfHostCall(block);
  report("target_writearray8, 64 KiB, per byte", time, "to_chars loop", yardstick, 3);
  report("target_writearray8, 1 MiB, per byte", timeOfHostCall(large), "64 KiB", time, 2);
}

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc == 2 && argv[1] == std::string_view("--brief");
  require(argc == 1 || brief, "the only option is --brief");
  if (brief) timePerFigure = std::chrono::milliseconds(20);

  const LoadedDll dll;
  require(dll.module, "cannot load sam3flash.dll");
  Block block(kBlockBytes);
  Block large(kLargeBlockBytes);
  measureRoundTrip(dll);
  measureReceiving(dll, block, large);
  measureSending(block, large);
}
