// The XML layer on a large response: an envelope whose objptr holds a list of
// 100,000 obj-dstat entries. Measures writing, a bare parse with empty
// handlers (the floor), reading into a tree, and reading plus mapping to
// objects; XmlResponseRatios reports the ratios to the bare parse and the
// memory that the tree and the objects hold together against the document's
// size.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>

#include "object/tqx.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

constexpr int kEntries = 100000;

TqxObj* make_dstat(int i) {
  char buf[128];
  TqxObj* d = Tqx_Build_Obj("obj-dstat");
  std::snprintf(buf, sizeof buf, "ttyS%d", i);
  Tqx_Set_Char(d, "destname", buf);
  std::snprintf(buf, sizeof buf, "Fax line %d, 3rd floor", i);
  Tqx_Set_Char(d, "destdesc", buf);
  Tqx_Set_Char(d, "fim", "fim-class2");
  Tqx_Set_Char(d, "filetype", "fax");
  Tqx_Set_Char(d, "script", "/opt/telqor/lib/dial.tcl");
  Tqx_Set_Char(d, "destmast", "faxgroup");
  std::snprintf(buf, sizeof buf, "+1 555 01%05d", i);
  Tqx_Set_Char(d, "fax", buf);
  Tqx_Set_Word(d, "fimflags", 3);
  Tqx_Set_Word(d, "speed", 14400);
  Tqx_Set_Word(d, "flow", 2);
  Tqx_Set_Word(d, "spkr", 1);
  Tqx_Set_Word(d, "timeout", 60);
  Tqx_Set_Time(d, "esince", 1700000000 + i);
  Tqx_Set_Time(d, "ssince", 1700003600 + i);
  Tqx_Set_Time(d, "rsince", 1700007200 + i);
  Tqx_Set_Bool(d, "enabled", 1);
  Tqx_Set_Bool(d, "tmpdwn", 0);
  Tqx_Set_Bool(d, "sending", 1);
  Tqx_Set_Bool(d, "recving", 1);
  Tqx_Set_Bool(d, "accepting", 1);
  Tqx_Set_Bool(d, "dfltdest", i == 0);
  std::snprintf(buf, sizeof buf, "/dev/ttyS%d", i);
  Tqx_Set_Char(d, "device", buf);
  Tqx_Set_Char(d, "inbox", "inbox");
  Tqx_Set_Char(d, "devstate", i % 7 ? "Idle" : "Sending to +1 555 0199");
  Tqx_Set_Word(d, "devstatus", i % 7 ? 0 : 4);
  Tqx_Set_Word(d, "prodcode", 17);
  return d;
}

TqxObj* make_response() {
  TqxObj* rsp = Tqx_Build_Obj("obj-cmdrsp");
  Tqx_Set(rsp, "cmdtype", "adm-devlist");
  Tqx_Set_Word(rsp, "result", 0);
  TqxObj* bag = nullptr;
  TqxObj* tail = nullptr;
  for (int i = 0; i < kEntries; ++i) {
    TqxObj* node = Tqx_Bnew(make_dstat(i));
    if (tail == nullptr) {
      bag = node;
    } else {
      Tqx_Binsert(tail, node);
    }
    tail = node;
  }
  Tqx_Set_Obj(rsp, "objptr", TqxPtr(bag));
  return rsp;
}

std::string write_response(const TqxObj* rsp) {
  std::string out, err;
  XdPtr doc(xml_obj_to_xd(rsp, err));
  XmlWriteFn sink = [&out](std::span<const char> b, std::string&) {
    out.append(b.data(), b.size());
    return 0;
  };
  if (!doc || xml_put(sink, doc.get(), false, err) != 0) std::fprintf(stderr, "write: %s\n", err.c_str());
  return out;
}

const TqxObj* response() {
  static TqxPtr rsp(make_response());
  return rsp.get();
}

const std::string& document() {
  static const std::string doc = write_response(response());
  return doc;
}

void XMLCALL on_start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL on_end(void*, const XML_Char*) {}
void XMLCALL on_text(void*, const XML_Char*, int) {}

// The floor: expat with empty handlers, fed the way the reader feeds it.
bool bare_parse(const std::string& doc) {
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetElementHandler(p, on_start, on_end);
  XML_SetCharacterDataHandler(p, on_text);
  bool ok = true;
  for (std::size_t at = 0; ok && at < doc.size(); at += XML_READ_SIZE) {
    std::size_t n = std::min(XML_READ_SIZE, doc.size() - at);
    ok = XML_Parse(p, doc.data() + at, static_cast<int>(n), XML_FALSE) == XML_STATUS_OK;
  }
  ok = ok && XML_Parse(p, nullptr, 0, XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok;
}

XdNode* read_tree(const std::string& doc) {
  std::string err;
  XdNode* tree = xml_get(xml_memory_source(doc), "", "", err);
  if (tree == nullptr) std::fprintf(stderr, "read: %s\n", err.c_str());
  return tree;
}

void XmlWriteResponse(benchmark::State& state) {
  const TqxObj* rsp = response();
  for (auto _ : state) benchmark::DoNotOptimize(write_response(rsp));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(XmlWriteResponse)->Unit(benchmark::kMillisecond);

void XmlBareParse(benchmark::State& state) {
  const std::string& doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(bare_parse(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(XmlBareParse)->Unit(benchmark::kMillisecond);

void XmlReadTree(benchmark::State& state) {
  const std::string& doc = document();
  for (auto _ : state) xd_free_list(read_tree(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(XmlReadTree)->Unit(benchmark::kMillisecond);

void XmlReadAndMap(benchmark::State& state) {
  const std::string& doc = document();
  std::string err;
  for (auto _ : state) {
    XdPtr tree(read_tree(doc));
    TqxPtr obj(xml_xd_to_obj(tree.get(), err));
    benchmark::DoNotOptimize(obj.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(XmlReadAndMap)->Unit(benchmark::kMillisecond);

// The three readings timed in one loop, the ratios as counters; and the
// memory held by the tree and the objects at their peak (both alive).
void XmlResponseRatios(benchmark::State& state) {
  // CPU time of this process, so that other load on the machine does not
  // distort the ratios.
  auto now = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  };
  const std::string& doc = document();
  double bare = 0, tree = 0, mapped = 0, mem = 0;
  std::string err;
  for (auto _ : state) {
    double t0 = now();
    bare_parse(doc);
    double t1 = now();
    xd_free_list(read_tree(doc));
    double t2 = now();
    std::size_t before = mallinfo2().uordblks;
    XdPtr t(read_tree(doc));
    TqxPtr obj(xml_xd_to_obj(t.get(), err));
    double t3 = now();
    std::size_t held = mallinfo2().uordblks - before;
    bare += t1 - t0;
    tree += t2 - t1;
    mapped += t3 - t2;
    mem = static_cast<double>(held) / static_cast<double>(doc.size());
  }
  state.counters["doc_MB"] = static_cast<double>(doc.size()) / 1e6;
  state.counters["tree_vs_bare"] = tree / bare;
  state.counters["tree_map_vs_bare"] = mapped / bare;
  state.counters["mem_vs_doc"] = mem;
}
BENCHMARK(XmlResponseRatios)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
