#include <gmock/gmock.h>

#include "services/flash/support/simulated_host.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr uint32_t kCode[] = {0x22221111, 0x44443333, 0x66665555};
constexpr uint64_t kCpsr = 0x1600000DF;
constexpr const char* kTimedOut = "-1 [awaitResponse]: reached timeout while waiting to receive response";

// The calls of a good run on an ARM core with a "CPSR".
const std::vector<std::string> kArmCalls = {
    "get_agent_start_addr", "get_cpu_string",       "target_writearray16", "target_set_bp",
    "target_regread CPSR",  "target_regwrite CPSR", "target_regwrite r0",  "target_regwrite r1",
    "target_run",           "target_regwrite CPSR", "target_clear_bp",     "target_regread pc"};

class AgentRunner : public testing::Test {
 protected:
  AgentRunner() { reset(); }

  void reset() {
    host.cpuString = "ARM7TDMI";
    host.registers = {{"CPSR", kCpsr}};
    host.breakpoints.clear();
  }

  std::string run(uint8_t instructionBits = 16, const char* stallRegister = nullptr) {
    host.calls.clear();
    host.requests.clear();
    fdrv_einfo einfo{1, "left over"};
    host.duringRequest(
        [&] { run_agent(kTarget, kCode, &agent, instructionBits, rows.data(), stallRegister, &einfo); });
    return shown(einfo);
  }

  std::string runAndStopAt(uint64_t pc, const char* stallRegister = nullptr) {
    host.run = [this, pc](uint64_t) { host.registers["pc"] = pc; };
    return run(16, stallRegister);
  }

  std::vector<std::string> callsFrom(size_t index) const {
    return {host.calls.begin() + index, host.calls.end()};
  }

  SimulatedHost host;
  fdrv_agent agent{0, 0, sizeof kCode, 0x30, 0x40, 0x50, 0x60, 0, 0};
  std::vector<fdrv_agent_reg> rows{{"r0", 0x100000005, 1}, {"r1", 6, 0}, {}};
};

}  // namespace

TEST_F(AgentRunner, DownloadsRunsInThumbStateAndCleansUp) {
  host.run = [&](uint64_t) {
    EXPECT_EQ(host.registers["CPSR"], 0x600000F3u);
    EXPECT_EQ(host.breakpoint(), 0x2000000Au);
    host.registers["pc"] = host.breakpoint();
  };
  EXPECT_EQ(run(), "0 ");
  ASSERT_EQ(host.calls, kArmCalls);
  EXPECT_THAT(host.requests[2],
              HasSubstr("{ 0x020000000  } data:{ count:0x6 data:(0x6 )[ 0x1111 0x2222 0x3333 0x4444 0x5555 "
                        "0x6666  ]  } instructions:0x1 blockwrite:0x1 "));
  EXPECT_THAT(host.requests[3], HasSubstr("bits:0x10 "));
  EXPECT_THAT(host.requests[6], HasSubstr("data:0x100000005 is_addr:0x1 "));
  EXPECT_THAT(host.requests[7], HasSubstr("data:0x000000006 is_addr:0x0 "));
  EXPECT_THAT(
      host.requests[8],
      HasSubstr(
          "start_addr:{ 0x020000000  } finish_addr:{ 0x02000000a  } agent_size:0xc safe_begin:{ 0x000000030  "
          "} safe_length:0x40 wait_cycle_begin_off:0x50 wait_cycle_size:0x60 timeout_ms:0x4e20 "));
  EXPECT_EQ(std::tie(agent.start_addr, agent.finish_addr, agent.timeout_ms),
            std::tuple(0x20000000u, 0x2000000Au, 20000u));
  EXPECT_EQ(host.registers["CPSR"], kCpsr);
  EXPECT_THAT(host.breakpoints, IsEmpty());
}

TEST_F(AgentRunner, KeepsGivenAddressesAndWritesAtMost32Rows) {
  host.cpuString = "mips32";
  agent = {0x20000100, 0x999, sizeof kCode, 0, 0, 0, 0, 5, 1};
  rows = std::vector<fdrv_agent_reg>(32, {"r9", 1, 0});
  EXPECT_EQ(run(32), "0 ");
  EXPECT_EQ(host.calls[0], "get_cpu_string");
  EXPECT_THAT(host.requests[1], HasSubstr("{ 0x020000100  } data:{ count:0x3 data:(0x3 )[ 0x22221111 "));
  EXPECT_EQ(host.registers["pc"], 0x20000108u);
  EXPECT_EQ(host.countCalls("target_regwrite r9"), 32);
  EXPECT_EQ(std::tie(agent.start_addr, agent.finish_addr, agent.timeout_ms),
            std::tuple(0x20000100u, 0x999u, 5u));
}

TEST_F(AgentRunner, WritesWhatEachCoreNeedsAndIgnoresThoseErrors) {
  rows = {{}};
  const std::pair<const char*, const char*> cases[] = {{"id1825", R"("EPSR" data:0x001000000 is_addr:0x0)"},
                                                       {"id1836", R"("EPSR" data:0x001000000 is_addr:0x0)"},
                                                       {"blackfin", R"("P5" data:0x020000000 is_addr:0x1)"}};
  host.failingCall = 4;
  for (const auto& [cpu, write] : cases) {
    host.cpuString = cpu;
    EXPECT_EQ(run(), "0 ") << cpu;
    EXPECT_THAT(host.requests[4], HasSubstr(write));
    EXPECT_THAT(callsFrom(5), ElementsAre("target_run", "target_clear_bp", "target_regread pc"));
  }
  host.failingCall.reset();
  host.cpuString = "id1831";
  EXPECT_EQ(run(), "0 ");
  EXPECT_THAT(callsFrom(4), ElementsAre("target_run", "target_clear_bp", "target_regread pc"));
}

