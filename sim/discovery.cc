/*
 * Answers discovery datagrams with one line of the form "host:version:build:a:b:c:d", where the
 * last four fields are counts from the job queue. SimDiscovery::open resolves an IPv4 address and
 * binds a non-blocking datagram socket to it, recording the bound port. SimDiscovery::answer then
 * drains every datagram already waiting. It replies to each with a freshly built answer, after
 * sim_sched_update has brought the state up to date.
 */
#include "sim/discovery.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "sim/reqlog.h"
#include "util/errno_text.h"
#include "util/kut_env.h"

namespace {

// The lowest priority level of low, medium, high and urgent requests.
constexpr int32_t kBands[] = {1, 21, 41, 61};

}  // namespace

std::string sim_discovery_answer(SimState& st) {
  sim_sched_update(st);
  std::string answer = Kut_get_hostname() + ":" + SIM_VERSION + ":" + SIM_BUILD;
  for (int32_t band : kBands) {
    answer += ":";
    // While the scheduler is not running, the four count fields are left empty:
    // "host:version:build::::".
    if (st.sched.state != SIM_SCHED_RUNNING) continue;
    int ahead = 0;
    // Counts are cumulative. A job at priority 45 is counted for the bands starting at 1, 21 and
    // 41, so the first field is every queued job.
    for (const TqxObj* job : sim_job_queue(st).jobs) ahead += Tqx_Get_Word(job, "prilevel") >= band ? 1 : 0;
    answer += std::to_string(ahead);
  }
  return answer;
}

int SimDiscovery::open(const std::string& address, int port, std::string& err) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    err = "cannot resolve discovery address " + address;
    return -1;
  }
  // Only the first resolved address is used.
  sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  ::freeaddrinfo(found);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  sock_.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!sock_) {
    err = "cannot open discovery socket: " + Kut_errno_text(errno);
    return -1;
  }
  if (::bind(sock_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    err = "cannot bind discovery to " + address + ":" + std::to_string(port) + ": " + Kut_errno_text(errno);
    sock_.reset();
    return -1;
  }
  socklen_t len = sizeof addr;
  // Reading the bound address back gives the real port, which is the one the system chose when
  // port 0 was asked for.
  if (::getsockname(sock_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    err = "cannot get the discovery port: " + Kut_errno_text(errno);
    sock_.reset();
    return -1;
  }
  port_ = ntohs(addr.sin_port);
  return 0;
}

// The socket is non-blocking, so the loop ends when recvfrom reports nothing waiting or another
// error. An interrupted call is retried. The content of a datagram is never read, and each
// received one counts once toward the returned total.
int SimDiscovery::answer(SimState& st) {
  int answered = 0;
  for (;;) {
    char buf[512];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(sock_.get(), buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return answered;  // nothing more waiting
    const std::string text = sim_discovery_answer(st);
    ::sendto(sock_.get(), text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    ++answered;
  }
}
