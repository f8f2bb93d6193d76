/*
 * A reader turns a TCP socket into a buffered byte source. net_rd_getline refills `buf` by one
 * chunk at a time and moves `pos` toward `count`. net_rd_getbuf drains what is buffered first,
 * then receives straight into the caller's memory. Each receive is bounded by the smaller of the
 * receive time-out and the time left before the deadline, and none is made once the deadline has
 * passed. In the server role, the calls run in the order net_rd_init, net_rd_ready, net_rd_open,
 * then net_rd_release or net_rd_close, and net_rd_end at last.
 */
#include "net/net_reader.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "net/tcp_reader.h"
#include "net/tcp_trace.h"
#include "net/tcp_util.h"

namespace {

// Lower bound of the chunk, so that a tiny receive buffer size still gives refills of 1024 bytes.
constexpr int kChunkMin = 1024;

std::unique_ptr<NetReader> make_reader(std::string& err) {
  // A nothrow allocation, so that running out of memory yields null with `err` set rather than an
  // exception.
  std::unique_ptr<NetReader> r(new (std::nothrow) NetReader);
  if (!r) {
    errno = ENOMEM;
    err = "No memory";
  }
  return r;
}

// A close-on-exec duplicate of `fd`; an empty one for an empty `fd`.
bool dup_fd(const UniqueFd& fd, UniqueFd& out) {
  // No socket to copy counts as success and leaves `out` empty.
  if (!fd) return true;
  out.reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  return static_cast<bool>(out);
}

// One receive within the reader's time-out, cut short at its deadline.
int receive(NetReader& r, std::span<char> bytes, std::string& err) {
  // Once the deadline has passed, no receive is started; the error comes from tcp_rd_expired
  // instead.
  if (net_expired(r.deadline)) return tcp_rd_expired(r.sock.get(), err);
  // The wait is the smaller of `recv_timeout` and the time left: with 30 s and 400 ms left, it
  // waits at most 400 ms.
  return tcp_rd_recv(r.sock.get(), bytes, net_wait_left(r.recv_timeout, r.deadline), err);
}

}  // namespace

std::unique_ptr<NetReader> net_rd_make(const NetSettings& settings, std::string& err) {
  std::unique_ptr<NetReader> r = make_reader(err);
  if (r) {
    r->recv_timeout = settings.recv_timeout;
    r->deadline = settings.deadline;
  }
  return r;
}

void net_rd_attach(NetReader& r, UniqueFd sock, int local_port) {
  r.sock = std::move(sock);
  r.port = local_port;
  r.count = 0;
  r.pos = 0;
}

UniqueFd net_rd_release(NetReader& r) {
  r.count = 0;
  r.pos = 0;
  return std::move(r.sock);
}

int net_rd_getbuf(NetReader& r, std::span<char> bytes, std::string& err) {
  if (bytes.empty()) return 0;
  if (r.pos < r.count) {
    // Only buffered bytes are handed out, even when the caller asked for more. For example, with
    // count 9, pos 5 and a 64-byte span, 4 bytes are copied and returned without a receive.
    size_t n = std::min(bytes.size(), static_cast<size_t>(r.count - r.pos));
    std::memcpy(bytes.data(), r.buf.data() + r.pos, n);
    r.pos += static_cast<int>(n);
    return static_cast<int>(n);
  }
  // The buffer is empty here, so the receive goes straight into `bytes` and `pos`/`count` stay as
  // they are.
  return receive(r, bytes, err);
}

int net_rd_getline(NetReader& r, std::string& line, size_t size, std::string& err) {
  line.clear();
  // One place is kept for a terminator: size 3 yields at most 2 characters, and size 0 or 1
  // returns 0 with an empty line.
  while (line.size() + 1 < size) {
    if (r.pos == r.count) {
      // Both counters are reset before the refill so that the whole buffer, `chunk` bytes, is
      // filled from the start.
      r.pos = r.count = 0;
      int n = receive(r, std::span<char>(r.buf.data(), r.chunk), err);
      // On end of stream or failure, `line` keeps the characters gathered so far.
      if (n <= 0) return -1;
      r.count = n;
    }
    char c = r.buf[r.pos++];
    line += c;
    if (c == '\n') break;
  }
  return 0;
}

