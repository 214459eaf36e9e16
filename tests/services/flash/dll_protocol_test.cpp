// What the DLL says, byte for byte.
#include <gmock/gmock.h>

#include "loaded_dll.h"
#include "support/event_log_host.h"
#include "support/wire_bytes.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

struct Operation {
  std::string name;
  std::string schema;
  std::string inputs;  // but einfo_set
  std::string answer;  // '@' stands for the einfo field
  std::string unimplemented = {};
};

const std::string kBank = "bi:0x000000001 ";
const std::string kBlock = kBank + "block:0x3 ";
const std::string kBytes = "{ count:0x2 data:(0x2 )[ 0x1 0xff  ]  } ";
const std::string kNoBytes = "{ count:0x0 data:(0x0 )[  ]  } ";
const std::string kAddress = "{ 0x000080000  } ";

// In the order of their ids.
const Operation kOperations[] = {
    {"asynchronous_erase", "bi:%lnum% | async:%num% ", kBank, "async:0x0 "},
    {"blank_map",
     "bi:%lnum% block:%num% page_bytes:%num% | map:{count:%num% data:*(count)[%num%] } map_bytes:%num% "
     "einfo_set:%num% einfo:{id:%num% str:%str% } ",
     kBlock + "page_bytes:0x100 map_bytes:0x8 ", "map:" + kNoBytes + "@", "blank_map"},
    {"block_crc", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } crc:%lnum% ", kBlock,
     "@crc:0x000000000 ", "block crc"},
    {"block_erase_done", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } done:%num% ",
     kBlock, "@done:0x0 ", "block erase done"},
    {"block_erased", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } erased:%num% ",
     kBlock, "@erased:0x0 ", "block_erased"},
    {"copy_to_flash",
     "bi:%lnum% block:%num% buf_start_addr:{} buf_end_addr:{} flash_start_addr:{} einfo_set:%num% | "
     "einfo:{id:%num% str:%str% } ",
     kBlock + "buf_start_addr:" + kAddress + "buf_end_addr:" + kAddress + "flash_start_addr:" + kAddress, "@",
     "copy to flash"},
    {"detect",
     "base:{} bi:%lnum% | detected:%num% algorithms_selected:%num% geometry_selected:%num% option:%str% ",
     "base:" + kAddress + kBank + "option:\"fast\" ",
     "detected:0x0 algorithms_selected:0x0 geometry_selected:0x0 "},
    {"driver_valid", "bi:%lnum% arch_info:{count:%num% data:*(count)[%num%] } | valid:%num% err_msg:%str% ",
     kBank + "arch_info:" + kBytes, "valid:0x0 err_msg:null "},
    {"driver_version", "bi:%lnum% | str:%str% size:%num% einfo_set:%num% einfo:{id:%num% str:%str% } ",
     kBank + "size:0x40 ", "str:null @", "version"},
    {"find_chip_in_db",
     "ti:%lnum% bank:%num% | device_detected:%num% algorithms_in:%num% geometry_in:%num% "
     "algorithms_selected:%num% geometry_selected:%num% userdir:%str% sitedir:%str% sitedefaultdir:%str% ",
     "ti:0x000000001 bank:0x0 algorithms_in:0x1 geometry_in:0x1 userdir:\"u\" sitedir:null "
     "sitedefaultdir:\"\" ",
     "device_detected:0x0 algorithms_selected:0x0 geometry_selected:0x0 "},
    {"get_agent_size", "bi:%lnum% | size:%num% ", kBank, "size:0x0 "},
    {"get_detect_rank", "| rank:%num% ", "", "rank:0x3e7 "},
    {"get_flash_type", "bi:%lnum% | ftype:%num% ", kBank, "ftype:0x2 "},
    {"program_direct",
     "bi:%lnum% block:%num% buffer:{count:%num% data:*(count)[%num%] } start_addr:{} einfo_set:%num% | "
     "einfo:{id:%num% str:%str% } ",
     kBlock + "buffer:" + kBytes + "start_addr:" + kAddress, "@", "program direct"},
    {"read_array",
     "bi:%lnum% address:{} size:%num% | data:{count:%num% data:*(count)[%num%] } einfo_set:%num% "
     "einfo:{id:%num% str:%str% } ",
     kBank + "address:" + kAddress + "size:0x10 ", "data:" + kNoBytes + "@", "read array"},
    {"reset", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } ", kBlock, "@", "reset"},
    {"start_block_erase", "bi:%lnum% block:%num% einfo_set:%num% | einfo:{id:%num% str:%str% } ", kBlock, "@",
     "start block erase"},
    {"verify",
     "bi:%lnum% block:%num% buffer:{count:%num% data:*(count)[%num%] } einfo_set:%num% | "
     "einfo:{id:%num% str:%str% } good:%num% ",
     kBlock + "buffer:" + kBytes, "@good:0x0 ", "verify"},
};

std::string expectedAnswer(const Operation& operation, bool einfoSet) {
  const std::string einfo =
      einfoSet ? "einfo:{ id:0x5 str:\"Unimplemented driver function " + operation.unimplemented + "\"  } "
               : "einfo:{ id:0x0 str:null  } ";
  std::string answer = operation.answer;
  if (const size_t place = answer.find('@'); place != answer.npos) answer.replace(place, 1, einfo);
  return answer;
}

class DllProtocol : public testing::Test {
 protected:
  DirectHost host;
  const LoadedDll dll;
};

