// The server command's sub-commands that show and ask: version, build, info,
// list, faxinfo, dumpshm, state, debug, dir, query and ports.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/cmd_server.h"
#include "admin/cmd_state.h"
#include "admin/nl_node.h"
#include "admin/options.h"
#include "admin/srv_view.h"
#include "common/cm_query.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

// Each row gives a name, the code sent to read the level, and the mask sent to set it. The single
// daemons have distinct bits: reg 1, grp 2, pop 4, xml 8, lgn 16, cmd 32, fax 64, smp 128, adm
// 32768 and fim 65536. net is 112 = lgn|cmd|fax. all is 33023 = 255 + 32768, reg through smp plus
// adm, without fim. Five rows share read code 0.
constexpr SrvDaemon kDaemons[] = {
    {"all", 0, 33023}, {"net", 0, 112}, {"reg", 0, 1},   {"grp", 1, 2},     {"pop", 2, 4},      {"xml", 3, 8},
    {"lgn", 4, 16},    {"cmd", 5, 32},  {"fax", 6, 64},  {"smp", 7, 128},   {"adm", 0, 32768},  {"fim", 0, 65536},
};

// Sub-commands parse their options without help words and report an option
// error or a refused value without the hint.
template <class S>
constexpr AdmOptions<S> sub_options(std::span<const AdmOpt<S>> rows) {
  return {nullptr, rows, {}, false, false};
}

// Parses the options; true when the sub-command goes on.
template <class S>
bool parse(const AdmSession& s, int argc, char** argv, const AdmOptions<S>& options, S& settings) {
  // Turns adm_options' convention, where a negative status means go on, into a plain true to
  // continue.
  return adm_options(s, argc, argv, options, settings) < 0;
}

// A list operation failed when it gave nothing and a message; nothing
// without a message is an empty list.
bool list_failed(const TqxPtr& list, const std::string& err) { return !list && !err.empty(); }

// --- state -----------------------------------------------------------------

struct StateArgs {
  // Bits collect from the options; with none given, 0 goes to the server as is.
  int mask = 0;
};

// ORs its bits in, so "-q -d" asks for both. -a instead assigns SRV_STATE_ALL, replacing any bits
// set before it.
template <int Bits>
int add_bits(StateArgs& a, const char*, std::string&) {
  a.mask |= Bits;
  return 0;
}

// -q sets both the queue bit and the default-queue bit.
constexpr AdmOpt<StateArgs> kStateRows[] = {
    {'q', false, ADM_UNLISTED, nullptr, add_bits<SRV_STATE_QUEUES | SRV_STATE_DEFQ>},
    {'d', false, ADM_UNLISTED, nullptr, add_bits<SRV_STATE_DEVICES>},
    {'j', false, ADM_UNLISTED, nullptr, add_bits<SRV_STATE_JOBS>},
    {'g', false, ADM_UNLISTED, nullptr, add_bits<SRV_STATE_GROUPS>},
    {'a', false, ADM_UNLISTED, nullptr, &adm_set<&StateArgs::mask, SRV_STATE_ALL>},
};

// --- debug -----------------------------------------------------------------

struct DebugArgs {
  bool silent = false;
  // The -n argument is passed to the server as given, and is null without -n.
  const char* node = nullptr;
};

constexpr AdmOpt<DebugArgs> kDebugRows[] = {
    {'s', false, ADM_UNLISTED, nullptr, &adm_set<&DebugArgs::silent, true>},
    {'n', true, ADM_UNLISTED, nullptr, &adm_set_arg<&DebugArgs::node>},
};

// --- dir -------------------------------------------------------------------

struct DirArgs {
  bool recursive = false;
  bool summary = false;
  bool tree = false;
  bool files = false;
  bool long_lines = false;
  // key is an index into kSortKeys and order is 0 or kDescending; the request sends their sum, so
  // "-s s -o d" gives 2 + 128 = 130.
  int32_t key = 0;
  int32_t order = 0;
};

// The sort keys by the first letter of -s: name, extension, size, change,
// access and modification time, owner, group.
constexpr std::string_view kSortKeys = "nescamog";
constexpr int32_t kDescending = 128;

