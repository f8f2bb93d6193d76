/*
 * Parses request-id texts into obj-reqid objects and writes them back. cm_str_to_reqid reads an
 * optional prefix, then a sequence number or an escaped reference, then an optional member number,
 * and sets every field of the new object together. cm_reqid_to_str writes the same forms with
 * escaping, and cm_reqid_type maps a stored type to the one callers act on.
 */
#include "common/cm_reqid.h"

#include <charconv>
#include <optional>

#include "util/kut_string.h"

namespace {

constexpr std::size_t kMaxQueue = 31;
constexpr std::size_t kMaxClient = 31;
constexpr std::size_t kMaxReference = 255;

// A positive decimal number made of digits only, or nothing.
std::optional<int32_t> digits_value(CmText text) {
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars rejects out-of-range values such as "99999999999" and stops at a non-digit, leaving
  // end short; the sign test refuses a leading "-", which from_chars would accept.
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '+' || text[0] == '-') {
    return std::nullopt;
  }
  return value;
}

// The reference part: up to the next unescaped "-". Fills client and
// reference and returns the position after the part.
std::size_t read_reference(CmText text, std::string& client, std::string& reference) {
  bool have_client = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '-'; ++i) {
    char c = text[i];
    // A backslash takes the next character, so an escaped "-" or ":" is never tested as a
    // separator; a backslash at the very end is kept as itself.
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
    } else if (c == ':' && !have_client) {
      have_client = true;
      client = reference.substr(0, kMaxClient);
      reference.clear();
      continue;
    }
    reference += c;
  }
  return i;
}

void append_escaped(std::string& out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '-' || *p == ':') out += '\\';
    out += *p;
  }
}

}  // namespace

TqxPtr cm_str_to_reqid(CmText text, int32_t default_type) {
  int32_t type = default_type;
  bool by_reference = false;
  std::string queue;
  // Empty text and any text not starting with a digit need a prefix ended by "-"; "g77" has none
  // and is refused.
  if (text.empty() || text[0] < '0' || text[0] > '9') {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return nullptr;
    const std::string_view prefix = text.substr(0, dash);
    if (Kut_strccmp(prefix, "g") == 0) {
      type = CM_REQ_GROUP;
    } else if (Kut_strccmp(prefix, "gr") == 0) {
      type = CM_REQ_GROUP;
      by_reference = true;
    } else if (Kut_strccmp(prefix, "r") == 0) {
      type = CM_REQ_REGULAR;
      by_reference = true;
    } else {
      if (prefix.size() > kMaxQueue) return nullptr;
      queue = prefix;
    }
    text.remove_prefix(dash + 1);
  }

  int32_t seqno = 0;
  std::string client;
  std::string reference;
  std::size_t end = 0;
  if (by_reference) {
    end = read_reference(text, client, reference);
    // "r-" and "r-acct:" leave the reference empty and are refused.
    if (reference.empty() || reference.size() > kMaxReference) return nullptr;
  } else {
    end = text.find('-');
    const std::optional<int32_t> number = digits_value(text.substr(0, end));
    // Sequence number 0 is refused, as in "0" and "g-0".
    if (!number || *number == 0) return nullptr;
    seqno = *number;
  }

  int32_t memno = 0;
  if (end < text.size()) {
    // The member number must be the whole rest, so "12-" and "12-3-4" are refused; any member
    // makes the request a group member, so "123-4" gives group 123, member 4.
    const std::optional<int32_t> member = digits_value(text.substr(end + 1));
    if (!member) return nullptr;
    memno = *member;
    type = CM_REQ_GROUP;
  }

  TqxPtr reqid(Tqx_Build_Obj("obj-reqid"));
  if (!reqid) return nullptr;
  TqxObj* r = reqid.get();
  if (Tqx_Set_Long(r, "seqno", seqno) != 0 || Tqx_Set_Enum(r, "reqtype", type) != 0 ||
      Tqx_Set_Char(r, "queue", queue.c_str()) != 0 || Tqx_Set_Word(r, "memno", memno) != 0 ||
      Tqx_Set_Char(r, "appref", reference.c_str()) != 0 ||
      Tqx_Set_Char(r, "clientid", client.c_str()) != 0) {
    return nullptr;
  }
  return reqid;
}

std::string cm_reqid_to_str(const TqxObj* reqid) {
  std::string out;
  if (Tqx_Get_Enum(reqid, "reqtype") == CM_REQ_GROUP) out += 'g';
  if (const char* appref = Tqx_Get_Char(reqid, "appref"); appref != nullptr) {
    out += "r-";
    if (const char* client = Tqx_Get_Char(reqid, "clientid"); client != nullptr) {
      append_escaped(out, client);
      out += ':';
    }
    append_escaped(out, appref);
  } else {
    const int32_t gseqno = Tqx_Get_Long(reqid, "gseqno");
    if (!out.empty()) out += '-';
    // gseqno is written unless it reads -1, and seqno otherwise; a group without a reference
    // becomes g-<number>.
    out += std::to_string(gseqno != -1 ? gseqno : Tqx_Get_Long(reqid, "seqno"));
  }
  if (const int32_t memno = Tqx_Get_Word(reqid, "memno"); memno > 0) {
    out += '-';
    out += std::to_string(memno);
  }
  return out;
}

int32_t cm_reqid_type(const TqxObj* reqid) {
  const int32_t type = Tqx_Get_Enum(reqid, "reqtype");
  if (type == -1) return CM_REQ_REGULAR;
  if (type == CM_REQ_GROUP && Tqx_Get_Word(reqid, "memno") > 0) return CM_REQ_REGULAR;
  return type;
}
