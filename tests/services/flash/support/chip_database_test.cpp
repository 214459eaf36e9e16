#include <gmock/gmock.h>

#include "libcxxutil/attributes/attr_file.h"
#include "services/flash/support/simulated_host.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// i, offset, first_block, block_count, block_size, valid, page_bytes
using Regions = std::vector<std::vector<uint32_t>>;

constexpr uint8_t kUntouched = 9;

class ChipDatabase : public testing::Test {
 protected:
  void load() {
    fdrv_load_flash_chips("chips.cfg", dir.path("user").c_str(), dir.path("site").c_str(),
                          dir.path("default").c_str());
  }

  int apply(const char* chip) {
    host.regions.clear();
    messages.texts.clear();
    uint8_t ok = kUntouched;
    host.duringRequest([&] { fdrv_apply_geometry(fdrv_flash_chips_db()->findChild(chip), kBank, &ok, 256); });
    return ok;
  }

  int applyRuns(const std::string& runs) {
    dir.write("site/chips.cfg", "chip { geometry {\n" + runs + "\n} }\n");
    load();
    return apply("chip");
  }

  TempDir dir;
  SimulatedHost host;
  MessageCapture messages;
};

}  // namespace

TEST_F(ChipDatabase, MergesTheThreeFoldersInOrder) {
  EXPECT_EQ(fdrv_flash_chips_db(), nullptr);
  dir.write("user/chips.cfg", R"(
    boot8.geometry { small { count = 1; size = "8KB"; page_bytes = 1 } }
    mine.geometry.all { count = 2; size = 512 })");
  dir.write("site/chips.cfg", R"(
    boot8.geometry.small { count = 8; page_bytes = 2 })");
  dir.write("default/chips.cfg", R"(
    boot8.geometry.small.page_bytes = 32
    boot8.geometry.large { count = 2; size = "64KB"; valid = false })");
  load();
  EXPECT_STREQ(fdrv_flash_chips_db()->label(), "flash chips");
  host.chipBits = 8;
  EXPECT_EQ(apply("boot8"), 1);
  EXPECT_EQ(host.regions, (Regions{{0, 0, 0, 8, 16384, 1, 32}, {1, 131072, 8, 2, 131072, 0, 256}}));
  EXPECT_THAT(host.calls,
              ElementsAre("get_base_address", "get_chip_bits", "get_device_bits", "set_ebr", "set_ebr"));
  host.chipBits = 0;
  EXPECT_EQ(apply("mine"), 1);
  EXPECT_EQ(host.regions, (Regions{{0, 0, 0, 2, 512, 1, 256}}));

  fdrv_load_flash_chips("chips.cfg", nullptr, dir.path("site").c_str(), dir.path("nowhere").c_str());
  EXPECT_EQ(fdrv_flash_chips_db()->childCount(), 1u);
  EXPECT_FALSE(fdrv_flash_chips_db()->hasError());
  EXPECT_THAT(messages.texts, IsEmpty());
}

TEST_F(ChipDatabase, ReadsSizesAsNumbersOrTexts) {
  const std::pair<std::string, uint32_t> cases[] = {{R"("1MB")", 1048576},     {R"("0x2000")", 8192},
                                                    {R"("64kb")", 64},         {R"("010 KB")", 8192},
                                                    {R"("2 MB in KB")", 2048}, {"4096", 4096}};
  for (const auto& [size, bytes] : cases) {
    EXPECT_EQ(applyRuns("a { count = 1; size = " + size + " }"), 1);
    EXPECT_EQ(host.regions, (Regions{{0, 0, 0, 1, bytes, 1, 256}}));
  }
}

TEST_F(ChipDatabase, PutsAFillerBeforeEveryRunWithAnAddress) {
  host.baseAddress = 0x7FFF0000;
  EXPECT_EQ(applyRuns(R"(a { count = 2; size = 0x1000; address = 0x7FFF0000 }
                         b { count = 1; size = 0x800; address = 0x80002000 }
                         c { count = 3; size = 0x100 })"),
            1);
  EXPECT_EQ(host.regions, (Regions{{0, 0, 0, 1, 0, 0, 0},
                                   {1, 0, 1, 2, 0x1000, 1, 256},
                                   {2, 0x2000, 3, 1, 0x10000, 0, 0},
                                   {3, 0x12000, 4, 1, 0x800, 1, 256},
                                   {4, 0x12800, 5, 3, 0x100, 1, 256}}));
}

TEST_F(ChipDatabase, StopsAtARunThatIsUnsound) {
  const std::pair<std::string, std::string> cases[] = {
      {"count = 1; size = 1; address = 0xFFF",
       R"("chip.geometry.bad": cannot process geometry entries out of order)"},
      {"size = 1; address = 0x2000", R"(missing required int32 attribute "count")"},
      {"count = 1", R"(missing required int32 attribute "size")"},
      {R"(count = 1; size = 1; address = "0x2000")", R"(missing required int32 attribute "address")"},
      {"count = -2; size = 1", "no usable count and size"},
      {"count = 1; size = -2", "no usable count and size"},
      {R"(count = 1; size = "-8KB")", "no usable count and size"},
      {R"(count = 1; size = "KB")", "no usable count and size"},
      {R"(count = 1; size = "1024MB")", "no usable count and size"},
      {R"(count = 1; size = "99999999999999999999MB")", "no usable count and size"},
      {R"(count = 2048; size = "1MB")", "beyond 4 GB"},
  };
  host.chipBits = 8;
  for (const auto& [run, warning] : cases) {
    SCOPED_TRACE(run);
    EXPECT_EQ(
        applyRuns("good { count = 1; size = 0x800 }\nbad { " + run + " }\nlast { count = 1; size = 1 }"), 0);
    EXPECT_EQ(host.regions, (Regions{{0, 0, 0, 1, 0x1000, 1, 256}}));
    EXPECT_THAT(messages.texts, testing::Contains(HasSubstr(warning)));
  }
}

TEST_F(ChipDatabase, SendsNothingForWidthsThatMakeNoSense) {
  for (const auto& [deviceBits, chipBits] : {std::pair{8, 16}, {0, 8}, {16, -8}, {INT32_MIN, -1}}) {
    host.deviceBits = deviceBits;
    host.chipBits = chipBits;
    EXPECT_EQ(applyRuns("a { count = 1; size = 1 }"), 0);
    EXPECT_THAT(host.regions, IsEmpty());
  }
}

TEST_F(ChipDatabase, IsNotOkWhenACallIsLost) {
  for (size_t index = 0; index < 5; ++index) {
    host.calls.clear();
    host.unansweredCall = index;
    EXPECT_EQ(applyRuns("a { count = 1; size = 1 }\nb { count = 1; size = 1 }"), 0);
    EXPECT_EQ(host.calls.size(), std::max<size_t>(index + 1, 3));
  }
}

TEST_F(ChipDatabase, LeavesOkAloneWithoutRuns) {
  dir.write("user/chips.cfg", "bare.id = 1\n");
  EXPECT_EQ(applyRuns(""), kUntouched);
  EXPECT_EQ(apply("bare"), kUntouched);
  EXPECT_EQ(apply("unknown"), kUntouched);
}

TEST_F(ChipDatabase, SurvivesALoadFromInsideAHostCall) {
  host.intercept = [&](const std::string&) {
    load();
    return std::nullopt;
  };
  EXPECT_EQ(applyRuns("a { count = 1; size = 1 }\nb { count = 1; size = 1 }"), 1);
  EXPECT_EQ(host.regions.size(), 2u);
}
