// The event loop with real sockets, handles, windows and completion routines.
#include <gmock/gmock.h>
#include <winsock2.h>

#include <deque>
#include <thread>

#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/socket_window.h"
#include "libcxxutil/events/ut_time.h"
#include "shared/libcxxutil/events/scripted_listeners.h"
#include "support/patience.h"
#include "support/scoped_switch.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The two ends of a connection on the loopback interface.
struct Connection : Pinned {
  Connection() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* const name = reinterpret_cast<sockaddr*>(&address);
    int size = sizeof address;

    const SOCKET server = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(bind(server, name, size) | listen(server, 1) | getsockname(server, name, &size), 0);
    theirs = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(theirs, name, size), 0);
    ours = accept(server, nullptr, nullptr);
    closesocket(server);
  }
  ~Connection() {
    closesocket(ours);
    closesocket(theirs);
    WSACleanup();
  }

  void sendByte() const { send(theirs, "x", 1, 0); }
  int receiveByte() const {
    char byte;
    return recv(ours, &byte, 1, 0);
  }

  SOCKET ours;
  SOCKET theirs;
};

struct ScriptedEvent : ObjectListener, Scripted {
  ScriptedEvent(Journal& journal, std::string name)
      : ObjectListener(CreateEventA(nullptr, FALSE, FALSE, nullptr)), Scripted(journal, std::move(name)) {}
  ~ScriptedEvent() override { CloseHandle(_handle); }

  bool isActive() const override { return active; }
  void* getHandle() const override { return _handle; }
  void onSignalled() override { called(); }

  bool active = true;
};

HWND findHiddenWindow() {
  HWND found = nullptr;
  const WNDENUMPROC check = [](HWND window, LPARAM result) -> BOOL {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string_view(name) == "QEL_Dummy_WSAAsyncSelect") *reinterpret_cast<HWND*>(result) = window;
    return TRUE;
  };
  EnumThreadWindows(GetCurrentThreadId(), check, reinterpret_cast<LPARAM>(&found));
  return found;
}

class Waiting : public testing::Test {
 protected:
  ~Waiting() override { DestroyWindow(ownWindow); }

  Journal pass(int32_t timeoutMs) {
    notifier.notifySocketActivity(timeoutMs, /*dispatch=*/true, /*duringWait=*/false);
    return drain(journal);
  }

  Journal passUntilCalled() {
    while (journal.empty()) notifier.notifySocketActivity(kForEverMs, true, false);
    return drain(journal);
  }

  // Has the next alertable wait report a completion.
  void queueCompletion(uintptr_t key) {
    static IdleNotifier* target;
    target = &notifier;
    QueueUserAPC([](ULONG_PTR arrived) { target->completionArrived(arrived, 1); }, GetCurrentThread(), key);
  }

  Journal journal;
  IdleNotifier notifier;
  HWND ownWindow = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
};

class WaitingOnASocket : public Waiting {
 protected:
  WaitingOnASocket() {
    listener.socket = connection.ours;
    notifier.addSocketListener(&listener);
  }

  Connection connection;
  ScriptedSocket listener{journal, "socket"};
};

}  // namespace

TEST_F(Waiting, TheHiddenWindowLivesFromTheFirstWaitToTheNotifiersEnd) {
  {
    IdleNotifier local;
    local.notifySocketActivity(0, /*dispatch=*/false, false);
    EXPECT_EQ(findHiddenWindow(), nullptr);
    local.notifySocketActivity(0, /*dispatch=*/true, false);
    char title[32] = "";
    GetWindowTextA(findHiddenWindow(), title, sizeof title);
    EXPECT_STREQ(title, "MainWClass");
  }
  EXPECT_EQ(findHiddenWindow(), nullptr);
  WNDCLASSA windowClass;
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "QEL_Dummy_WSAAsyncSelect", &windowClass));
}

TEST_F(WaitingOnASocket, DataAndTheEndOfTheConnectionWakeTheWait) {
  EXPECT_THAT(pass(0), IsEmpty());
  std::jthread peer([&] {
    Sleep(50);
    connection.sendByte();
  });
  EXPECT_THAT(passUntilCalled(), ElementsAre("socket.read"));
  EXPECT_THAT(pass(kForEverMs), ElementsAre("socket.read")) << "the byte is still unread";
  EXPECT_EQ(connection.receiveByte(), 1);

  shutdown(connection.theirs, SD_SEND);
  EXPECT_THAT(passUntilCalled(), ElementsAre("socket.read"));
  EXPECT_EQ(connection.receiveByte(), 0);
}

TEST_F(WaitingOnASocket, AQuietOneLetsTheLoopSleep) {
  connection.sendByte();
  passUntilCalled();
  connection.receiveByte();

  const int32_t began = ut_get_tick_count();
  for (int passes = 0; passes < 4; ++passes) EXPECT_THAT(pass(50), IsEmpty());
  EXPECT_GE(ticksBetween(began, ut_get_tick_count()), 80);
}

TEST_F(WaitingOnASocket, OnlyTheWantedKindsAreReported) {
  listener.read = false;
  listener.write = true;
  connection.sendByte();
  EXPECT_THAT(passUntilCalled(), ElementsAre("socket.write"));

  listener.write = false;
  listener.except = true;
  send(connection.theirs, "!", 1, MSG_OOB);
  EXPECT_THAT(passUntilCalled(), ElementsAre("socket.except"));
}

