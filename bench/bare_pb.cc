// bare_pb: sends recorded phone-book requests to a server on loopback, one
// connection each, as a pb command sends them, and reads each response to
// its end: the floor for any client of the same walk.
//
//   bare_pb PORT OPEN FIRST REPEAT COUNT CLOSE
//
// Sends the request file OPEN, then FIRST ("-" for none), then REPEAT COUNT
// times, then CLOSE. Exit status 0 when every response was read to its end
// and said result 0, 1 otherwise.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::perror(path);
    std::exit(2);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One exchange on a fresh connection: false when it fails or the response
// does not say result 0.
bool exchange(int port, const std::string& req, std::string& rsp) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  for (std::size_t sent = 0; ok && sent < req.size();) {
    const ssize_t n = ::send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
    ok = n > 0;
    if (ok) sent += static_cast<std::size_t>(n);
  }
  ok = ok && ::shutdown(fd, SHUT_WR) == 0;
  rsp.clear();
  char buf[65536];
  for (ssize_t n; ok && (n = ::recv(fd, buf, sizeof buf, 0)) != 0;) {
    ok = n > 0;
    if (ok) rsp.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok && rsp.find("<result>0</result>") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs("usage: bare_pb PORT OPEN FIRST REPEAT COUNT CLOSE\n", stderr);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const std::string open = slurp(argv[2]);
  const std::string first = std::strcmp(argv[3], "-") == 0 ? std::string() : slurp(argv[3]);
  const std::string repeat = slurp(argv[4]);
  const long count = std::atol(argv[5]);
  const std::string close = slurp(argv[6]);
  std::string rsp;
  bool ok = exchange(port, open, rsp) && (first.empty() || exchange(port, first, rsp));
  for (long i = 0; ok && i < count; ++i) ok = exchange(port, repeat, rsp);
  ok = ok && exchange(port, close, rsp);
  if (!ok) std::fputs("bare_pb: an exchange failed\n", stderr);
  return ok ? 0 : 1;
}