int net_rd_close(NetReader& r, std::string& err) {
  if (!r.sock) return 0;
  // The buffer is emptied so that stale bytes are not handed out after the socket is closed.
  r.count = r.pos = 0;
  return tcp_rd_close(std::move(r.sock), err);
}

void net_rd_free(std::unique_ptr<NetReader> r) { r.reset(); }

std::unique_ptr<NetReader> net_rd_init(int port, int timeout, const NetSettings& settings, std::string& err) {
  std::unique_ptr<NetReader> r = net_rd_make(settings, err);
  if (!r) return nullptr;
  r->listen_sock = tcp_rd_init(port, r->port, err);
  if (!r->listen_sock) return nullptr;
  r->timeout = timeout;
  return r;
}

int net_rd_ready(NetReader& r, std::string& err) {
  return tcp_rd_ready(r.listen_sock.get(), r.timeout, err);
}

int net_rd_open(NetReader& r, std::string* peer, std::string& err) {
  std::string peer_ip;
  int peer_port = 0;
  UniqueFd sock = tcp_rd_open(r.listen_sock.get(), peer_ip, peer_port, err);
  if (!sock) return -1;
  r.sock = std::move(sock);
  // The peer address is cut to kNetPeerMax (63) characters.
  r.peer = peer_ip.substr(0, kNetPeerMax);
  if (peer != nullptr) *peer = r.peer;
  r.count = r.pos = 0;
  // The chunk is set from the accepted socket's receive buffer; a failure there fails the open
  // even though the connection is kept.
  return net_rd_buflen(r, err) < 0 ? -1 : 0;
}

int net_rd_end(std::unique_ptr<NetReader> r, std::string& err) {
  if (!r->listen_sock) return 0;
  return tcp_rd_end(std::move(r->listen_sock), err);
}

std::unique_ptr<NetReader> net_rd_dupe(const NetReader& r, std::string& err) {
  std::unique_ptr<NetReader> d = make_reader(err);
  if (!d) return nullptr;
  // Either duplication failing fails the whole copy; the partly built reader and any duplicate are
  // freed with `d`.
  if (!dup_fd(r.listen_sock, d->listen_sock) || !dup_fd(r.sock, d->sock)) {
    err = "Cannot open socket: " + tcp_sys_errstr();
    return nullptr;
  }
  d->port = r.port;
  d->count = r.count;
  d->pos = r.pos;
  d->timeout = r.timeout;
  d->peer = r.peer;
  d->chunk = r.chunk;
  d->recv_timeout = r.recv_timeout;
  d->deadline = r.deadline;
  d->buf = r.buf;
  return d;
}

int net_rd_iplist(NetReader& r, std::vector<NetIface>& out, std::string& err) {
  // The connected socket is preferred, then the listening one. With neither, a short-lived UDP
  // socket serves only for the interface query.
  const UniqueFd& held = r.sock ? r.sock : r.listen_sock;
  if (held) return tcp_iplist(held.get(), out, err);
  UniqueFd probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!probe) {
    err = "cannot get list of IP addresses: " + tcp_sys_errstr();
    return -1;
  }
  return tcp_iplist(probe.get(), out, err);
}

int net_rd_buflen(NetReader& r, std::string& err) {
  const UniqueFd& held = r.sock ? r.sock : r.listen_sock;
  int size = tcp_rd_buflen(held.get(), err);
  if (size < 0) return -1;
  // The socket's size is bounded to [1024, kNetBufCap]: a reported 512 gives 1024.
  r.chunk = std::clamp(size, kChunkMin, kNetBufCap);
  return r.chunk;
}

int net_rd_debug(int level) { return tcp_rd_debug(level); }
