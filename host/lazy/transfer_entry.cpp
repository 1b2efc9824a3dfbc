// The transfer module's entry points for its C++ calls (host/lazy/entries.h).
#include "host/lazy/entries.h"

#include <string>

#include "host/transfer.h"
#include "platform/urlcheck.h"

long long phonehost_transfer_bytes_arrived(const char* path) {
  return phonehost::TransferBytesArrived(path != nullptr ? path : "");
}

long long phonehost_transfer_bytes_expected(const char* path) {
  return phonehost::TransferBytesExpected(path != nullptr ? path : "");
}

int phonehost_transfer_check_url(const char* url) { return CheckIsUrlValid(url); }
