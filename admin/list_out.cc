/*
 * write() empties the buffer after printing it; once pass() has written at kHeldMax, fail() prints
 * the remainder instead of dropping it.
 */
#include "admin/list_out.h"

#include <cstdio>

void AdmListOut::write() {
  std::fwrite(text_.data(), 1, text_.size(), stdout);
  text_.clear();
}

void AdmListOut::pass() {
  if (text_.size() < kHeldMax) return;
  writing_ = true;
  write();
}

void AdmListOut::finish() { write(); }

void AdmListOut::fail() {
  if (writing_) {
    write();
  } else {
    text_.clear();
  }
}
