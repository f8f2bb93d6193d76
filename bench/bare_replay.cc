// bare_replay: sends recorded requests one after the other to a server on
// the loopback address, each on a connection of its own, and reads every
// response to its end; with --parse it also parses each response with expat
// and handlers that do nothing. The floor for any client that asks the same
// questions.
//
//   bare_replay DIR PORT [--parse]
//
// DIR holds the NNNN.req files, sent in the order of their numbers. Exit
// status 0 when every response was read (and parsed), 1 otherwise.

#include <arpa/inet.h>
#include <expat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void on_start(void*, const XML_Char*, const XML_Char**) {}
void on_end(void*, const XML_Char*) {}
void on_text(void*, const XML_Char*, int) {}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

bool parse(const std::string& doc) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  return XML_Parse(parser.get(), doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
}

// One exchange: the response read to its end, or "" on failure.
std::string exchange(const std::string& req, uint16_t port, std::vector<char>& buf) {
  Fd sock{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (sock.fd < 0 || ::connect(sock.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return "";
  for (std::size_t sent = 0; sent < req.size();) {
    const ssize_t n = ::send(sock.fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return "";
    sent += static_cast<std::size_t>(n);
  }
  std::string rsp;
  for (;;) {
    const ssize_t n = ::recv(sock.fd, buf.data(), buf.size(), 0);
    if (n < 0) return "";
    if (n == 0) break;
    rsp.append(buf.data(), static_cast<std::size_t>(n));
  }
  return rsp;
}

}  // namespace

int main(int argc, char** argv) {
  const bool with_parse = argc == 4 && std::strcmp(argv[3], "--parse") == 0;
  if (argc != 3 && !with_parse) {
    std::fputs("usage: bare_replay DIR PORT [--parse]\n", stderr);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".req") files.push_back(entry.path());
  }
  // In the order of their numbers, however many digits these have.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return std::stol(a.stem().string()) < std::stol(b.stem().string());
  });
  const auto port = static_cast<uint16_t>(std::atoi(argv[2]));
  std::vector<char> buf(64 * 1024);
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string req((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string rsp = exchange(req, port, buf);
    if (rsp.empty() || (with_parse && !parse(rsp))) {
      std::fprintf(stderr, "bare_replay: no answer to %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("%zu requests answered\n", files.size());
  return 0;
}