// Only the first character counts, so "size" and "s" both select index 2. An empty argument is
// refused before the search.
int sort_key(DirArgs& d, const char* arg, std::string& err) {
  const std::size_t at = *arg != '\0' ? kSortKeys.find(*arg) : std::string_view::npos;
  if (at == std::string_view::npos) {
    err = std::string("invalid sort key: ") + arg;
    return -1;
  }
  d.key = static_cast<int32_t>(at);
  return 0;
}

// Only the first character is checked: "desc" counts as d, while an empty argument is refused.
int sort_order(DirArgs& d, const char* arg, std::string& err) {
  if (*arg != 'a' && *arg != 'd') {
    err = std::string("invalid sort order ") + arg;
    return -1;
  }
  d.order = *arg == 'd' ? kDescending : 0;
  return 0;
}

constexpr AdmOpt<DirArgs> kDirRows[] = {
    {'r', false, ADM_UNLISTED, nullptr, &adm_set<&DirArgs::recursive, true>},
    {'n', false, ADM_UNLISTED, nullptr, &adm_set<&DirArgs::summary, true>},
    {'d', false, ADM_UNLISTED, nullptr, &adm_set<&DirArgs::tree, true>},
    {'f', false, ADM_UNLISTED, nullptr, &adm_set<&DirArgs::files, true>},
    {'l', false, ADM_UNLISTED, nullptr, &adm_set<&DirArgs::long_lines, true>},
    {'s', true, ADM_UNLISTED, nullptr, sort_key},
    {'o', true, ADM_UNLISTED, nullptr, sort_order},
};

// --- query and ports -------------------------------------------------------

struct QueryArgs {
  bool version = false;
  bool all = false;
  bool verbose = false;
  // One second unless -t is given.
  int32_t seconds = 1;
  const char* address = nullptr;
};

// dest_decimal's result is stored unchecked; this handler never refuses its argument.
int query_seconds(QueryArgs& q, const char* arg, std::string&) {
  q.seconds = dest_decimal(arg);
  return 0;
}

constexpr AdmOpt<QueryArgs> kQueryRows[] = {
    {'V', false, ADM_UNLISTED, nullptr, &adm_set<&QueryArgs::version, true>},
    {'a', false, ADM_UNLISTED, nullptr, &adm_set<&QueryArgs::all, true>},
    {'v', false, ADM_UNLISTED, nullptr, &adm_set<&QueryArgs::verbose, true>},
    {'t', true, ADM_UNLISTED, nullptr, query_seconds},
    {'b', true, ADM_UNLISTED, nullptr, &adm_set_arg<&QueryArgs::address>},
};

// ports shares QueryArgs but accepts only -V and -v, so all, seconds and address keep their
// defaults.
constexpr AdmOpt<QueryArgs> kPortsRows[] = {
    {'V', false, ADM_UNLISTED, nullptr, &adm_set<&QueryArgs::version, true>},
    {'v', false, ADM_UNLISTED, nullptr, &adm_set<&QueryArgs::verbose, true>},
};

// Without verbose, the line is the host name alone. With verbose, the columns match the header in
// srv_query: the host name is cut to 16 characters, the other texts are padded but not cut, and
// the four counts are right-aligned in width 5.
std::string query_line(const TqxObj* srvi, bool verbose) {
  if (!verbose) return srv_text(srvi, "hostname") + "\n";
  char line[256];
  std::snprintf(line, sizeof line, "%-16.16s %-15s %-12s %-5s %5d %5d %5d %5d\n", srv_text(srvi, "hostname").c_str(),
                srv_text(srvi, "hostip").c_str(), srv_text(srvi, "version").c_str(), srv_text(srvi, "build").c_str(),
                Tqx_Get_Word(srvi, "ttfl"), Tqx_Get_Word(srvi, "ttfm"), Tqx_Get_Word(srvi, "ttfh"),
                Tqx_Get_Word(srvi, "ttfu"));
  return line;
}

}  // namespace

