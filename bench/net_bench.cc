// The transport against bare sockets: sequential connect / write / read /
// close cycles of a small request to a loopback peer that answers each
// request with a small response and closes. The transport should stay within
// 1.3 times the cost of the bare socket calls.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "bench/loopback_peer.h"
#include "net/net_reader.h"
#include "net/net_writer.h"
#include "net/unique_fd.h"

namespace {

constexpr int kCycles = 1000;

const std::string kRequest =
    "<cmdrsp>\n\t<logname>admin</logname>\n\t<clientid>admin</clientid>\n\t<passwd>*</passwd>\n"
    "\t<language>en</language>\n\t<locale></locale>\n\t<timezone></timezone>\n\t<category>0</category>\n"
    "\t<hostname></hostname>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<objptr>\n\t\t<reqadm>\n"
    "\t\t\t<argchr1>tty1</argchr1>\n\t\t\t<argbool>0</argbool>\n\t\t\t<argword>30</argword>\n"
    "\t\t</reqadm>\n\t</objptr>\n</cmdrsp>\n";
const std::string kResponse = "<cmdrsp>\n\t<result>0</result>\n\t<errmsg></errmsg>\n</cmdrsp>\n";
constexpr std::string_view kEndTag = "</cmdrsp>";

// One exchange through the transport, in the order the administration
// exchange uses it.
bool transport_cycle(int port) {
  std::string err;
  NetSettings settings;
  auto reader = net_rd_make(settings, err);
  auto writer = net_wr_open("127.0.0.1", port, "", settings, err);
  if (!reader || !writer) return false;
  if (net_wr_putbuf(*writer, kRequest, err) < 0 || net_wr_flush(*writer, err) < 0) return false;
  int local_port = writer->local_port;
  net_rd_attach(*reader, net_wr_free(std::move(writer)), local_port);
  std::string got;
  char buf[1024];
  while (got.find(kEndTag) == std::string::npos) {
    int n = net_rd_getbuf(*reader, buf, err);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return net_rd_close(*reader, err) == 0;
}

// The same bytes over bare socket calls.
bool bare_cycle(int port) { return bench_bare_cycle(port, kRequest, kEndTag); }

template <bool (*Cycle)(int)>
void BM_NetCycle(benchmark::State& state) {
  LoopbackPeer peer(kResponse, std::string(kEndTag));
  for (auto _ : state) {
    if (!Cycle(peer.port())) state.SkipWithError("cycle failed");
  }
}
BENCHMARK(BM_NetCycle<transport_cycle>)->Name("BM_NetCycle/transport")->Iterations(kCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetCycle<bare_cycle>)->Name("BM_NetCycle/bare")->Iterations(kCycles)->Unit(benchmark::kMicrosecond);

// Both kinds of cycle, 1,000 each, side by side; the counter `ratio` is the
// transport's time over the bare sockets' time (target: at most 1.3).
void BM_NetTransportToBare(benchmark::State& state) {
  LoopbackPeer peer(kResponse, std::string(kEndTag));
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    Clock::duration transport{};
    Clock::duration bare{};
    for (int i = 0; i < kCycles; ++i) {
      auto t0 = Clock::now();
      bool ok = transport_cycle(peer.port());
      auto t1 = Clock::now();
      ok = bare_cycle(peer.port()) && ok;
      auto t2 = Clock::now();
      if (!ok) state.SkipWithError("cycle failed");
      transport += t1 - t0;
      bare += t2 - t1;
    }
    state.counters["transport_us"] = std::chrono::duration<double, std::micro>(transport).count() / kCycles;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / kCycles;
    state.counters["ratio"] = std::chrono::duration<double>(transport) / std::chrono::duration<double>(bare);
  }
}
BENCHMARK(BM_NetTransportToBare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