TEST_F(WaitingOnASocket, BlockingModeComesBackOnRequest) {
  const DWORD timeoutMs = 20;
  setsockopt(connection.ours, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
             sizeof timeoutMs);
  for (const int expected : {WSAEWOULDBLOCK, WSAETIMEDOUT}) {
    pass(0);
    const int received = connection.receiveByte();
    EXPECT_EQ(WSAGetLastError(), expected);
    EXPECT_EQ(received, -1);
    listener.blocking = true;
  }
}

TEST_F(WaitingOnASocket, ACallersWindowTakesThePlaceOfTheHiddenOne) {
  notifier.selectOntoWindow(ownWindow);
  connection.sendByte();
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, ownWindow, WM_APP, WM_APP));
  EXPECT_EQ(message.wParam, connection.ours);

  static void* drained;
  notifier.setMessageDrain([](void* window) { return drainSocketMessages(drained = window); });
  EXPECT_THAT(pass(kForEverMs), ElementsAre("socket.read"));
  EXPECT_EQ(drained, ownWindow);
  EXPECT_FALSE(PeekMessageA(&message, ownWindow, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(findHiddenWindow(), nullptr);
}

TEST_F(Waiting, AnyNumberOfSocketsIsServed) {
  std::deque<Connection> connections(70);
  std::deque<ScriptedSocket> listeners;
  for (const Connection& connection : connections) {
    listeners.emplace_back(journal, std::to_string(listeners.size())).socket = connection.ours;
    notifier.addSocketListener(&listeners.back());
  }
  connections.back().sendByte();
  EXPECT_THAT(passUntilCalled(), ElementsAre("69.read"));
}

TEST_F(Waiting, ASignalReachesItsActiveListenerInTheSamePass) {
  ScriptedEvent resting(journal, "resting"), first(journal, "first"), last(journal, "last");
  for (ObjectListener* listener : {&resting, &first, &last}) notifier.addObjectListener(listener);
  resting.active = false;
  SetEvent(resting.getHandle());
  SetEvent(last.getHandle());
  EXPECT_THAT(pass(kForEverMs), ElementsAre("last"));

  const ScopedSwitch off("FixNotifySocketActivityObjectSignal", false);
  SetEvent(last.getHandle());
  EXPECT_THAT(pass(kForEverMs), IsEmpty());
  SetEvent(first.getHandle());
  first.action = [&] { EXPECT_TRUE(notifier.removeObjectListener(&first)); };
  EXPECT_THAT(pass(kForEverMs), ElementsAre("first"));
  EXPECT_FALSE(notifier.removeObjectListener(&first));
}

TEST_F(Waiting, AFailedWaitIsReportedAndThePassGoesOn) {
  struct Unset : ObjectListener {
    bool isActive() const override { return true; }
    void* getHandle() const override { return _handle; }
    void onSignalled() override { ADD_FAILURE(); }
  } unset;
  ScriptedSocket polled(journal, "polled");
  notifier.addObjectListener(&unset);
  notifier.addSocketListener(&polled);

  testing::internal::CaptureStderr();
  EXPECT_THAT(pass(kForEverMs), ElementsAre("polled.read"));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Wait failed: "));
}

TEST_F(Waiting, OnlyRegisteredWindowsGetTheirTimerMessages) {
  static int ticks;
  const TIMERPROC tick = [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; };
  SetTimer(ownWindow, 1, 10, tick);
  notifier.addTimerWindow(ownWindow);
  while (ticks == 0) pass(kForEverMs);

  notifier.removeTimerWindow(ownWindow);
  ticks = 0;
  for (int passes = 0; passes < 3; ++passes) pass(30);
  EXPECT_EQ(ticks, 0);
}

TEST_F(Waiting, ACompletionRoutineEndsTheWaitOfAPass) {
  ScriptedCompletion listener(journal, "completed", 1);
  notifier.addCompletionListener(&listener);
  queueCompletion(1);
  EXPECT_THAT(passUntilCalled(), ElementsAre("completed"));
}

TEST_F(Waiting, AWaitForOneCompletionDispatchesEitherItOrTheOthers) {
  ScriptedCompletion other(journal, "other", 1), awaited(journal, "awaited", 2);
  notifier.addCompletionListener(&other);
  notifier.waitForCompletion(&awaited);
  notifier.waitForCompletionAndDispatch(nullptr);
  notifier.addCompletionListener(&awaited);

  other.action = [&] { queueCompletion(2); };
  queueCompletion(1);
  notifier.waitForCompletion(&awaited);
  EXPECT_FALSE(notifier.dispatchObjectActivity());
  EXPECT_THAT(drain(journal), ElementsAre("other"));

  queueCompletion(1);
  queueCompletion(2);
  notifier.waitForCompletionAndDispatch(&awaited);
  EXPECT_THAT(drain(journal), ElementsAre("awaited"));
}

TEST_F(Waiting, AWaitForACompletionEndsWhenItsListenerIsRemoved) {
  ScriptedCompletion other(journal, "other", 1), awaited(journal, "awaited", 2);
  notifier.addCompletionListener(&other);
  notifier.addCompletionListener(&awaited);
  other.action = [&] { notifier.removeCompletionListener(&awaited); };
  queueCompletion(1);
  notifier.waitForCompletion(&awaited);
  EXPECT_THAT(journal, ElementsAre("other"));
}