const std::span<const SrvDaemon> srv_daemons = kDaemons;

// Scans in table order, ignoring case; the first match is returned.
const SrvDaemon* srv_find_daemon(std::string_view name) {
  for (const SrvDaemon& d : kDaemons) {
    if (Kut_strccmp(d.name, name) == 0) return &d;
  }
  return nullptr;
}

// For example, "8080" gives 8080, while "0", "70000" and "80a" all give 0, so the caller falls
// back to the standard ports.
int srv_query_port() {
  const char* text = std::getenv(SRV_QUERY_PORT_ENV);
  if (text == nullptr || Kut_is_all_digits(text) != 1) return 0;
  const int32_t port = dest_decimal(text);
  return port >= 1 && port <= 65535 ? port : 0;
}

// version and build each fetch the whole info object and print one field from it.
int srv_version(const AdmSession& s, int, char**) {
  std::string err;
  TqxPtr info = Adm_Server_Info(s.ctx, err);
  if (!info) return s.fail(err);
  adm_print(srv_text(info.get(), "version") + "\n");
  return 0;
}

int srv_build(const AdmSession& s, int, char**) {
  std::string err;
  TqxPtr info = Adm_Server_Info(s.ctx, err);
  if (!info) return s.fail(err);
  adm_print(srv_text(info.get(), "build") + "\n");
  return 0;
}

int srv_info(const AdmSession& s, int, char**) {
  std::string err;
  TqxPtr info = Adm_Server_Info(s.ctx, err);
  if (!info) return s.fail(err);
  adm_print(srv_info_text(info.get()));
  return 0;
}

int srv_list(const AdmSession& s, int, char**) {
  std::string err;
  TqxPtr daemons = Adm_Server_List(s.ctx, err);
  // A null list with no message is treated as empty and prints nothing.
  if (list_failed(daemons, err)) return s.fail(err);
  std::string out;
  for (const TqxObj* d : TqxItems(daemons.get())) {
    char line[320];
    std::snprintf(line, sizeof line, "%-6s %s\n", srv_text(d, "tagname").c_str(), srv_text(d, "tagvalue").c_str());
    out += line;
  }
  adm_print(out);
  return 0;
}

// The dump goes to the server's log; this prints only a failure.
int srv_faxinfo(const AdmSession& s, int, char**) {
  std::string err;
  return Adm_Server_Faxinfo(s.ctx, err) != 0 ? s.fail(err) : 0;
}

int srv_dumpshm(const AdmSession& s, int, char**) {
  std::string err;
  TqxPtr lines = Adm_Server_Dumpshm(s.ctx, err);
  if (list_failed(lines, err)) return s.fail(err);
  std::string out;
  for (const TqxObj* line : TqxItems(lines.get())) out += srv_text(line, "text") + "\n";
  adm_print(out);
  return 0;
}

int srv_state(const AdmSession& s, int argc, char** argv) {
  StateArgs args;
  if (!parse(s, argc, argv, sub_options<StateArgs>(kStateRows), args)) return -1;
  std::string err;
  TqxPtr state = Adm_Server_State(s.ctx, args.mask, err);
  if (!state) return s.fail(err);
  // The same mask both chooses what the server sends and tells the renderer which parts to print.
  // The server host name comes from the session context.
  adm_print(srv_state_text(state.get(), args.mask, CmText{Tqx_Get_Char(s.ctx, "servhost")}, s.langid));
  return 0;
}

