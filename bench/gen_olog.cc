// gen_olog: grows the outbound log of a simulated-server installation by N
// finished fax requests, for timing listings of a long log.
//
//   gen_olog DIR N
//
// DIR is an installation made by tqxsim --init. The requests are numbered on
// from the last one of the log, so that the log stays in the order of its
// request ids, and vary in user, number, pages, results and attempts. Each is
// written with the server's own XML writer and the text is spliced into the
// state file at the end of the olog collection, so that the cost stays linear
// in N.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "object/enum_values.h"
#include "object/tqx.h"
#include "sim/state.h"
#include "xml/xd.h"
#include "xml/xml_obj.h"
#include "xml/xml_write.h"

namespace {

// 2026-01-05 09:00:00 UTC, the time of the sample installation.
constexpr int32_t kBaseTime = 1767603600;

constexpr const char* kUsers[] = {"alice", "bob", "sales", "carol", "dave", "erin", "frank"};
// Attempt and request results, in turn: most requests went out.
struct Outcome {
  int32_t aresult;
  const char* aresstr;
  int32_t rresult;
  const char* rresstr;
};
constexpr Outcome kOutcomes[] = {
    {1, "NORMAL", 1000, "NORMAL"}, {1, "NORMAL", 1000, "NORMAL"}, {4, "BUSY  ", 1003, "MAXTRY"},
    {1, "NORMAL", 1000, "NORMAL"}, {7, "NOANSW", 1005, "FAILED"}, {1, "NORMAL", 1000, "NORMAL"},
};

TqxPtr make_request(int32_t seqno, long n) {
  TqxPtr r(Tqx_Build_Obj("obj-faxreq"));
  TqxObj* o = r.get();
  const Outcome& out = kOutcomes[n % std::size(kOutcomes)];
  char number[32];
  std::snprintf(number, sizeof number, "+1 555 %04ld", (n * 7919) % 10000);
  Tqx_Set_Long(o, "seqno", seqno);
  Tqx_Set_Char(o, "clientid", kUsers[n % std::size(kUsers)]);
  Tqx_Set_Enum(o, "reqtype", kReqRegular);
  Tqx_Set_Word(o, "numatts", static_cast<int32_t>(1 + n % 3));
  Tqx_Set_Bool(o, "done", 1);
  Tqx_Set_Word(o, "numpgs", static_cast<int32_t>(1 + n % 12));
  Tqx_Set_Word(o, "naks", n % 9 == 0 ? 1 : 0);
  Tqx_Set_Word(o, "aresult", out.aresult);
  Tqx_Set_Char(o, "aresstr", out.aresstr);
  Tqx_Set_Word(o, "rresult", out.rresult);
  Tqx_Set_Char(o, "rresstr", out.rresstr);
  Tqx_Set_Time(o, "submittime", kBaseTime + static_cast<int32_t>(n * 37));
  Tqx_Set_Char(o, "tofnum", number);
  Tqx_Set_Char(o, "toname", ("Customer " + std::to_string(n % 5000)).c_str());
  Tqx_Set_Char(o, "subject", ("Invoice " + std::to_string(20000 + n)).c_str());
  Tqx_Set_Char(o, "queue", n % 4 == 0 ? "tty3" : "fax");
  return r;
}

bool to_count(std::string_view text, long& out) {
  if (text.empty() || text.size() > 7) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Appends the XML text of obj, as an element of a collection of the state
// document (depth 2), to out. 0, or -1 with a message in err.
int append_text(const TqxObj* obj, std::string& out, std::string& err) {
  XdPtr node(xml_obj_to_xd(obj, err));
  if (!node) return -1;
  const XmlWriteFn sink = [&out](std::span<const char> bytes, std::string&) {
    out.append(bytes.data(), bytes.size());
    return 0;
  };
  XmlWriteState st;
  st.write = &sink;
  st.errbuf = &err;
  st.depth = 2;
  if (xml_save_list(st, node.get()) != 0) return -1;
  return st.flush();
}

}  // namespace

int main(int argc, char** argv) {
  long count = 0;
  if (argc != 3 || !to_count(argv[2], count)) {
    std::fputs("usage: gen_olog DIR N   (DIR made by tqxsim --init, N up to 9999999)\n", stderr);
    return 2;
  }
  SimState st;
  std::string err;
  if (sim_state_load(argv[1], st, err) != 0) {
    std::fprintf(stderr, "gen_olog: %s\n", err.c_str());
    return 1;
  }
  const int32_t last = st.olog.empty() ? 0 : Tqx_Get_Long(st.olog.back().get(), "seqno");
  std::string requests;
  for (long n = 1; n <= count; ++n) {
    TqxPtr r = make_request(last + static_cast<int32_t>(n), n);
    if (append_text(r.get(), requests, err) != 0) {
      std::fprintf(stderr, "gen_olog: %s\n", err.c_str());
      return 1;
    }
  }
  const std::string path = sim_state_path(argv[1]);
  std::ifstream in(path, std::ios::binary);
  std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = doc.find("\t</olog>");
  if (at == std::string::npos) {
    std::fprintf(stderr, "gen_olog: %s has no olog collection\n", path.c_str());
    return 1;
  }
  doc.insert(at, requests);
  const std::string tmp = path + ".new";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out << doc;
  out.close();
  if (!out || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "gen_olog: cannot write %s\n", path.c_str());
    std::remove(tmp.c_str());
    return 1;
  }
  std::printf("%zu requests in the olog of %s\n", st.olog.size() + static_cast<std::size_t>(count), path.c_str());
  return 0;
}
