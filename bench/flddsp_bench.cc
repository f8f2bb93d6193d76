// Costs of the field display engine: one device record printed in each of
// the common output modes, and a filter test.

#include <benchmark/benchmark.h>

#include <string>

#include "common/flddsp.h"
#include "common/fldtag.h"

namespace {

// Times how fast one device record can be printed in four output modes (csv, eval, a printf-like
// format and a template), and how fast a two-condition tag filter can be tested against that same
// record. The field table ends with an all-empty row, and cm_fld_list is given the array with no
// count.
constexpr CmFldDef kFields[] = {
    {"destname", "dst", "Destination name", "", TYP_STR, 32, 0},
    {"destdesc", "dsc", "Description", "", TYP_STR, 64, 0},
    {"fim", "fim", "FIM type", "", TYP_STR, 32, 0},
    {"speed", "spd", "Speed", "", TYP_WORD, 0, 0},
    {"enabled", "ena", "Enabled", "", TYP_BOOL, 0, 0},
    {"esince", "est", "Enabled since", "", TYP_TIME, 0, 0},
    {"", "", "", "", 0, 0, 0},
};

TqxPtr device() {
  TqxPtr obj(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(obj.get(), "destname", "fax1");
  Tqx_Set_Char(obj.get(), "destdesc", "Fax modem \"1\" in $ROOM");
  Tqx_Set_Char(obj.get(), "fim", "modem");
  Tqx_Set_Word(obj.get(), "speed", 14400);
  Tqx_Set_Bool(obj.get(), "enabled", 1);
  Tqx_Set_Time(obj.get(), "esince", 1790000000);
  return obj;
}

// Building the master list, setting the -F mode and validating all happen once, before the loop,
// so only cm_flddsp_output is timed. The err text from opt and validate is not read.
void BM_Output(benchmark::State& state, const char* mode) {
  TqxPtr master = cm_fld_list(kFields);
  TqxPtr obj = device();
  CmFldDsp fd;
  cm_flddsp_init(&fd, nullptr);
  std::string err;
  cm_flddsp_opt(&fd, 'F', mode, err);
  cm_flddsp_validate(&fd, master.get(), err);
  std::string out;
  for (auto _ : state) {
    // Emptying out each pass starts every output from an empty string.
    out.clear();
    cm_flddsp_output(out, &fd, obj.get());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(BM_Output, csv, "csv");
BENCHMARK_CAPTURE(BM_Output, eval, "eval");
BENCHMARK_CAPTURE(BM_Output, fmt, "fmt=%-8s %-24s %5d %(on,off)b %T");
// The template names fields by the short names in the second column of kFields.
BENCHMARK_CAPTURE(BM_Output, tpl, "tpl=${dst,-8} ${dsc,.24} ${spd,6}");

void BM_FilterMatch(benchmark::State& state) {
  TqxPtr master = cm_fld_list(kFields);
  TqxPtr obj = device();
  // Tags are added by chaining from nullptr. The record's values, fax1 and 14400, are set to fall
  // within both conditions.
  TqxPtr tags(cm_tag_add_str(cm_tag_add_str(nullptr, "dst = fax*"), "spd >= 9600"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(cm_fld_tag_match_obj(obj.get(), tags.get(), master.get()));
  }
}
BENCHMARK(BM_FilterMatch);

}  // namespace
