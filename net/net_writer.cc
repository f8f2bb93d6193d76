/*
 * A writer collects output in `buf` up to `chunk` bytes, with `count` bytes held. The text calls
 * go through put_buffered, which sends each chunk as it fills. net_wr_putbuf sends whole chunks
 * directly when nothing is held. Held bytes go out on net_wr_flush, net_wr_close or net_wr_shut.
 * The chunk comes from the send buffer size or `maxbuf`, bounded to [1024, kNetBufCap].
 */
#include "net/net_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "net/net_addr.h"
#include "net/tcp_trace.h"
#include "net/tcp_writer.h"

namespace {

constexpr int kChunkMin = 1024;

std::unique_ptr<NetWriter> make_writer(std::string& err) {
  std::unique_ptr<NetWriter> w(new (std::nothrow) NetWriter);
  // A nothrow allocation, so that running out of memory returns null with "No memory" rather than
  // throwing.
  if (!w) err = "No memory";
  return w;
}

// Copies bytes into the buffer, sending it whenever it holds a full chunk.
int put_buffered(NetWriter& w, std::span<const char> bytes, std::string& err) {
  while (!bytes.empty()) {
    // Only the room left in the chunk is taken. With chunk 1024, count 1000 and 100 bytes, 24 are
    // copied and sent, then the other 76 are buffered.
    size_t take = std::min(bytes.size(), static_cast<size_t>(w.chunk - w.count));
    std::memcpy(w.buf.data() + w.count, bytes.data(), take);
    w.count += static_cast<int>(take);
    bytes = bytes.subspan(take);
    if (w.count == w.chunk && net_wr_flush(w, err) < 0) return -1;
  }
  return 0;
}

}  // namespace

int net_wr_chunk(int sndbuf, int maxbuf) {
  // `maxbuf` 0 with a send buffer of 8192 gives 8192; `maxbuf` 500 gives 1024.
  return std::clamp(maxbuf >= 1 ? maxbuf : sndbuf, kChunkMin, kNetBufCap);
}

std::unique_ptr<NetWriter> net_wr_open(const std::string& host_ip, int port, const std::string& local_host,
                                       const NetSettings& settings, std::string& err) {
  std::string local_ip;
  // The local host is resolved only when a source port is set; otherwise it is ignored and the
  // system picks the source.
  if (settings.outport >= 1 && !local_host.empty() && net_ip_address(local_host, local_ip, err) < 0) return nullptr;
  std::unique_ptr<NetWriter> w = make_writer(err);
  if (!w) return nullptr;
  int local_port = 0;
  UniqueFd sock = tcp_wr_open(host_ip, port, local_ip, settings, local_port, err);
  if (!sock) return nullptr;
  w->sock = std::move(sock);
  w->port = port;
  w->local_port = local_port;
  w->settings = settings;
  // When the send buffer size cannot be read, the writer and its socket are released as `w` goes
  // out of scope.
  if (net_wr_buflen(*w, err) < 0) return nullptr;
  return w;
}

std::unique_ptr<NetWriter> net_wr_init(UniqueFd sock, int port, int local_port, const NetSettings& settings,
                                       std::string& err) {
  std::unique_ptr<NetWriter> w = make_writer(err);
  if (!w) return nullptr;
  w->sock = std::move(sock);
  w->port = port;
  w->local_port = local_port;
  w->settings = settings;
  if (net_wr_buflen(*w, err) < 0) return nullptr;
  return w;
}

int net_wr_putbuf(NetWriter& w, std::span<const char> bytes, std::string& err) {
  while (!bytes.empty()) {
    // With nothing held and at least a chunk to send, one chunk is sent straight from the caller's
    // memory with no copy. A 1 MiB block with chunk 16384 makes 64 direct sends.
    if (w.count == 0 && bytes.size() >= static_cast<size_t>(w.chunk)) {
      if (tcp_wr_send(w.sock.get(), bytes.first(w.chunk), w.settings, err) < 0) return -1;
      bytes = bytes.subspan(w.chunk);
      continue;
    }
    size_t take = std::min(bytes.size(), static_cast<size_t>(w.chunk - w.count));
    // A remainder smaller than a chunk, or what fits beside held bytes, is buffered until a chunk
    // fills or a flush.
    if (put_buffered(w, bytes.first(take), err) < 0) return -1;
    bytes = bytes.subspan(take);
  }
  return 0;
}

int net_wr_putline(NetWriter& w, std::string_view text, std::string& err) {
  return put_buffered(w, text, err);
}

int net_wr_putstrv(NetWriter& w, std::span<const std::string_view> texts, std::string& err) {
  for (std::string_view text : texts) {
    if (put_buffered(w, text, err) < 0) return -1;
  }
  return 0;
}

int net_wr_putpair(NetWriter& w, std::string_view name, std::string_view value, std::string& err) {
  const std::string_view parts[] = {name, "=", value};
  return net_wr_putstrv(w, parts, err);
}

int net_wr_flush(NetWriter& w, std::string& err) {
  if (w.count == 0) return 0;
  int rc = tcp_wr_send(w.sock.get(), std::span<const char>(w.buf.data(), w.count), w.settings, err);
  // The held bytes are dropped even when the send fails, so a later flush does not send them
  // again.
  w.count = 0;
  return rc;
}

int net_wr_close(std::unique_ptr<NetWriter> w, std::string& err) {
  int rc = net_wr_flush(*w, err);
  std::string close_err;
  // A flush error is reported ahead of a close error; the socket is closed either way.
  if (tcp_wr_close(std::move(w->sock), close_err) < 0 && rc == 0) {
    err = close_err;
    rc = -1;
  }
  return rc;
}

int net_wr_shut(std::unique_ptr<NetWriter> w, UniqueFd& sock, std::string& err) {
  int rc = net_wr_flush(*w, err);
  std::string shut_err;
  if (tcp_wr_shut(w->sock.get(), shut_err) < 0 && rc == 0) {
    err = shut_err;
    rc = -1;
  }
  // The socket goes to the caller after the shutdown, whether it succeeded or not.
  sock = std::move(w->sock);
  return rc;
}

UniqueFd net_wr_free(std::unique_ptr<NetWriter> w) {
  return std::move(w->sock);
}

int net_wr_buflen(NetWriter& w, std::string& err) {
  int size = tcp_wr_buflen(w.sock.get(), err);
  if (size < 0) return -1;
  w.chunk = net_wr_chunk(size, w.settings.maxbuf);
  // A smaller chunk than the bytes already buffered: send them now, so the
  // buffer never holds more than one chunk.
  if (w.count >= w.chunk && net_wr_flush(w, err) < 0) return -1;
  return w.chunk;
}

int net_wr_debug(int level) { return tcp_wr_debug(level); }