TEST_F(DllProtocol, TheFirstExchange) {
  const int id = host.initialize(dll.initializeService, "sam3Flash_so");
  EXPECT_EQ(*host.peerCapacity, 0x8000);
  host.send(negotiationPacket());
  EXPECT_EQ(dll.negotiate(id), 1);

  std::string body = "name:server vstamp:\"1\" flags:0x0 tags:(0x0 )[  ] msgs:(0x12 )[ ";
  for (const Operation& operation : kOperations) {
    body += (std::ostringstream() << "{ id:0x" << std::hex << &operation - kOperations).str();
    body += " name:" + operation.name + " flags:0x1  } ";
  }
  EXPECT_EQ(std::exchange(host.received, ""), (Packet{2, 1, 2, 0, 12, 1, 0x2, 1, 1, body + " ] "}.bytes()));

  host.send(words({44, 20, 1, 2, 3, 0, 14, 11, 0x41, 0x00020007, 1}) + "get_detect_rank \0\0\0\0"s);
  EXPECT_EQ(host.received, words({44, 16, 2, 1, 3, 3, -1, -1, 0, 0x00020007, 1}) + "rank:0x3e7 \0\0\0\0\0"s);
}

TEST_F(DllProtocol, TheInterfaceHoldsEverySchema) {
  dll.open(host);
  const Packet request{.tag = 9, .type = 12, .id = 2, .flags = 0x1};
  host.send(request);

  std::string body = "msgs:(0x12 )[ ";
  for (const Operation& operation : kOperations) {
    body += "{ name:" + operation.name + " fmt:\"" + operation.schema + "\"  } ";
  }
  EXPECT_EQ(host.received, (Packet{2, 1, 3, 9, -1, -1, 0, 0, 0, body + " ] "}.bytes()));
}

TEST_F(DllProtocol, EveryOperationHasItsAnswerHoweverItIsCalled) {
  const int id = dll.open(host);
  int32_t tag = 2;
  for (const Operation& operation : kOperations) {
    for (int variant = 0; variant < 8; ++variant) {
      const bool einfoSet = variant & 1, byName = variant & 2, driven = variant & 4;
      ++tag;
      const Packet request{
          .tag = tag + 1000,
          .id = byName ? -1 : static_cast<int32_t>(&operation - kOperations),
          .flags = 0x41,
          .callContext = tag,
          .depth = 1,
          .body = operation.name + " " + operation.inputs + (einfoSet ? "einfo_set:0x1 " : "einfo_set:0x0 ")};
      host.queue(request);
      driven ? dll.driveIdle(id) : host.peerNotify(host.peerNotifyArg);

      Packet expected = request.reply(expectedAnswer(operation, einfoSet));
      expected.tag = tag;
      EXPECT_EQ(std::exchange(host.received, ""), expected.bytes()) << operation.name << ", " << variant;
    }
  }
  EXPECT_EQ(host.driveCalls, 0);
}

TEST_F(DllProtocol, ARequestLeavesItsTraceInTheHostsEventLog) {
  dll.open(host);
  const EventLogHost log(dll.registerEventLog);
  ask(host, "verify " + kBlock + "buffer:" + kBytes + "einfo_set:0x5 ");

  const char* channel = "STP__FlashDriver [2,1]";
  EXPECT_THAT(
      log.records(),
      ElementsAre(
          LogRecord{20, "", "", 0}, LogRecord{18, "Stack", "FlashDriver[2,1]::msg_verify", 1},
          LogRecord{4, channel,
                    "RECV: verify: bi:0x1, block:0x3, buffer:{count:0x2 data:0x1, 0xff, }, einfo_set:0x1"},
          LogRecord{4, channel,
                    "REPLY: verify: einfo:{id:0x5 str:\"Unimplemented driver function verify\"}, good:0x0"},
          LogRecord{19, "Stack", "", 1}, LogRecord{21, "", "", 0}));
}

TEST_F(DllProtocol, AHeaderOfThirtyTwoBytesHasNoFlagsAndSoGetsNoReply) {
  dll.open(host);
  host.send(words({32, 20, 1, 2, 3, 0, 14, -1}) + "get_detect_rank \0\0\0\0"s);
  EXPECT_EQ(host.received, "");

  // Nothing was sent meanwhile: the reply has the tag that follows the negotiation's.
  host.send(words({44, 20, 1, 2, 4, 0, 14, -1, 1, 0, 0}) + "get_detect_rank \0\0\0\0"s);
  EXPECT_EQ(host.received, words({44, 16, 2, 1, 3, 4, -1, -1, 0, 0, 0}) + "rank:0x3e7 \0\0\0\0\0"s);
}

TEST_F(DllProtocol, AfterAnImpossibleHeaderNothingIsReadOrSent) {
  const int id = dll.open(host);
  const std::string request = Packet{.flags = 0x1, .body = "get_detect_rank "}.bytes();
  host.send(request + words({28, 0}) + request);
  EXPECT_EQ(host.packets().size(), 1u);

  host.notifyCalls = 0;
  host.send(request);
  dll.driveIdle(id);
  EXPECT_EQ(host.writeLength, std::ssize(request));
  EXPECT_EQ(host.notifyCalls, 0);
  EXPECT_EQ(host.driveCalls, 0);
  EXPECT_EQ(*host.peerLength, 0);
  EXPECT_EQ(dll.negotiate(id), 0);
}

}  // namespace
