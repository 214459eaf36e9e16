#include "system/platform/select_set.h"

#include <gmock/gmock.h>
#include <winsock2.h>

#include <vector>

#include "core/os.h"

namespace {

constexpr timeval kNoWait{0, 0};
constexpr timeval kLongWait{30, 0};
constexpr uint32_t kAllFlags = kSelectRead | kSelectWrite | kSelectError;

class SelectSet : public testing::Test {
 protected:
  SelectSet() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
  }
  ~SelectSet() override {
    for (const SOCKET each : sockets) closesocket(each);
    WSACleanup();
  }

  // Each is connected to itself.
  void openSockets(int count) {
    while (std::ssize(sockets) < count) {
      const SOCKET opened = sockets.emplace_back(socket(AF_INET, SOCK_DGRAM, 0));
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      auto* generic = reinterpret_cast<sockaddr*>(&address);
      int size = sizeof address;
      ASSERT_TRUE(bind(opened, generic, size) == 0 && getsockname(opened, generic, &size) == 0 &&
                  connect(opened, generic, size) == 0);
    }
  }

  static void makeReadable(SOCKET socket) {
    ASSERT_EQ(send(socket, "x", 1, 0), 1);
    fd_set one{1, {socket}};
    timeval timeout = kLongWait;
    ASSERT_EQ(select(0, &one, nullptr, nullptr, &timeout), 1);
  }

  std::vector<uintptr_t> sockets;
  gen_fdset set;
};

}  // namespace

TEST_F(SelectSet, FindsTheReadyOnesAmongMoreThanWinsocksLimit) {
  openSockets(200);
  for (size_t i = 0; i < sockets.size(); ++i) {
    if (i % 2 == 1) makeReadable(sockets[i]);
    gen_fdset_add(sockets[i], &set, i % 5 == 0 ? kAllFlags : kSelectRead);
  }
  ASSERT_GT(gen_fdset_select(&set, nullptr), 0);
  for (size_t i = 0; i < sockets.size(); ++i) {
    const uint32_t expected = (i % 2 == 1 ? kSelectRead : 0u) | (i % 5 == 0 ? kSelectWrite : 0u);
    EXPECT_EQ(gen_fdset_is_ready(sockets[i], &set, kAllFlags), expected) << i;
    EXPECT_EQ(gen_fdset_is_ready(sockets[i], &set, kSelectRead), expected & kSelectRead) << i;
  }
}

TEST_F(SelectSet, ForgetsTheLastWaitWhenClearedOrOnFailure) {
  openSockets(2);
  gen_fdset_add(sockets[0], &set, kSelectWrite);
  ASSERT_EQ(gen_fdset_select(&set, &kLongWait), 1);
  gen_fdset_clear(&set);
  EXPECT_EQ(gen_fdset_is_ready(sockets[0], &set, kAllFlags), 0u);

  gen_fdset_add(sockets[1], &set, kSelectRead);
  EXPECT_EQ(gen_fdset_select(&set, &kNoWait), 0);

  gen_fdset_add(sockets[0], &set, kSelectWrite);
  ASSERT_EQ(gen_fdset_select(&set, &kLongWait), 1);
  closesocket(sockets[0]);
  EXPECT_EQ(gen_fdset_select(&set, &kNoWait), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(gen_fdset_is_ready(sockets[0], &set, kAllFlags), 0u);
}

TEST_F(SelectSet, SleepsWhenEmpty) {
  const timeval timeout{1, 100000};
  const uint32_t start = os_tick_count();
  EXPECT_EQ(gen_fdset_select(&set, &timeout), 0);
  EXPECT_GE(os_tick_count() - start, 1050u);
}

TEST_F(SelectSet, AWaitForInputWatchesTheFirst64ValidSockets) {
  openSockets(70);
  std::vector<uintptr_t> listed = sockets;
  listed.insert(listed.begin(), INVALID_SOCKET);
  EXPECT_EQ(gen_select_read(20, 1, listed.data()), 20u);

  makeReadable(sockets[64]);
  EXPECT_EQ(gen_select_read(300, 71, listed.data()), 300u);

  makeReadable(sockets[63]);
  EXPECT_THAT(gen_select_read(30000, 71, listed.data()),
              testing::AllOf(testing::Ge(1u), testing::Lt(30000u)));
}
