// The simulated server's dialling rules and LCR tables.

#include "sim/dialing.h"

#include <algorithm>
#include <cctype>

#include "object/enum_values.h"
#include "util/kut_string.h"

namespace {

// True only for a non-empty run of ASCII digits, so an empty area code or an empty rule prefix
// after the "+" fails this test.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The number without the characters that only format it; false when
// something else than digits and a leading "+" remains.
bool clean_number(std::string_view number, std::string& out) {
  // Drops blanks, tabs, "-", ".", "/", "(" and ")" and keeps a "+" only as the first kept
  // character. For example, "(617) 555-0150" gives "6175550150", while "1+2" fails because its "+"
  // comes after a digit.
  out.clear();
  for (char c : number) {
    if (c == ' ' || c == '\t' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')') continue;
    if (c == '+' && out.empty()) {
      out += c;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    out += c;
  }
  // A lone "+" or an empty result is refused, so read_number can index d[0] without a size check.
  return !out.empty() && out != "+";
}

// The forms a number can take.
enum class Form { extension, local, national, international };

// Reads the form of a number: for a local number the seven digits, for a
// national one the ten digits, for an international one the digits after the
// country code's "+". A national number of the server's own country given
// in international form counts as national.
int read_number(const SimDialCodes& codes, std::string_view number, Form& form, std::string& digits,
                std::string& err) {
  // A number that fails clean_number is reported with its text as given, not as cleaned.
  std::string d;
  if (!clean_number(number, d)) {
    err = "Invalid dial string " + std::string(number);
    return -1;
  }
  std::string intl;
  // The "+" form and the international prefix form both give intl. The prefix is only taken when
  // more follows it, so "011" alone falls through to the length rules below.
  if (d[0] == '+') {
    intl = d.substr(1);
  } else if (!codes.intl.empty() && d.size() > codes.intl.size() && d.starts_with(codes.intl)) {
    intl = d.substr(codes.intl.size());
  }
  if (!intl.empty()) {
    // With country "1", "+16175550150" gives intl "16175550150", whose 11 digits equal 1 + 10, so
    // it is read as national "6175550150". Anything else after the prefix, such as "442079460000",
    // stays international.
    if (!codes.country.empty() && intl.starts_with(codes.country) && intl.size() == codes.country.size() + 10) {
      form = Form::national;
      digits = intl.substr(codes.country.size());
    } else {
      form = Form::international;
      digits = intl;
    }
    return 0;
  }
  // Only an 11-digit number loses its long-distance prefix: "12125550100" becomes the national
  // "2125550100". An 11-digit number without that prefix falls through to the error below.
  if (d.size() == 11 && !codes.longdist.empty() && d.starts_with(codes.longdist)) d.erase(0, codes.longdist.size());
  // The lengths 6, 8 and 9, and anything of 11 or more digits left at this point, are refused. For
  // example, "12345678" gives "unknown number format".
  if (d.size() == 10) {
    form = Form::national;
  } else if (d.size() == 7) {
    form = Form::local;
  } else if (d.size() <= 5) {
    form = Form::extension;
  } else {
    err = "Cannot convert " + std::string(number) + ": unknown number format";
    return -1;
  }
  digits = d;
  return 0;
}

// The entries of a table.
TqxObj* entries(const SimState& st, int32_t listtype) {
  // The listptr of the listtype's table, as found by sim_lcr_table.
  return Tqx_Get_List(sim_lcr_table(st, listtype), "listptr");
}

// Whether name is one of the state's queues, judged by sim_find over SimState::queues.
bool is_queue(const SimState& st, std::string_view name) {
  return sim_find(st, &SimState::queues, name) != nullptr;
}

// Digits, ",", "*" and "#" only. An empty prefix passes, while "9,x" fails on the "x".
bool dialable_prefix(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0 || c == ',' || c == '*' || c == '#'; });
}

}  // namespace

