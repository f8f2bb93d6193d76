/*
 * Runs one UDP discovery, keeping each answer as an obj-resource in a bag, and splits an answer's
 * colon-separated text into an obj-srvi. cm_query_servers sends the login name through
 * udp_broadcast, whose callback hands each answer to collect; cm_query_to_srvi walks the answer
 * text in kReplyFields order. Buffer sizes come from the installation's INI file and are read once
 * per process by cm_udp_settings.
 */
#include "common/cm_query.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

#include "common/cm_path.h"
#include "config/cfg_list.h"
#include "util/kut_env.h"
#include "util/kut_string.h"

namespace {

// The answer's fields in order.
struct ReplyField {
  const char* field;
  bool number;
};
// Position i is the i-th colon-separated value of an answer; the first, the host name, is stored
// only when no resolved name wins.
constexpr std::array<ReplyField, 7> kReplyFields{{
    {"hostname", false},
    {"version", false},
    {"build", false},
    {"ttfl", true},
    {"ttfm", true},
    {"ttfh", true},
    {"ttfu", true},
}};

// Stores as much of text as the field holds.
void set_cut(TqxObj* obj, const char* field, std::string_view text) {
  const int length = Tqx_Field_Length(obj, field);
  if (length <= 0) return;
  // Keeps at most length - 1 characters, so a field of length 64 takes 63; a length of 0 or below
  // sets nothing.
  const std::string cut(text.substr(0, static_cast<std::size_t>(length - 1)));
  Tqx_Set_Char(obj, field, cut.c_str());
}

std::string_view trim(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\n";
  const std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

// A decimal number, or -1 when the text is empty, not all digits or too big.
int32_t number_of(std::string_view text) {
  text = trim(text);
  // At most nine digits, so v * 10 + digit stays below the int32 limit: "99999999999" and "-2"
  // give -1, and " 7 " gives 7.
  if (Kut_is_all_digits(text) != 1 || text.size() > 9) return -1;
  int32_t v = 0;
  for (char c : text) v = v * 10 + (c - '0');
  return v;
}

// The text of an answer: up to its first zero byte.
std::string_view answer_text(std::span<const char> data) {
  const std::string_view all(data.data(), data.size());
  // Without a zero byte, find returns npos and the whole datagram is kept.
  return all.substr(0, all.find('\0'));
}

// Appends one answer record; an answer whose record cannot be made is dropped.
void collect(TqxBagTail& bag, std::string_view address, std::string_view host, std::span<const char> data) {
  TqxPtr rec(Tqx_Build_Obj("obj-resource"));
  if (!rec) return;
  set_cut(rec.get(), "rname", address);
  set_cut(rec.get(), "rdesc", host);
  set_cut(rec.get(), "rinfo", answer_text(data));
  TqxObj* node = Tqx_Bnew(rec.get());
  if (node == nullptr) return;
  // The record leaves rec only after Tqx_Bnew has made a node for it, so a failed Tqx_Bnew leaves
  // the record with rec.
  rec.release();
  bag.append(node);
}

}  // namespace

UdpSettings cm_udp_settings_load(CmText telqdir) {
  UdpSettings settings;
  if (telqdir.empty()) return settings;
  CfgList config;
  cfg_load(config, cm_path_usrini_file(telqdir), "", "");
  auto size = [&config](const char* name, int64_t dflt) {
    // Clamped so that a negative or oversized configured size still fits an int; for example,
    // 5000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<int64_t>(cfg_fetch_size(config, name, dflt), 0, INT_MAX));
  };
  settings.recv_bufsize = size("UDPRecvBufferSize", CM_UDP_RECV_BUFSIZE);
  settings.send_bufsize = size("UDPSendBufferSize", 0);
  return settings;
}

const UdpSettings& cm_udp_settings() {
  // As a function-local static it is initialised only once, even under concurrent first calls.
  static const UdpSettings settings = cm_udp_settings_load(Kut_get_telqdir(0));
  return settings;
}

TqxPtr cm_query_servers(bool admin, int seconds, CmText address, std::string& errbuf,
                        std::string& notice, const CmQueryOptions& options) {
  const std::string& logname = Kut_get_logname();
  // size() + 1 puts the terminating zero byte into the datagram.
  const std::span<const char> payload(logname.c_str(), logname.size() + 1);
  int port = options.port;
  if (port < 1) port = admin ? CM_QUERY_ADMIN_PORT : UDP_DISCOVERY_PORT;
  std::chrono::milliseconds quiet = options.quiet;
  // A non-positive quiet time falls back to seconds, with at least one second, so seconds 0 gives
  // 1000 ms.
  if (quiet.count() <= 0) quiet = std::chrono::seconds(std::max(seconds, 1));

  TqxBagTail bag;
  const UdpAnswerFn on_answer = [&bag](std::string_view from, std::string_view host,
                                       std::span<const char> data) { collect(bag, from, host, data); };
  udp_broadcast(payload, address, port, quiet, cm_udp_settings(), on_answer, errbuf, notice);
  return TqxPtr(bag.take());
}

TqxPtr cm_query_to_srvi(const TqxObj* record) {
  TqxPtr srvi(Tqx_Build_Obj("obj-srvi"));
  if (!srvi) return nullptr;
  const CmText address = Tqx_Get_Char(record, "rname");
  const CmText resolved = Tqx_Get_Char(record, "rdesc");
  std::string_view rest = CmText(Tqx_Get_Char(record, "rinfo"));

  set_cut(srvi.get(), "hostip", address);
  const bool use_reply_name = resolved.empty() || Kut_strccmp(resolved, address) == 0;
  if (!use_reply_name) set_cut(srvi.get(), "hostname", resolved);
  bool more = true;
  for (std::size_t i = 0; i < kReplyFields.size() && more; ++i) {
    // Takes the text up to the next colon; without a colon, the rest is the last value and the
    // loop stops. So "faxhost:6.1" sets only hostname and version, and any values past the seventh
    // are ignored.
    const std::size_t colon = rest.find(':');
    more = colon != std::string_view::npos;
    const std::string_view value = trim(rest.substr(0, colon));
    if (more) rest.remove_prefix(colon + 1);
    const ReplyField& f = kReplyFields[i];
    if (f.number) {
      Tqx_Set_Word(srvi.get(), f.field, number_of(value));
    } else if (i > 0 || use_reply_name) {
      set_cut(srvi.get(), f.field, value);
    }
  }
  return srvi;
}
