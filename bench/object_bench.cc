// Costs of the object model: field access by name on a 32-field object, and
// bags of 100,000 objects.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "object/tqx.h"

namespace {

// Twenty fields of obj-contxt and a text for each.
constexpr const char* kFields[][2] = {
    {"progname", "tqxadmin"}, {"category", "3"},        {"logname", "root"},
    {"clientid", "root"},     {"username", "Root"},     {"language", "english"},
    {"locale", "en_US"},      {"timezone", "UTC"},      {"timefmt", "%H:%M"},
    {"datefmt", "%d.%m.%Y"},  {"tmpid", "yes"},         {"telqdir", "/opt/telqor"},
    {"timeout", "30"},        {"reference", "1"},       {"sessionid", "77"},
    {"servhost", "faxhost"},  {"adminport", "2539"},    {"outrange", "10"},
    {"dbgsends", "off"},      {"savecmds", "false"},
};

// Times the object model two ways. One loop builds an obj-contxt, sets twenty fields by name from
// text and copies it, all on every iteration. The other builds a bag of n obj-localtag items
// through a TqxBagTail, sorts it by tagnum and frees it.
void BM_BuildSetCopyFree(benchmark::State& state) {
  for (auto _ : state) {
    TqxPtr obj(Tqx_Build_Obj("obj-contxt"));
    for (const auto& f : kFields) Tqx_Set(obj.get(), f[0], f[1]);
    TqxPtr copy(Tqx_Copy_Obj(obj.get()));
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_BuildSetCopyFree);

// Bsort hands this comparator pointers to the bag's TqxObj* slots. (x > y) - (x < y) gives -1, 0
// or 1 without subtracting: for x=3 and y=5 it gives 0 - 1 = -1.
int by_tagnum(const void* a, const void* b) {
  int32_t x = Tqx_Get_Word(*static_cast<TqxObj* const*>(a), "tagnum");
  int32_t y = Tqx_Get_Word(*static_cast<TqxObj* const*>(b), "tagnum");
  return (x > y) - (x < y);
}

void BM_BagBuildSortFree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TqxBagTail tail;
    for (int i = 0; i < n; ++i) {
      TqxObj* item = Tqx_Build_Obj("obj-localtag");
      Tqx_Set_Char(item, "tagname", "entry");
      // A scrambled order gives the sort work to do.
      Tqx_Set_Word(item, "tagnum", static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % n));
      tail.append(Tqx_Bnew(item));
    }
    TqxObj* bag = tail.take();
    Tqx_Bsort(bag, by_tagnum);
    benchmark::DoNotOptimize(bag);
    Tqx_Free_Obj(bag);
  }
  // Counting n items per iteration reports the rate per object rather than per bag.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BagBuildSortFree)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
