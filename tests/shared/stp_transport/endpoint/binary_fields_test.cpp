#include "stp_transport/endpoint/binary_fields.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "stp_transport/endpoint/array_record.h"
#include "stp_transport/endpoint/field_calls.h"
#include "stp_transport/endpoint/message_table.h"
#include "support/allocation_tracker.h"
#include "support/direct_host.h"
#include "support/event_log_host.h"
#include "support/transport_pair.h"
#include "support/wire_bytes.h"
#include "system/files/full_path.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kTags[] = {"count", "data", "flag", "list", "name", "size"};
constexpr auto kReceived = messageTable({{"Event", "", STPMessageDescriptor::kOneWay}});
constexpr auto kSent = messageTable({{"Ask", ""}, {"Tell", "", STPMessageDescriptor::kOneWay}});

struct Item {
  char* name = nullptr;
  int32_t size = -1;

  static void visit(auto& self, auto&& visitor) {
    visitor("name", self.name);
    visitor("size", self.size);
  }

  void free() { freeField(name); }
  void print(STPLog& log) const { visit(*this, RecordLogger(log)); }
  void encode(BinaryFieldWriter& writer) const { visit(*this, writer); }
  void decode(BinaryFieldReader& reader) { visit(*this, reader); }
};

struct BinaryEndpoint : STPSpecClass {
  BinaryEndpoint()
      : STPSpecClass(
            {.groupName = "Binary", .tagNames = kTags, .receiveTable = kReceived, .sendTable = kSent}) {}

  int32_t defaultLocalRN() const override { return 2; }
  int32_t defaultRemoteRN() const override { return 1; }

  void handleBinaryMessage(STPMessage& message, STPMessage* /*reply*/, int32_t id) override {
    IncomingCall<BinaryEncoding>(*this, id, message, nullptr)
        .serve(&BinaryEndpoint::onEvent, "flag", "list", "size", "name");
  }

  void onEvent(bool /*flag*/, ArrayRecord<char*> list, uint64_t /*size*/, const char* /*name*/) {
    listSizes.push_back(list.count);
  }

  std::vector<int32_t> listSizes;
};

// The peer has one more tag, so its ids of "flag", "list", "name" and "size" are 3 to 6 and ours 2 to 5.
struct BinaryFields : testing::Test {
  BinaryFields() {
    peer.attach(*transport);
    endpoint->setTransport(transport.get(), 0, 0, 0);
    peer.send(Packet{.type = STP_TYPE_CONTROL,
                     .id = CTL_MID_NEGOTIATE,
                     .body = "name:peer tags:(7)[ count data extra flag list name size ] "
                             "msgs:(2)[ { id:10 name:Ask flags:1 } { id:11 name:Tell flags:2 } ] "});
    events.clear();
  }

  void post(bool waiting, const auto&... fields) {
    const STPRequest request{MessageOf<kSent>("Tell").index, STP_FLAG_ONE_WAY, nullptr, nullptr};
    postToPeer<BinaryEncoding>(*endpoint, request, waiting, fields...);
  }

  void call(const std::string& reply, const auto&... fields) {
    peer.onNotify = [&] { peer.answerRequests([&](const Packet&) { return reply; }); };
    const STPRequest request{MessageOf<kSent>("Ask").index, STP_FLAG_WANTS_REPLY, nullptr, nullptr};
    callPeer<BinaryEncoding>(*endpoint, request, fields...);
  }

  void sendEvent(const std::string& body) {
    peer.send(Packet{.type = STP_TYPE_BINARY, .id = 0, .body = body});
  }

  std::vector<std::string> lines() const { return events.messages("STP__Binary [2,1]"); }

  EventLogHost events;
  DirectHost peer;
  const RefPtr<STPTransport> transport = newTransport();
  const RefPtr<BinaryEndpoint> endpoint = RefPtr<BinaryEndpoint>::adopt(new BinaryEndpoint);
};

}  // namespace

