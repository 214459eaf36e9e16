#include "stp_transport/transport/socket_errors.h"

#include <algorithm>
#include <iterator>

namespace {

enum : int {
  kNotBound = 10022,
  kAddressInUse = 10048,
  kNetworkReset = 10052,
  kConnectionAborted = 10053,
  kConnectionReset = 10054,
  kNotConnected = 10057,
  kConnectionRefused = 10061,
  kNotInitialised = 10093,
};

struct TransferError {
  int number;
  const char* whenWriting;
  const char* whenReading;
};

// A status only points to its text, so each must exist whole.
#define READ_FAILED "[handleRead] read failed, closing connection, caused by: "
#define TEXTS(cause) "[handleWrite]: " cause, READ_FAILED cause

constexpr TransferError kTransferErrors[] = {
    {10004, TEXTS("Call cancelled")},
    {10013, TEXTS("Cannot broadcast")},
    {10014, TEXTS("Page fault")},
    {10022, TEXTS("Socket is not bound")},
    {10036, TEXTS("Call in progress")},
    {10038, TEXTS("Not a valid socket")},
    {10040, TEXTS("Too big for message-type socket")},
    {10045, TEXTS("Operation not supported")},
    {10050, TEXTS("Network subsystem has failed")},
    {10052, TEXTS("Keep-alive failed")},
    {10053, TEXTS("Virtual circuit terminated")},
    {10054, TEXTS("Virtual circuit reset")},
    {10055, TEXTS("No buffer space is available")},
    {10057, TEXTS("Not connected")},
    {10058, TEXTS("The socket has been shut down")},
    {10060, TEXTS("Low-level timeout failure")},
    {10065, TEXTS("Host unreachable")},
    {10093, TEXTS("WSA not initialized")},
};
constexpr TransferError kUnlistedError = {0, "[handleWrite]: write failed", READ_FAILED "Unknown error type"};

const TransferError& transferError(int number) {
  const auto* found = std::ranges::find(kTransferErrors, number, &TransferError::number);
  return found == std::end(kTransferErrors) ? kUnlistedError : *found;
}

}  // namespace

const char* connectErrorText(int error) {
  if (error == kAddressInUse) return "[ConnectToServer]: address in use";
  if (error == kConnectionRefused) return "[ConnectToServer]: connection refused";
  if (error == kNotInitialised) return "[ConnectToServer]: WSA not initialized";
  return "[ConnectToServer]: connection failed";
}

const char* writeErrorText(int error) { return transferError(error).whenWriting; }

const char* readErrorText(int error) { return transferError(error).whenReading; }

bool meansNoConnection(int error) {
  return error == kNotBound || error == kNetworkReset || error == kConnectionAborted ||
         error == kConnectionReset || error == kNotConnected;
}