int srv_debug(const AdmSession& s, int argc, char** argv) {
  DebugArgs args;
  if (!parse(s, argc, argv, sub_options<DebugArgs>(kDebugRows), args)) return -1;
  // One operand reads the level and two set it; any other count fails.
  const int operands = argc - voptind;
  if (operands != 1 && operands != 2) {
    s.fail("invalid number of args");
    return -1;
  }
  const SrvDaemon* daemon = srv_find_daemon(argv[voptind]);
  if (daemon == nullptr) {
    s.failf("invalid daemon name %s", argv[voptind]);
    return -1;
  }
  std::string err;
  if (operands == 1) {
    // A read uses read_code and returns the level itself, or a negative level on failure, returned
    // as is.
    const int32_t level = Adm_Server_Get_Debug(s.ctx, daemon->read_code, args.node, err);
    if (level < 0) {
      s.fail(err);
      return level;
    }
    if (!args.silent) adm_print(std::to_string(level) + "\n");
    return level;
  }
  // The text operand goes through Tqx_Str_To_Bool, and set_code is a mask, so "debug net 1" sets
  // lgn, cmd and fax at once.
  const int32_t level = Tqx_Str_To_Bool(argv[voptind + 1]);
  if (Adm_Server_Set_Debug(s.ctx, daemon->set_code, args.node, level, err) != 0) {
    s.fail(err);
    return -1;
  }
  return 0;
}

int srv_dir(const AdmSession& s, int argc, char** argv) {
  DirArgs args;
  if (!parse(s, argc, argv, sub_options<DirArgs>(kDirRows), args)) return -1;
  // With no operand the path is null, and the request is sent that way.
  const char* path = voptind < argc ? argv[voptind] : nullptr;
  std::string err;
  TqxPtr node = Adm_Server_Dir(s.ctx, path, args.key + args.order, args.recursive ? 1 : 0, err);
  if (!node) return s.fail(err);
  // The terminal type from TERM is passed on to the dump.
  adm_print(nl_node_dump(node.get(), args.summary, args.tree, args.files, args.long_lines, CmText{std::getenv("TERM")}));
  return 0;
}

int srv_query(const AdmSession& s, int argc, char** argv) {
  QueryArgs args;
  if (!parse(s, argc, argv, sub_options<QueryArgs>(kQueryRows), args)) return -1;
  // -V prints this program's version and returns before any query is sent.
  if (args.version) {
    adm_print_version(s.prog, false);
    return 0;
  }
  std::string err;
  std::string notice;
  CmQueryOptions options;
  options.port = srv_query_port();
  TqxPtr answers = cm_query_servers(args.all, args.seconds, CmText{args.address}, err, notice, options);
  // A notice is printed even when an error follows.
  if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
  if (!err.empty()) return s.fail(err);
  std::string out;
  // The header appears only in verbose mode, and only when some answer arrived.
  if (args.verbose && answers) {
    out +=
        "host             IP              version      build ttf-l ttf-m ttf-h ttf-u\n"
        "------------     --------------- ------------ ----- ----- ----- ----- -----\n";
  }
  for (const TqxObj* answer : TqxItems(answers.get())) {
    // Answers that do not convert to a server record are skipped.
    TqxPtr srvi = cm_query_to_srvi(answer);
    if (srvi) out += query_line(srvi.get(), args.verbose);
  }
  adm_print(out);
  return 0;
}

int srv_ports(const AdmSession& s, int argc, char** argv) {
  QueryArgs args;
  if (!parse(s, argc, argv, sub_options<QueryArgs>(kPortsRows), args)) return -1;
  if (args.version) {
    adm_print_version(s.prog, false);
    return 0;
  }
  std::string err;
  TqxPtr ports = Adm_Server_Ports(s.ctx, err);
  // As with list, failure is judged by the message, not by a null result.
  if (!err.empty()) return s.fail(err);
  std::string out;
  for (const TqxObj* port : TqxItems(ports.get())) {
    out += srv_text(port, "rname");
    if (args.verbose) out += ":" + srv_text(port, "rdesc");
    out += "\n";
  }
  adm_print(out);
  return 0;
}

// Each manual entry is built from the same rows that parse the options, so the documented letters
// match the ones accepted.
AdmOptsDoc srv_state_doc() { return adm_opts_doc(kStateRows); }
AdmOptsDoc srv_debug_doc() { return adm_opts_doc(kDebugRows); }
AdmOptsDoc srv_dir_doc() { return adm_opts_doc(kDirRows); }
AdmOptsDoc srv_query_doc() { return adm_opts_doc(kQueryRows); }
AdmOptsDoc srv_ports_doc() { return adm_opts_doc(kPortsRows); }
