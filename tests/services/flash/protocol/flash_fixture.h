// A driver that records its operations, connected to a host that the test plays.
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flash/protocol/flash_schema.h"
#include "flash/protocol/flashdriver_server_impl.h"
#include "services/flash/host_negotiation.h"
#include "support/direct_host.h"
#include "support/transport_pair.h"
#include "text/copy.h"

// A value in the tests' own short form.
inline std::string shown(std::integral auto number) {
  return (std::ostringstream() << std::hex
                               << uint64_t{static_cast<std::make_unsigned_t<decltype(+number)>>(number)})
      .str();
}
inline std::string shown(const char* text) { return text ? "'" + std::string(text) + "'" : "null"; }
inline std::string shown(gadr address) { return "@" + shown(address.high) + ":" + shown(address.low); }
inline std::string shown(const EInfoRecord& error) { return shown(error.id) + "/" + shown(error.str); }

template <typename T>
std::string shown(const ArrayRecord<T>& array) {
  std::string text = "[";
  for (int32_t i = 0; i < array.count; ++i) text += (i > 0 ? "," : "") + shown(array.data[i]);
  return text + "]";
}

// Gives a parameter a value that tells its position, so that two which were swapped show.
template <std::integral T>
void fill(T& number, uint8_t position) {
  number = position;
}
inline void fill(uint64_t& number, uint8_t position) { number = 0xA00000000 + position; }
inline void fill(char*& text, uint8_t position) { text = gen_strdup(std::to_string(position).c_str()); }
inline void fill(gadr& address, uint8_t position) { address = {position, 0xB}; }

inline void fill(EInfoRecord& error, uint8_t position) {
  error.id = position;
  error.str = gen_strdup("e");
}

template <typename T>
void fill(ArrayRecord<T>& array, uint8_t position) {
  array = {2, gen_alloc_array<T>(2)};
  array.data[0] = position;
  array.data[1] = static_cast<T>(-1);
}

class RecordingDriver : public FlashDriver_server_Impl {
 public:
  // One entry for each operation: its name and its inputs.
  std::vector<std::string> calls;

  // Runs inside each operation.
  std::function<void()> inside;

  void detect(gadr base, uint64_t bi, uint8_t* detected, uint8_t* algorithms_selected,
              uint8_t* geometry_selected, const char* option) override {
    run("detect", base, bi, detected, algorithms_selected, geometry_selected, option);
  }
  void get_detect_rank(int32_t* rank) override { run("get_detect_rank", rank); }
  void start_block_erase(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo) override {
    run("start_block_erase", bi, block, einfo_set, einfo);
  }
  void block_erase_done(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo,
                        uint8_t* done) override {
    run("block_erase_done", bi, block, einfo_set, einfo, done);
  }
  void copy_to_flash(uint64_t bi, int32_t block, gadr buf_start_addr, gadr buf_end_addr,
                     gadr flash_start_addr, bool einfo_set, EInfoRecord* einfo) override {
    run("copy_to_flash", bi, block, buf_start_addr, buf_end_addr, flash_start_addr, einfo_set, einfo);
  }
  void program_direct(uint64_t bi, int32_t block, const ByteArrayRecord* buffer, gadr start_addr,
                      bool einfo_set, EInfoRecord* einfo) override {
    run("program_direct", bi, block, buffer, start_addr, einfo_set, einfo);
  }
  void verify(uint64_t bi, int32_t block, const ByteArrayRecord* buffer, bool einfo_set, EInfoRecord* einfo,
              uint8_t* good) override {
    run("verify", bi, block, buffer, einfo_set, einfo, good);
  }
  void reset(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo) override {
    run("reset", bi, block, einfo_set, einfo);
  }
  void asynchronous_erase(uint64_t bi, uint8_t* async) override { run("asynchronous_erase", bi, async); }
  void driver_valid(uint64_t bi, const LongArrayRecord* arch_info, uint8_t* valid, char** err_msg) override {
    run("driver_valid", bi, arch_info, valid, err_msg);
  }
  void get_flash_type(uint64_t bi, int32_t* ftype) override { run("get_flash_type", bi, ftype); }
  void driver_version(uint64_t bi, char** str, int32_t size, bool einfo_set, EInfoRecord* einfo) override {
    run("driver_version", bi, str, size, einfo_set, einfo);
  }
  void find_chip_in_db(uint64_t ti, int32_t bank, uint8_t* device_detected, bool algorithms_in,
                       bool geometry_in, uint8_t* algorithms_selected, uint8_t* geometry_selected,
                       const char* userdir, const char* sitedir, const char* sitedefaultdir) override {
    run("find_chip_in_db", ti, bank, device_detected, algorithms_in, geometry_in, algorithms_selected,
        geometry_selected, userdir, sitedir, sitedefaultdir);
  }
  void get_agent_size(uint64_t bi, int32_t* size) override { run("get_agent_size", bi, size); }
  void block_crc(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo, uint64_t* crc) override {
    run("block_crc", bi, block, einfo_set, einfo, crc);
  }
  void read_array(uint64_t bi, gadr address, int32_t size, ByteArrayRecord* data, bool einfo_set,
                  EInfoRecord* einfo) override {
    run("read_array", bi, address, size, data, einfo_set, einfo);
  }
  void block_erased(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo,
                    uint8_t* erased) override {
    run("block_erased", bi, block, einfo_set, einfo, erased);
  }
  void blank_map(uint64_t bi, int32_t block, int32_t page_bytes, ByteArrayRecord* map, int32_t map_bytes,
                 bool einfo_set, EInfoRecord* einfo) override {
    run("blank_map", bi, block, page_bytes, map, map_bytes, einfo_set, einfo);
  }

