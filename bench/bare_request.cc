// bare_request: the whole-process floor of one request: connects to a server
// on the loopback address, sends a recorded request as it is, and parses the
// response with expat (handlers that only count the depth) up to the end tag
// of its top-level element. Uses nothing but the C library and expat, so
// that its start-up is that of the smallest program doing the same exchange.
//
//   bare_request REQUEST_FILE PORT
//
// Exit status 0 when the response was complete and well formed, 1 otherwise.

#include <arpa/inet.h>
#include <expat.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Depth {
  int open = 0;
  bool done = false;
};

void on_start(void* data, const XML_Char*, const XML_Char**) { ++static_cast<Depth*>(data)->open; }

void on_end(void* data, const XML_Char*) {
  auto* d = static_cast<Depth*>(data);
  if (--d->open == 0) d->done = true;
}

int fail(const char* what) {
  std::perror(what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bare_request REQUEST_FILE PORT\n", stderr);
    return 2;
  }
  static char req[1 << 16];
  const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(argv[1]);
  const ssize_t len = ::read(in, req, sizeof req);
  ::close(in);
  if (len <= 0) return fail(argv[1]);

  const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return fail("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return fail("connect");
  for (ssize_t sent = 0; sent < len;) {
    const ssize_t n = ::send(sock, req + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL);
    if (n < 0) return fail("send");
    sent += n;
  }

  Depth depth;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &depth);
  XML_SetElementHandler(parser, on_start, on_end);
  constexpr int kChunk = 64 * 1024;
  while (!depth.done) {
    void* buf = XML_GetBuffer(parser, kChunk);
    if (buf == nullptr) return 1;
    const ssize_t n = ::recv(sock, buf, kChunk, 0);
    if (n < 0) return fail("recv");
    if (XML_ParseBuffer(parser, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
      std::fprintf(stderr, "bare_request: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
      return 1;
    }
    if (n == 0) break;
  }
  XML_ParserFree(parser);
  ::close(sock);
  return depth.done ? 0 : 1;
}
