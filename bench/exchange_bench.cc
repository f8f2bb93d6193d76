// The administration exchange against bare sockets: 1,000 sequential
// exchanges of a small request (the envelope of a device disable) with a
// loopback peer that answers each with a small response and closes, beside
// 1,000 connect / send / receive / close cycles of the same bytes over bare
// socket calls in the same run. The exchange (envelope, XML both ways,
// objects, transport) should stay within 1.3 times the bare cost.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "admclient/adm_exchange.h"
#include "bench/loopback_peer.h"
#include "net/unique_fd.h"
#include "object/tqx.h"
#include "xml/xml_obj.h"
#include "xml/xml_write.h"

namespace {

constexpr int kCycles = 1000;
constexpr int32_t kDevDisable = 6159;  // adm-devdis
constexpr std::string_view kEndTag = "</obj-cmdrsp>";

std::string response_text() {
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  Tqx_Set_Word(rsp.get(), "result", 0);
  std::string err;
  XdPtr doc(xml_obj_to_xd(rsp.get(), err));
  std::string text;
  xml_put([&text](std::span<const char> b, std::string&) { return text.append(b.data(), b.size()), 0; },
          doc.get(), true, err);
  return text;
}

TqxPtr make_context(int port) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  Tqx_Set_Char(ctx.get(), "logname", "admin");
  Tqx_Set_Char(ctx.get(), "clientid", "admin");
  Tqx_Set_Char(ctx.get(), "passwd", "*");
  Tqx_Set_Char(ctx.get(), "language", "en");
  Tqx_Set_Char(ctx.get(), "servhost", "127.0.0.1");
  Tqx_Set_Word(ctx.get(), "category", 0);
  Tqx_Set_Word(ctx.get(), "adminport", port);
  Tqx_Set_Bool(ctx.get(), "savecmds", 0);
  return ctx;
}

// One device disable through the exchange.
bool exchange_cycle(TqxObj* ctx) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Char(req.get(), "argchr1", "tty1");
  Tqx_Set_Bool(req.get(), "argbool", 0);
  Tqx_Set_Word(req.get(), "argword", 30);
  std::string err;
  TqxPtr rsp = Adm_Cmd_Send(ctx, std::move(req), kDevDisable, err);
  return rsp && err.empty();
}

// 1,000 of each, interleaved; the counter `ratio` is the exchange's time over
// the bare sockets' time (target: at most 1.3).
void BM_ExchangeToBare(benchmark::State& state) {
  LoopbackPeer peer(response_text(), std::string(kEndTag));
  TqxPtr ctx = make_context(peer.port());
  if (!exchange_cycle(ctx.get())) {
    state.SkipWithError("exchange failed");
    return;
  }
  const std::string request = peer.first_request();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    Clock::duration exchange{};
    Clock::duration bare{};
    for (int i = 0; i < kCycles; ++i) {
      auto t0 = Clock::now();
      bool ok = exchange_cycle(ctx.get());
      auto t1 = Clock::now();
      ok = bench_bare_cycle(peer.port(), request, kEndTag) && ok;
      auto t2 = Clock::now();
      if (!ok) state.SkipWithError("cycle failed");
      exchange += t1 - t0;
      bare += t2 - t1;
    }
    state.counters["exchange_us"] = std::chrono::duration<double, std::micro>(exchange).count() / kCycles;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / kCycles;
    state.counters["ratio"] = std::chrono::duration<double>(exchange) / std::chrono::duration<double>(bare);
    state.counters["request_bytes"] = static_cast<double>(request.size());
  }
}
BENCHMARK(BM_ExchangeToBare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
