// Finding the fax servers on the local network and describing them.
//
// One discovery datagram goes to the broadcast address (or a given host);
// every server answers with one line of colon-separated facts:
//   host name : version : build : ttfl : ttfm : ttfh : ttfu
// any of which may be empty. Each answer is kept as an obj-resource (rname
// the sender's address, rdesc its host name, rinfo the answer's text) and can
// be turned into an obj-srvi for display.
#pragma once

#include <chrono>
#include <string>

#include "common/cm_text.h"
#include "net/udp_discovery.h"
#include "object/tqx.h"

// The port of discovery aimed at the administration port.
inline constexpr int CM_QUERY_ADMIN_PORT = 2539;
// The receive buffer size when the system configuration names none.
inline constexpr int CM_UDP_RECV_BUFSIZE = 81920;

// Overrides of one discovery, for installations and tests that answer
// elsewhere or sooner.
struct CmQueryOptions {
  int port = 0;                         // below 1: by the admin flag
  std::chrono::milliseconds quiet{0};   // 0: the given seconds
};

// The buffer settings of the installation's system INI file (lib/telqor.ini,
// section COMMON): "UDPRecvBufferSize" (default CM_UDP_RECV_BUFSIZE) and
// "UDPSendBufferSize" (default 0: not set). Without an installation directory
// neither size is set.
UdpSettings cm_udp_settings_load(CmText telqdir);
// The settings of this process's installation, read at the first call and
// kept.
const UdpSettings& cm_udp_settings();

// Runs one discovery and returns the answers in order of arrival (a server
// that answers twice is there twice), or null when none came. The datagram
// carries the caller's login name and its zero byte and goes to port 2539
// when admin is set, else 2996; the collection ends when no answer has come
// for `seconds` (below 1: 1). A non-empty errbuf afterwards means that the
// discovery failed (messages of udp_broadcast); notice may hold a line for the
// user's error stream even when it succeeded.
TqxPtr cm_query_servers(bool admin, int seconds, CmText address, std::string& errbuf,
                        std::string& notice, const CmQueryOptions& options = {});

// A new obj-srvi from one answer record: hostip the sender's address;
// hostname the resolved name, or the answer's host name when the resolved
// name is missing or equals the address (ignoring case), also when the
// answer names none; version and build;
// ttfl, ttfm, ttfh and ttfu the four numbers (-1 when empty or not a decimal
// number that fits). Missing fields stay unset; texts longer than their field
// are cut to fit. Null when the object cannot be built.
TqxPtr cm_query_to_srvi(const TqxObj* record);