// A linear search that returns the first table whose listtype matches.
const TqxObj* sim_lcr_table(const SimState& st, int32_t listtype) {
  for (const TqxPtr& table : st.lcr) {
    if (Tqx_Get_Enum(table.get(), "listtype") == listtype) return table.get();
  }
  return nullptr;
}

// An entry whose value is empty can't be told apart from a missing entry. The callers that test
// for emptiness therefore treat a host with no address as no host.
std::string sim_lcr_value(const SimState& st, int32_t listtype, std::string_view name) {
  for (const TqxObj* tag : TqxItems(entries(st, listtype))) {
    if (Kut_strccmp(sim_text(tag, "tagname"), name) == 0) return sim_text(tag, "tagvalue");
  }
  return "";
}

// Each code is looked up on its own, and a missing one becomes "". The parsing code skips the
// international, country and long-distance steps whose code is empty.
SimDialCodes sim_dial_codes(const SimState& st) {
  return {sim_lcr_value(st, kLstDialcodes, "country"), sim_lcr_value(st, kLstDialcodes, "area"),
          sim_lcr_value(st, kLstDialcodes, "longdist"), sim_lcr_value(st, kLstDialcodes, "intl")};
}

int sim_dial_number(const SimDialCodes& codes, std::string_view number, std::string_view areacode, std::string& out,
                    std::string& err) {
  // An explicit area code must be all digits and exactly as long as the server's own. With "617",
  // the code "21" is refused for its length and "2a2" for its letter.
  if (!areacode.empty() && (!all_digits(areacode) || areacode.size() != codes.area.size())) {
    err = "Invalid area code " + std::string(areacode);
    return -1;
  }
  Form form;
  std::string digits;
  if (read_number(codes, number, form, digits, err) != 0) return -1;
  const std::string area = areacode.empty() ? codes.area : std::string(areacode);
  switch (form) {
    case Form::extension:
      out = digits;
      break;
    case Form::local:
      // Inside the server's own area only the seven digits are dialled. For area 212 the result is
      // "1" + "212" + "5550150" = "12125550150".
      out = area == codes.area ? digits : codes.longdist + area + digits;
      break;
    case Form::national:
      // A national number in the server's area is cut to seven digits, so "6175550150" gives
      // "5550150". Others get the long-distance prefix, so "2125550100" gives "12125550100". With
      // an empty area code, starts_with succeeds and every national number is dialled as its ten
      // digits.
      out = digits.starts_with(codes.area) ? digits.substr(codes.area.size()) : codes.longdist + digits;
      break;
    case Form::international:
      // "442079460000" gives "011442079460000".
      out = codes.intl + digits;
      break;
  }
  return 0;
}

int sim_intl_number(const SimDialCodes& codes, std::string_view number, std::string& out, bool& extension,
                    std::string& err) {
  Form form;
  std::string digits;
  if (read_number(codes, number, form, digits, err) != 0) return -1;
  extension = form == Form::extension;
  switch (form) {
    case Form::extension: out = digits; break;
    // A local number here always takes the server's own area, because this function has no area
    // code parameter: "5550150" gives "+16175550150".
    case Form::local: out = "+" + codes.country + codes.area + digits; break;
    case Form::national: out = "+" + codes.country + digits; break;
    case Form::international: out = "+" + digits; break;
  }
  return 0;
}

std::string sim_dial_prefix(const SimState& st, std::string_view dest) {
  const TqxObj* queue = sim_find(st, &SimState::queues, dest);
  // A name that is not a queue of type kQueClass is looked up directly as a device rule. A class
  // instead uses the rule of its first member, in list order, whose rule is not empty.
  if (queue == nullptr || Tqx_Get_Enum(queue, "qtype") != kQueClass) return sim_lcr_value(st, kLstDevrules, dest);
  for (const TqxObj* member : TqxItems(sim_members(queue))) {
    std::string prefix = sim_lcr_value(st, kLstDevrules, sim_text(member, "dname"));
    if (!prefix.empty()) return prefix;
  }
  return "";
}

