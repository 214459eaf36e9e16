#include "libcxxutil/events/socket_window.h"

#include <winsock2.h>
// After winsock2.h, which brings the types that it needs.
#include <dde.h>

#include "system/platform/select_set.h"

namespace {

constexpr char kWindowClass[] = "QEL_Dummy_WSAAsyncSelect";

long networkEvents(uint32_t wanted) {
  return (wanted & kSelectRead ? FD_READ | FD_ACCEPT : 0) | (wanted & kSelectWrite ? FD_WRITE : 0) |
         (wanted & kSelectError ? FD_OOB : 0);
}

void dispatchQueued(void* window, UINT type) {
  MSG message;
  while (PeekMessageA(&message, static_cast<HWND>(window), type, type, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

void* createSocketWindow() {
  // The system's own procedure: the window may outlive this library's code.
  const WNDPROC socketWindowProc = DefWindowProcA;
  constexpr int kSize = 10;

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = socketWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, kWindowClass, "MainWClass", 0, 0, 0, kSize, kSize, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

void destroySocketWindow(void* window) {
  DestroyWindow(static_cast<HWND>(window));
  UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
}

void wakeWindowOnActivity(SocketHandle socket, void* window, uint32_t wanted) {
  WSAAsyncSelect(socket, static_cast<HWND>(window), WM_USER, networkEvents(wanted) | FD_CLOSE);
}

void reportActivityToWindow(SocketHandle socket, void* window, uint32_t wanted) {
  WSAAsyncSelect(socket, static_cast<HWND>(window), WM_APP, networkEvents(wanted));
}

void restoreBlockingMode(SocketHandle socket, void* window) {
  WSAAsyncSelect(socket, static_cast<HWND>(window), WM_USER, 0);
  u_long nonBlocking = 0;
  ioctlsocket(socket, FIONBIO, &nonBlocking);
}

int drainSocketMessages(void* window) {
  MSG message;
  while (PeekMessageA(&message, static_cast<HWND>(window), WM_USER, WM_USER, PM_REMOVE)) {
  }
  return 0;
}

void dispatchDdeMessages(void* window) { dispatchQueued(window, WM_DDE_INITIATE); }

void dispatchTimerMessages(void* window) { dispatchQueued(window, WM_TIMER); }
