// Fuzz target for the field splitter: any input and delimiter set must split
// without fault, fields must come out in order, and every field must be free
// of trailing white space.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "util/kut_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view delims(reinterpret_cast<const char*>(data), data[0] % 4);
  if (delims.size() + 1 > size) return 0;
  std::string_view str(reinterpret_cast<const char*>(data) + 1 + delims.size(), size - 1 - delims.size());
  std::size_t last = 0;
  for (int n = 0; n <= static_cast<int>(str.size()) + 1; ++n) {
    std::size_t next = 0;
    char ended = 0;
    std::optional<std::string> field = Kut_awk_s(str, n, delims, &next, &ended);
    if (!field) break;
    if (next > str.size() || next < last) std::abort();
    if (!field->empty() && (field->back() == ' ' || field->back() == '\t' || field->back() == '\n')) std::abort();
    last = next;
  }
  Kut_make_str_list(str, delims.empty() ? '\0' : delims[0]);
  return 0;
}