TEST_F(BinaryFields, AreWrittenUnderTheSendersIds) {
  char text[] = "abc";
  char* texts[] = {text, nullptr};
  uint32_t numbers[] = {7, 8};
  Item item{text, 9};
  post(true, in("flag", true), in("size", uint64_t{0x100000002}), in("list", ArrayRecord<char*>{2, texts}),
       in("list", ArrayRecord<uint32_t>{2, numbers}), in("list", ArrayRecord<Item>{1, &item}));

  const std::vector<Packet> packets = peer.packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].type, 15);
  EXPECT_EQ(packets[0].id, 11);
  EXPECT_EQ(packets[0].body,
            words({0x221, 1, 0x528, 1, 2}) +
                words({0x340, 36, 0x24, 2, 0x24, 2, 0x110, 4, 0x636261, 0x110, 0}) +
                words({0x340, 28, 0x24, 2, 0x150, 12, 2, 7, 8}) +
                words({0x340, 44, 0x24, 1, 0x24, 1, 0x140, 20, 0x410, 4, 0x636261, 0x524, 9, 0}));
  EXPECT_THAT(
      lines(),
      ElementsAre(R"(SEND: Tell: flag:0x1, size:0x100000002, list:{count:0x2 data:"abc", "", }, )"
                  R"(list:{count:0x2 data:0x7, 0x8, }, list:{count:0x1 data:{name:"abc" size:0x9}, })"));
}

#ifdef _WIN32
TEST_F(BinaryFields, AFileNameIsLoggedAsGivenAndSentInFull) {
  post(false, in("name", FileNameField{"a/../b"}));
  EXPECT_THAT(peer.received, IsEmpty());
  peer.read();
  const std::vector<Packet> packets = peer.packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_STREQ(packets[0].body.c_str() + 8, GenPtr<char>(gen_expand_path("b")).get());
  EXPECT_THAT(lines(), ElementsAre("SEND: Tell: name:\"a/../b\""));
}
#endif

TEST_F(BinaryFields, AreReadUnderThePeersIdsAndReleased) {
  const AllocationTracker tracker;
  sendEvent(words({0x510, 4, 0x636261, 0x321, 5, 0x440, 36, 0x24, 2, 0x24, 2, 0x110, 0, 0x110, 4, 0x666564}));
  EXPECT_THAT(
      lines(),
      ElementsAre(R"(RECV: Event: flag:0x1, list:{count:0x2 data:"", "def", }, size:0x0, name:"abc")"));
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST_F(BinaryFields, AReplyFillsTheOutputs) {
  ArrayRecord<Item> items;
  ArrayRecord<uint32_t> numbers;
  int32_t size = 99;
  call(words({0x440, 44, 0x24, 1, 0x24, 1, 0x140, 20, 0x510, 4, 0x636261, 0x624, 9}) +
           words({0x440, 28, 0x24, 2, 0x150, 12, 2, 7, 8}),
       in("flag", false), out("list", &items), out("list", &numbers), out("size", &size));
  EXPECT_THAT(lines(), ElementsAre("SEND: Ask: flag:0x0",
                                   R"(RECV: Ask: list:{count:0x1 data:{name:"abc" size:0x9}, }, )"
                                   "list:{count:0x2 data:0x7, 0x8, }, size:0x0"));
  EXPECT_THAT(numbers.elements(), ElementsAre(7, 8));
  items.free();
  numbers.free();
}

TEST_F(BinaryFields, AListHoldsOnlyTheElementsThatAreClaimedAndThere) {
  const AllocationTracker tracker;
  for (const int32_t claimed : {INT32_MAX, 1, 0, -1}) {
    sendEvent(words({0x440, 32, 0x24, 5, 0x24, claimed, 0x110, 0, 0x110, 0}));
  }
  EXPECT_THAT(endpoint->listSizes, ElementsAre(2, 1, 0, 0));
  EXPECT_LT(tracker.largestRequest(), 1000u);
}

// A field that nobody reads stands before each element; searching from the first each time would take hours.
TEST_F(BinaryFields, ALongListIsReadInLinearTime) {
  constexpr int32_t kCount = 500000;
  std::string elements;
  for (int32_t i = 0; i < kCount; ++i) elements += words({0x224, 0, 0x110, 0});
  sendEvent(words({0x440, 16 + 16 * kCount, 0x24, kCount, 0x24, kCount}) + elements);
  EXPECT_THAT(endpoint->listSizes, ElementsAre(kCount));
}