 private:
  void run(std::string call, auto... parameters) {
    uint8_t position = 0;
    (take(call, parameters, ++position), ...);
    calls.push_back(call);
    if (inside) inside();
  }

  template <typename T>
  static void take(std::string& call, T parameter, uint8_t position) {
    if constexpr (!std::is_pointer_v<T> || std::is_same_v<T, const char*>) {
      call += " " + shown(parameter);
    } else if constexpr (std::is_const_v<std::remove_pointer_t<T>>) {
      call += " " + shown(*parameter);
    } else {
      EXPECT_EQ(shown(*parameter), shown(std::remove_pointer_t<T>{}))
          << "output " << +position << " of " << call;
      fill(*parameter, position);
    }
  }
};

class FlashFixture : public testing::Test {
 protected:
  static constexpr int32_t kFirstHostId = 100;
  static constexpr const char* kChannel = "STP__FlashDriver [2,1]";

  FlashFixture() {
    host.attach(*transport);
    host.onNotify = [this] { readAndAnswer(); };
    driver->attachToHost(transport.get(), 0, 0);
  }

  // The host lists all functions but `leftOut`.
  void negotiate(std::string_view leftOut = "") { host.send(hostNegotiation(leftOut, kFirstHostId)); }

  void readAndAnswer() {
    host.read();
    for (const Packet& packet : host.packets()) {
      received.push_back(packet);
      if (answer && packet.replyTo == 0) host.send(packet.reply(*answer));
    }
  }

  // Returns the body of the reply.
  std::string ask(const std::string& request, int32_t id = STP_NO_ID) {
    received.clear();
    host.send(Packet{.id = id, .flags = STP_FLAG_WANTS_REPLY, .body = request});
    readAndAnswer();
    return !received.empty() && received.back().type == STP_TYPE_REPLY ? received.back().text()
                                                                       : "<no reply>";
  }

  std::optional<std::string> answer;  // to every host function
  std::vector<Packet> received;
  DirectHost host;
  const RefPtr<STPTransport> transport = newTransport();
  const RefPtr<RecordingDriver> driver = RefPtr<RecordingDriver>::adopt(new RecordingDriver);
};
