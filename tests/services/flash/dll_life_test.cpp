// The DLL in its host's process: its image, its connections, and what a host can do to it.
#include <gmock/gmock.h>
#include <windows.h>
// Needs <windows.h> before it.
#include <tlhelp32.h>

#include <cstring>
#include <random>
#include <span>

#include "loaded_dll.h"
#include "stp_transport/transport/socket_calls.h"
#include "support/loaded_image.h"
#include "support/open_handles.h"
#include "system/switches/gen_switch.h"

namespace {

using testing::IsSubsetOf;
using testing::UnorderedElementsAre;

const std::string kAskRank = "get_detect_rank ";
const std::string kRank = "rank:0x3e7 ";

// The bytes of all blocks that are allocated, in all heaps of the process.
size_t heapBytesInUse() {
  HANDLE heaps[64];
  size_t bytes = 0;
  for (const HANDLE heap : std::span(heaps, GetProcessHeaps(std::size(heaps), heaps))) {
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
  }
  return bytes;
}

int threadCount() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  const ScopeExit close([snapshot] { CloseHandle(snapshot); });
  int count = 0;
  THREADENTRY32 thread{};
  thread.dwSize = sizeof thread;
  for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread)) {
    count += thread.th32OwnerProcessID == GetCurrentProcessId();
  }
  return count;
}

TEST(Dll, ExportsItsSevenEntryPointsAndImportsOnlyWindows) {
  const LoadedDll dll;
  const auto* exports = imageDirectory<IMAGE_EXPORT_DIRECTORY>(dll.module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  std::vector<std::string> names;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(inImage<char>(dll.module, inImage<DWORD>(dll.module, exports->AddressOfNames)[i]));
  }
  EXPECT_EQ(exports->NumberOfFunctions, 7u);
  EXPECT_THAT(names, UnorderedElementsAre("initializeService", "negotiate", "driveIdle", "shutdownService",
                                          "GSwitch_SORegistrationCallback",
                                          "PELMAR_SharedLibraryRegistrationCallbackV2",
                                          "PELMAR_GetSharedLibraryLoggingVersion"));

  std::vector<std::string> libraries;
  for (const auto* import = imageDirectory<IMAGE_IMPORT_DESCRIPTOR>(dll.module, IMAGE_DIRECTORY_ENTRY_IMPORT);
       import->Name; ++import) {
    CharLowerA(libraries.emplace_back(inImage<char>(dll.module, import->Name)).data());
  }
  EXPECT_THAT(libraries, testing::Contains("ws2_32.dll"));
  EXPECT_THAT(libraries, IsSubsetOf({"advapi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "psapi.dll",
                                     "shell32.dll", "user32.dll", "ws2_32.dll"}));
}

TEST(Dll, StartsNoThreadAndCanBeLoadedAgainWithAConnectionLeftOpen) {
  const int threads = threadCount();
  for (const bool shutsDown : {true, false, true}) {
    ASSERT_EQ(GetModuleHandleA("sam3flash.dll"), nullptr);
    DirectHost host;
    const LoadedDll dll;
    EXPECT_EQ(dll.open(host), 1);
    EXPECT_EQ(ask(host, kAskRank), kRank);
    EXPECT_EQ(threadCount(), threads);
    if (shutsDown) dll.shutdownService(1);
  }
}

TEST(Dll, LoadsWithoutASocketAndWithoutAWord) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const LoadedDll dll;
  EXPECT_EQ(testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout(), "");

  constexpr int kSocketsNotStarted = 10093;
  EXPECT_EQ(os_socket_create(), kNoSocket);
  EXPECT_EQ(os_socket_error(), kSocketsNotStarted);
}

TEST(Dll, HoldsItsNineSwitchesInTheirSection) {
  const LoadedDll dll;
  const auto* headers = imageHeaders(dll.module);
  std::vector<std::string> names;
  for (const auto& section : std::span(IMAGE_FIRST_SECTION(headers), headers->FileHeader.NumberOfSections)) {
    if (std::memcmp(section.Name, "gswitch", sizeof section.Name) != 0) continue;
    const std::span switches(inImage<GSwitch>(dll.module, section.VirtualAddress),
                             section.Misc.VirtualSize / sizeof(GSwitch));
    for (const GSwitch& gsw : switches) names.emplace_back(gsw.name);
  }
  EXPECT_THAT(names,
              UnorderedElementsAre("DelaySvcRouterEnvVarPassing", "FixNotifySocketActivityObjectSignal",
                                   "FixOutOfOrderSTPTagFinding", "FixSocketActivityStarvation",
                                   "HostProcessorsEnvVariable", "PelmarLogArgsOnStartup",
                                   "RefTransportForDeliver", "ReportQELLogStats", "SampleGSwitch"));
}

TEST(Dll, ConnectionsAreIndependentAndIdsRestart) {
  DirectHost first, second, third;
  const LoadedDll dll;
  EXPECT_EQ(dll.negotiate(1), 0);
  dll.driveIdle(1);
  dll.shutdownService(1);
  EXPECT_EQ(first.initialize(dll.initializeService, "sam3Flash"), -1);
  EXPECT_EQ(dll.open(first), 1);
  EXPECT_EQ(dll.open(second), 2);

  const std::string request = Packet{.flags = 0x1, .body = "get_flash_type "}.bytes();
  first.send(request.substr(0, 50));
  EXPECT_EQ(ask(second, kAskRank), kRank);
  second.send("not a packet");
  first.send(request.substr(50));
  EXPECT_EQ(first.packets().at(0).text(), "ftype:0x2 ");
  EXPECT_EQ(ask(second, kAskRank), "0 packets");

  dll.shutdownService(2);
  EXPECT_EQ(dll.open(third), 3);
  dll.shutdownService(3);
  dll.shutdownService(1);
  first.send(request);
  EXPECT_EQ(first.received, "");
  EXPECT_EQ(dll.open(third), 1);
}

