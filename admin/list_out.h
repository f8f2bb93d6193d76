// The output of a listing that arrives entry by entry.
//
// What the listing prints is held back until the listing is complete, so
// that a response that breaks off or fails leaves no partial listing on
// standard output, as when the whole list was read before printing. A
// listing whose text outgrows kHeldMax is written on as it goes instead,
// so that memory stays flat however long it is; a failure after that point
// leaves the entries printed so far.
#pragma once

#include <cstddef>
#include <string>

#include "common/flddsp.h"

class AdmListOut {
 public:
  // The most text held back.
  static constexpr std::size_t kHeldMax = std::size_t{1} << 20;

  AdmListOut() = default;
  AdmListOut(const AdmListOut&) = delete;
  AdmListOut& operator=(const AdmListOut&) = delete;

  // Where the listing prints; call pass() after each entry.
  CmFldSink sink() { return CmFldSink(text_); }
  // Writes the held text once there is more than kHeldMax of it.
  void pass();
  // The listing is complete: writes what is held.
  void finish();
  // The listing failed: forgets what is held unless writing has begun.
  void fail();

 private:
  void write();

  std::string text_;
  bool writing_ = false;
};
