// replay_server: answers requests with the responses a server gave to the
// same requests before, so that a client can be timed without the server's
// own cost.
//
//   replay_server DIR
//
// DIR holds NNNN.req and NNNN.rsp pairs as tqxsim --record writes them. A
// request is read up to the end of its document and answered with the
// response recorded for the same bytes; one never recorded is closed without
// an answer. The first line on standard output names the port, on 127.0.0.1.
// It serves one connection at a time until it is killed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kEnd = "</obj-cmdrsp>";

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The request up to the end of its document: the key of its response.
std::string key_of(const std::string& text) {
  const std::size_t end = text.find(kEnd);
  return end == std::string::npos ? text : text.substr(0, end + kEnd.size());
}

bool send_all(int fd, const std::string& text) {
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void serve(int fd, const std::unordered_map<std::string, std::string>& answers) {
  std::string req;
  std::vector<char> buf(64 * 1024);
  while (req.find(kEnd) == std::string::npos) {
    const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
    if (n <= 0) return;
    req.append(buf.data(), static_cast<std::size_t>(n));
  }
  const auto it = answers.find(key_of(req));
  if (it == answers.end() || !send_all(fd, it->second)) return;
  ::shutdown(fd, SHUT_WR);
  while (::recv(fd, buf.data(), buf.size(), 0) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: replay_server DIR\n", stderr);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::unordered_map<std::string, std::string> answers;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1], ec)) {
    if (entry.path().extension() != ".req") continue;
    std::filesystem::path rsp = entry.path();
    rsp.replace_extension(".rsp");
    if (std::filesystem::exists(rsp)) answers[key_of(slurp(entry.path()))] = slurp(rsp);
  }
  if (ec || answers.empty()) {
    std::fprintf(stderr, "replay_server: no recorded requests in %s\n", argv[1]);
    return 1;
  }

  Fd ls{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  const int on = 1;
  ::setsockopt(ls.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (ls.fd < 0 || ::bind(ls.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(ls.fd, 64) != 0 || ::getsockname(ls.fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("replay_server");
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", ntohs(addr.sin_port));
  std::fflush(stdout);
  for (;;) {
    Fd c{::accept4(ls.fd, nullptr, nullptr, SOCK_CLOEXEC)};
    if (c.fd >= 0) serve(c.fd, answers);
  }
}
