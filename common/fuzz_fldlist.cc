// Fuzz target for the field-list parsers and the output forms they drive: any
// field list, format or template must parse or be refused without fault, and
// a list that parses must render a device in every form.
//
// Input: one mode byte, then the field list, a newline, and the format or
// template text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/cm_codes.h"
#include "common/flddsp.h"
#include "common/flddsp_test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 4;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t nl = rest.find('\n');
  const std::string names(rest.substr(0, nl));
  const std::string_view format = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

  static const TqxPtr masterlist = flddsp_test::master();
  std::string err;
  TqxPtr list = mode == 3 ? cm_fld_display(masterlist.get(), names.c_str(), ", ", err)
                          : cm_fld_validate(masterlist.get(), names.c_str(), ',', mode == 1, err);
  // A list is given or refused with a reason, never both.
  if (list && !err.empty()) std::abort();
  if (!list) return 0;

  static const TqxPtr dev = flddsp_test::device("fax1", "a \"quoted\" $desc\\", 42, 1, TYP_ENUM, 86400);
  std::string line;
  cm_fld_flds_to_str(line, list.get(), ',');
  for (int quoting = 0; quoting < 2; ++quoting) {
    line.clear();
    cm_fld_obj_to_str(line, dev.get(), list.get(), ',', quoting);
  }
  line.clear();
  cm_fld_obj_to_eval(line, dev.get(), list.get(), ' ');
  line.clear();
  cm_fld_obj_to_tcl(line, dev.get(), list.get());
  line.clear();
  cm_fld_obj_to_json(line, dev.get(), list.get());
  line.clear();
  cm_fld_obj_to_fmt(line, dev.get(), list.get(), format, CM_LANG_ENGLISH);
  line.clear();
  cm_fld_obj_to_tpl(line, dev.get(), list.get(), format);
  cm_fld_header_text(format, 7);
  return 0;
}
