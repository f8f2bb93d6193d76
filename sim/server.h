// The simulated server's connection handling: it listens on one TCP port and
// serves its connections side by side in one poll loop, so that a slow or
// idle client never holds another; each connection carries one request
// document and gets one response document, in the administration protocol's
// XML text form. Requests are handled one at a time, in the order they are
// complete, so the state needs no locking.
#pragma once

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "net/unique_fd.h"
#include "object/tqx.h"
#include "sim/discovery.h"
#include "sim/faults.h"
#include "sim/state.h"
#include "xml/xd.h"

struct SimServerOptions {
  std::string listen = "127.0.0.1";    // address to bind (IPv4 or IPv6)
  int port = 2539;                     // 0: any free port
  int query_port = SIM_DISCOVERY_PORT; // UDP port answering discovery; 0: any free one; -1: none
  std::string record_dir;              // where to keep NNNN.req and NNNN.rsp, "" for none
  int timeout_ms = 5000;               // a client silent this long is dropped
  int conn_timeout_ms = 300000;        // no connection lasts longer than this
  std::size_t max_connections = 1000;  // served at once; more wait in the listen queue
  std::size_t max_request = 16u << 20; // larger requests are refused
  std::size_t max_elements = 10000;    // so are requests with more elements
  std::FILE* log = nullptr;            // one line per request, when given
};

// The response envelope for a request document (null: none could be read,
// with the reason in read_err): the operation's reply, or an error response
// for a document that is not an administration request. The operation's
// changes are saved (or undone) by the dispatcher (sim_dispatch).
TqxPtr sim_handle_request(SimState& st, XdNode* doc, const std::string& read_err);

// An error response: result and errmsg set, cmdtype when it is not -1.
TqxPtr sim_error_response(int32_t result, const std::string& msg, int32_t cmdtype);

// The XML text of a response envelope, as it goes on the wire, with the files
// it names embedded, except a state's job status file (frqfile), which stays
// in the server's spool and is named by its path. 0, or -1 with a message in
// err.
int sim_render(const TqxObj* rsp, std::string& text, std::string& err);

class SimServer {
 public:
  SimServer();
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Binds and listens, and binds the discovery port; port() and query_port()
  // then tell them. 0, or -1 with a message.
  int open(const SimServerOptions& opt, SimState& st, SimFaults faults, std::string& err);
  int port() const { return port_; }
  // The UDP port that answers discovery, -1 for none.
  int query_port() const { return discovery_.is_open() ? discovery_.port() : -1; }
  // The numeric address bound (dotted IPv4, or IPv6 text).
  const std::string& address() const { return address_; }
  // The IPv4 address that answers discovery.
  const std::string& discovery_address() const { return discovery_address_; }
  // Serves connections side by side, and answers discovery between their
  // steps, until *stop becomes non-zero. Returns 0, or -1 with a message when
  // listening fails.
  int run(const volatile std::sig_atomic_t* stop, std::string& err);

  struct Conn;

 private:
  void accept_all();
  void on_readable(Conn& c);
  void on_request(Conn& c);
  void on_writable(Conn& c);
  void finish(Conn& c, bool delivered);
  void record(int number, const char* ext, const std::string& bytes);

  SimServerOptions opt_;
  SimState* st_ = nullptr;
  SimFaults faults_;
  UniqueFd listen_;
  SimDiscovery discovery_;
  int port_ = -1;
  std::string address_;
  std::string discovery_address_;
  int count_ = 0;  // connections accepted, numbering the record files
  std::map<int, std::unique_ptr<Conn>> conns_;  // by descriptor
};