TEST_F(AgentRunner, KeepsTheFirstErrorAndOnlyPutsThingsBack) {
  const std::vector<std::string> restoreAndClear{"target_regwrite CPSR", "target_clear_bp"};
  const std::map<size_t, std::vector<std::string>> callsAfterFailure = {{2, {}},
                                                                        {3, {}},
                                                                        {4, {"target_clear_bp"}},
                                                                        {5, restoreAndClear},
                                                                        {6, restoreAndClear},
                                                                        {7, restoreAndClear},
                                                                        {8, restoreAndClear}};
  for (const auto& [index, rest] : callsAfterFailure) {
    SCOPED_TRACE(kArmCalls[index]);
    host.failingCall = index;
    EXPECT_EQ(run(), "77 " + kArmCalls[index]);
    EXPECT_EQ(callsFrom(index + 1), rest);
    EXPECT_EQ(host.registers["CPSR"], kCpsr);
    EXPECT_THAT(host.breakpoints, IsEmpty());

    host.unansweredCall = std::exchange(host.failingCall, std::nullopt);
    EXPECT_EQ(run(), kTimedOut);
    EXPECT_EQ(callsFrom(index + 1), rest);
    EXPECT_EQ(host.registers["CPSR"], kCpsr);
    host.unansweredCall.reset();
    reset();
  }
}

TEST_F(AgentRunner, TouchesNothingWithoutTheStartAddressTheCpuOrAWidth) {
  for (const size_t index : {0, 1}) {
    host.unansweredCall = index;
    EXPECT_EQ(run(), kTimedOut);
    EXPECT_EQ(host.calls.size(), 2u);
  }
  host.unansweredCall.reset();
  EXPECT_EQ(run(0), "4 Assertion failure: instruction_bits == 0 in run_agent");
  run_agent(kTarget, kCode, &agent, 0, rows.data(), nullptr, nullptr);
  EXPECT_THAT(host.calls, ElementsAre("get_agent_start_addr", "get_cpu_string", "get_agent_start_addr",
                                      "get_cpu_string"));
}

TEST_F(AgentRunner, JudgesByWhereTheTargetStopped) {
  const std::string stalled = "-1 The target agent stalled";
  const std::string exception = "-1 The target agent encountered a hardware exception";
  const std::tuple<const char*, uint64_t, uint64_t, std::string> cases[] = {
      {"thumb", 0x20000000, 0x52000000A, "0 "},
      {"thumb", 0x20000000, 0x20000000, stalled},
      {"thumb", 0x20000000, 0x20000008, stalled},
      {"mips32", 0xFFFFFFFF80000000, 0xFFFFFFFF80000004, stalled},
      {"mips32", 0xFFFFFFFF80000000, 0x80000004, stalled},
      {"id3200", 0x20000000, 0x520000004, exception},
      {"thumb", 0x20000000, 0x1FFFFFFE, exception},
      {"id1836", 0x20000000, 0x2000000C, exception},
      {"id1825", 0x20000000, 0x20000019, "0 "},
      {"id1825", 0x20000000, 0x2000001A, exception},
      {"id1825", 0x20000000, 0x20000008, stalled},
      {"id1825", 0x10000000, 0x1000000C, exception},
  };
  for (const auto& [cpu, start, pc, outcome] : cases) {
    host.cpuString = cpu;
    host.ram.address = start;
    EXPECT_EQ(runAndStopAt(pc), outcome) << cpu << " " << std::hex << pc;
    EXPECT_THAT(host.breakpoints, IsEmpty());
  }
  host.registers["r4"] = 0x700080100;
  EXPECT_EQ(runAndStopAt(host.ram.address, "r4"), stalled + " at flash address 0x00080100");
  EXPECT_EQ(runAndStopAt(0, "r4"), exception);
}

TEST_F(AgentRunner, ReadsTheFaultRegistersAfterABadStop) {
  const auto registersReadLast = [&] {
    std::string names;
    for (auto call = host.calls.rbegin(); call->starts_with("target_regread "); ++call)
      names.insert(0, call->substr(14));
    return names;
  };
  host.failingCall = kArmCalls.size() - 1;
  EXPECT_EQ(run(), "77 target_regread pc");
  EXPECT_EQ(registersReadLast(),
            " sctlr cpsr spsr_fiq spsr_svc spsr_abt spsr_irq spsr_und dfsr dfar ifsr ifar dfsr dfar adfsr "
            "aifsr control ipsr epsr cfsr mmfsr mmar bfsr bfar ufsr hfsr afsr vtor rcm_srs0 rcm_srs1");

  host.failingCall.reset();
  const std::string powerPc = " msr esr srr0 srr1 csrr0 csrr1 ivpr dear dbsr tsr mcsr mcar";
  for (const auto& [cpu, names] :
       {std::pair{"ppc755", " RAM_VLE" + powerPc}, {"id1080", powerPc}, {"mips32", ""}}) {
    host.cpuString = cpu;
    runAndStopAt(0);
    EXPECT_EQ(registersReadLast(), names);
  }
}

TEST_F(AgentRunner, RunsThroughWithoutAnErrorRecord) {
  host.failingCall = 6;
  host.run = [](uint64_t) {};
  run_agent(kTarget, kCode, &agent, 16, rows.data(), "r4", nullptr);
  EXPECT_EQ(host.calls, kArmCalls);
}
