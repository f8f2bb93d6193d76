// bare_fetch: sends a recorded request to a server on the loopback address
// and reads the response to its end, the floor for any client that asks the
// same question.
//
//   bare_fetch REQUEST_FILE PORT OUTPUT_FILE
//
// Exit status 0 when the response was read to its end, 1 otherwise.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

int fail(const char* what) {
  std::perror(what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: bare_fetch REQUEST_FILE PORT OUTPUT_FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string req((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) return fail(argv[1]);

  Fd sock{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (sock.fd < 0) return fail("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return fail("connect");
  for (std::size_t sent = 0; sent < req.size();) {
    const ssize_t n = ::send(sock.fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
    if (n < 0) return fail("send");
    sent += static_cast<std::size_t>(n);
  }
  if (::shutdown(sock.fd, SHUT_WR) != 0) return fail("shutdown");

  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  std::vector<char> buf(64 * 1024);
  for (;;) {
    const ssize_t n = ::recv(sock.fd, buf.data(), buf.size(), 0);
    if (n < 0) return fail("recv");
    if (n == 0) break;
    out.write(buf.data(), n);
  }
  out.close();
  return out ? 0 : fail(argv[3]);
}
