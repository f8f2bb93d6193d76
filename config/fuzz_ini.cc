// Fuzz target for the INI reader: any input must read without fault, and a
// table read to its end must, when it can be written, read back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/ini.h"

namespace {

bool same(const CfgTbl& a, const CfgTbl& b) {
  if (a.size() != b.size()) return false;
  for (auto sa = a.begin(), sb = b.begin(); sa != a.end(); ++sa, ++sb) {
    if (sa->name != sb->name || sa->instance != sb->instance || sa->entries.size() != sb->entries.size()) return false;
    for (auto ea = sa->entries.begin(), eb = sb->entries.begin(); ea != sa->entries.end(); ++ea, ++eb) {
      if (ea->name != eb->name || ea->value != eb->value) return false;
    }
  }
  return true;
}

CfgReadResult read_text(const void* data, std::size_t size, CfgTbl& tbl) {
  std::FILE* in = fmemopen(const_cast<void*>(data), size, "r");
  if (in == nullptr) return CfgReadResult{CfgReadEnd::unreadable, 0, 0};
  CfgReadResult r = cfg_read_stream(in, tbl);
  std::fclose(in);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CfgTbl tbl;
  if (read_text(data, size, tbl).end != CfgReadEnd::complete) return 0;
  // Sections without entries are not written.
  tbl.remove_if([](const CfgSection& s) { return s.entries.empty(); });
  std::string err;
  std::optional<std::string> text = cfg_format_tbl(tbl, err);
  if (!text || text->empty()) return 0;
  CfgTbl back;
  if (read_text(text->data(), text->size(), back).end != CfgReadEnd::complete || !same(tbl, back)) std::abort();
  return 0;
}
