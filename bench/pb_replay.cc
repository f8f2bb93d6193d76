// pb_replay: a server that answers phone-book commands with responses the
// simulated server gave, so that whole pb commands can be timed on many
// records without the simulated server's own cost.
//
//   pb_replay PERSONS OPEN_READ OPEN_WRITE ADD RECORD END CLOSE
//
// Each argument after PERSONS is a recorded response file: to an open for
// reading and one for writing, to a person add, to a person read that found
// a record (its <curper>1</curper> is replaced by the position read) and one
// that found none, and to a close. A read with pbc-first starts a walk of
// PERSONS records: the reads return RECORD PERSONS times, then END.
//
// It prints "listening on 127.0.0.1:PORT" and serves one connection at a
// time on loopback until it is killed: reads one request document, writes
// the response, ends its sending side and waits for the client to close.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::perror(path);
    std::exit(2);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of <tag>...</tag> in doc, or "".
std::string_view element(std::string_view doc, std::string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::size_t beg = doc.find(open);
  if (beg == std::string_view::npos) return {};
  const std::size_t from = beg + open.size();
  const std::size_t end = doc.find('<', from);
  return end == std::string_view::npos ? std::string_view() : doc.substr(from, end - from);
}

bool send_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fputs("usage: pb_replay PERSONS OPEN_READ OPEN_WRITE ADD RECORD END CLOSE\n", stderr);
    return 2;
  }
  const long persons = std::atol(argv[1]);
  const std::string open_read = slurp(argv[2]), open_write = slurp(argv[3]), add = slurp(argv[4]);
  const std::string record = slurp(argv[5]), end = slurp(argv[6]), close = slurp(argv[7]);
  const std::string cursor = "<curper>1</curper>";
  const std::size_t at = record.find(cursor);
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s holds no %s\n", argv[5], cursor.c_str());
    return 2;
  }
  const std::string head = record.substr(0, at) + "<curper>", tail = "</curper>" + record.substr(at + cursor.size());

  const int ls = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(ls, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(ls, 64) != 0 ||
      ::getsockname(ls, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("listen");
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", ntohs(addr.sin_port));
  std::fflush(stdout);

  long read_count = 0;
  std::string req, answer;
  char buf[65536];
  for (;;) {
    const int fd = ::accept4(ls, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    req.clear();
    for (ssize_t n; req.find("</obj-cmdrsp>") == std::string::npos && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
      req.append(buf, static_cast<std::size_t>(n));
    }
    const std::string_view pbcmd = element(req, "pbcmd");
    const std::string* reply = nullptr;
    if (pbcmd == "pbc-open") {
      reply = element(req, "pbmode") == "pbm-write" ? &open_write : &open_read;
    } else if (pbcmd == "pbc-close") {
      reply = &close;
    } else if (pbcmd == "pbc-peradd") {
      reply = &add;
    } else if (pbcmd == "pbc-perget") {
      read_count = element(req, "rcmd") == "pbc-first" ? 1 : read_count + 1;
      if (read_count <= persons) {
        answer = head + std::to_string(read_count) + tail;
        reply = &answer;
      } else {
        reply = &end;
      }
    }
    if (reply != nullptr && send_all(fd, *reply)) {
      ::shutdown(fd, SHUT_WR);
      while (::recv(fd, buf, sizeof buf, 0) > 0) {
      }
    }
    ::close(fd);
  }
}