int sim_lcr_route(const SimState& st, std::string_view number, std::string& action, std::string& target,
                  std::string& err) {
  std::string intl;
  bool extension = false;
  // Rules are matched against the "+" form, so "555-0150" is tested as "+16175550150". An
  // extension is never routed.
  if (sim_intl_number(sim_dial_codes(st), number, intl, extension, err) != 0) return -1;
  action = "nochange";
  target.clear();
  if (extension) return 0;
  // The longest rule prefix that the number begins with decides.
  std::string rule;
  std::string to;
  for (const TqxObj* tag : TqxItems(entries(st, kLstLcrrules))) {
    const std::string prefix = sim_text(tag, "tagname");
    // The strict ">" keeps the first of several equally long matches. For example, "+442079460000"
    // picks "+44" over "+4" whatever their order in the table.
    if (intl.starts_with(prefix) && prefix.size() > rule.size()) {
      rule = prefix;
      to = sim_text(tag, "tagvalue");
    }
  }
  // No rule, or a rule naming this server's own route name (compared ignoring case), leaves the
  // call where it is.
  if (rule.empty() || Kut_strccmp(to, sim_lcr_value(st, kLstLcrroute, "name")) == 0) return 0;
  // A host name wins over a queue of the same name. A host with an empty address is not found here
  // and falls through to the queue test.
  if (!sim_lcr_value(st, kLstLcrhosts, to).empty()) {
    action = "route";
  } else if (is_queue(st, to)) {
    action = "queue";
  } else {
    err = "LCR host rule " + rule + ": unknown host or destination " + to;
    return -1;
  }
  target = to;
  return 0;
}

// The tables are checked in a fixed order: route name, host addresses, host rules, then device
// rules. Only the first fault is reported, so a caller sees later faults only after earlier ones
// are gone.
int sim_lcr_check(const SimState& st, std::string& err) {
  const std::string route = sim_lcr_value(st, kLstLcrroute, "name");
  if (route.empty()) {
    err = "No LCR route name for this server";
    return -1;
  }
  for (const TqxObj* tag : TqxItems(entries(st, kLstLcrhosts))) {
    if (sim_text(tag, "tagvalue").empty()) {
      err = "LCR host " + sim_text(tag, "tagname") + " has no address";
      return -1;
    }
  }
  for (const TqxObj* tag : TqxItems(entries(st, kLstLcrrules))) {
    const std::string prefix = sim_text(tag, "tagname");
    const std::string to = sim_text(tag, "tagvalue");
    // A prefix must be "+" followed by at least one digit: "+" alone and "+4a" are both refused.
    if (prefix.size() < 2 || prefix[0] != '+' || !all_digits(prefix.substr(1))) {
      err = "LCR host rule " + prefix + ": invalid number prefix";
      return -1;
    }
    // The same resolution as sim_lcr_route uses: the route name, a host with an address, or a
    // queue.
    if (Kut_strccmp(to, route) != 0 && sim_lcr_value(st, kLstLcrhosts, to).empty() && !is_queue(st, to)) {
      err = "LCR host rule " + prefix + ": unknown host or destination " + to;
      return -1;
    }
  }
  for (const TqxObj* tag : TqxItems(entries(st, kLstDevrules))) {
    const std::string device = sim_text(tag, "tagname");
    if (sim_find(st, &SimState::devices, device) == nullptr) {
      err = "LCR device rule " + device + ": device " + device + " does not exist";
      return -1;
    }
    // An empty prefix passes dialable_prefix and so is accepted here.
    if (!dialable_prefix(sim_text(tag, "tagvalue"))) {
      err = "LCR device rule " + device + ": invalid dial prefix " + sim_text(tag, "tagvalue");
      return -1;
    }
  }
  return 0;
}