TEST(Dll, ANullNameOrAddressIsRefusedAndANullFunctionIsNotCalled) {
  DirectHost host;
  const LoadedDll dll;
  constexpr int kPointers = 11;
  for (int missing = 0; missing <= kPointers; ++missing) {
    const auto arg = [missing](int index, auto* pointer) { return index == missing ? nullptr : pointer; };
    const int id = dll.initializeService(
        arg(0, "sam3Flash_so"), arg(1, &host.writeOffset), arg(2, &host.writeLength),
        arg(3, &host.writeCapacity), arg(4, &host.writeData), nullptr, 0, arg(5, &host.peerOffset),
        arg(6, &host.peerLength), arg(7, &host.peerCapacity), arg(8, &host.peerData),
        arg(9, &host.peerNotify), arg(10, &host.peerNotifyArg), nullptr, 0, /*libraryPath=*/nullptr);
    ASSERT_EQ(id, missing < kPointers ? -1 : 1) << missing;
  }
  host.queue(Packet{.flags = 0x1, .body = kAskRank});
  dll.driveIdle(1);
  host.read();
  EXPECT_EQ(host.packets().at(0).text(), kRank);
}

TEST(Dll, AHostThatSendsEachRequestFromInsideNotifyDoesNotExhaustTheStack) {
  constexpr size_t kRequests = 20000;
  DirectHost host;
  const LoadedDll dll;
  dll.open(host);
  const std::string request = Packet{.flags = 0x1, .body = kAskRank}.bytes();
  size_t sent = 0;
  host.onNotify = [&] {
    host.read();
    if (sent++ < kRequests) host.send(request);
  };
  host.onNotify();
  EXPECT_EQ(host.packets().size(), kRequests);
}

// Runs `work` once, for what is set up on first use, and then `count` times.
void expectNothingGrows(int count, const std::function<void()>& work) {
  work();
  const size_t bytes = heapBytesInUse();
  const int handles = openHandles();
  for (int i = 0; i < count && !testing::Test::HasFailure(); ++i) work();
  EXPECT_EQ(heapBytesInUse(), bytes);
  EXPECT_EQ(openHandles(), handles);
}

TEST(Dll, AMillionRequestsLeaveItsMemoryAndHandlesWhereTheyWere) {
  const std::string requests[] = {
      kAskRank,
      "detect base:{ 0x80000 } option:\"fast\" ",
      "verify buffer:{ count:0x2 data:(0x2 )[ 0x1 0xff ] } einfo_set:0x1 ",
      "no_such_operation ",
  };
  std::string packets;
  for (const std::string& request : requests) packets += Packet{.flags = 0x1, .body = request}.bytes();
  DirectHost host;
  const LoadedDll dll;
  dll.open(host);
  host.notifyCalls = 0;
  expectNothingGrows(1000000 / std::size(requests), [&] {
    host.send(packets);
    host.received.clear();
  });
  EXPECT_GT(host.notifyCalls, 1000000);
}

TEST(Dll, FiveThousandConnectionsLeaveItsMemoryAndHandlesWhereTheyWere) {
  const LoadedDll dll;
  expectNothingGrows(5000, [&] {
    DirectHost host;
    const int id = dll.open(host);
    EXPECT_EQ(ask(host, kAskRank), kRank);

    // It ends with a stray reply, a packet for nobody, half a packet and a held request in its queues.
    host.onNotify = [&] {
      host.queue(Packet{.replyTo = 9, .type = -1});
      host.queue(Packet{.dstRN = 7});
      host.queue(Packet{.flags = 0x5, .body = kAskRank});
      host.send(Packet{}.bytes().substr(0, 20));
      dll.shutdownService(id);
    };
    host.send(Packet{.flags = 0x1, .body = kAskRank});
  });
}

TEST(Dll, SurvivesDamagedStreams) {
  const std::string stream =
      negotiationPacket({"get_bi", "get_ti"}).bytes() + Packet{.type = 12, .id = 2, .flags = 0x1}.bytes() +
      Packet{.flags = 0x41, .body = "detect base:{ 0x000080000  } bi:0x000000001 option:\"a\\\"b\" "}
          .bytes() +
      Packet{.id = 17,
             .flags = 0x1,
             .body = "verify buffer:{ count:0x2 data:(0x2 )[ 0x1 0xff  ]  } einfo_set:0x1 "}
          .bytes();
  const std::string_view kTelling("\0\xff\x7f\x01\x0c\x0e\"\\{}[]():- ", 16);
  std::mt19937 random(1);
  const LoadedDll dll;
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = stream;
    for (int faults = 1 + round % 8; faults > 0; --faults) {
      damaged[random() % damaged.size()] = kTelling[random() % kTelling.size()];
    }
    DirectHost host;
    const int id = dll.open(host);
    ASSERT_EQ(id, 1);
    ASSERT_EQ(ask(host, kAskRank), kRank);
    host.send(damaged);
    dll.shutdownService(id);
  }
}

}  // namespace
