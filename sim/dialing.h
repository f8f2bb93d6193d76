// The simulated server's dialling rules and LCR tables.
//
// The tables are obj-reqlst objects of the state (SimState::lcr), one per
// listtype, whose listptr holds obj-localtag entries (tagname, tagvalue):
//   lst-dialcodes  the server's own codes: country, area, longdist, intl;
//   lst-devrules   device -> the dial prefix of its line ("9,");
//   lst-lcrrules   "+<digits>" number prefix -> LCR host, this server's route
//                  name or a destination;
//   lst-lcrhosts   LCR host -> its address;
//   lst-lcrroute   name -> this server's route name.
//
// A number is read in one of these forms, after blanks, "-", ".", "/", "(" and
// ")" are dropped: "+" and an international number; the international prefix
// and one; the long-distance prefix and a ten-digit national number; a
// ten-digit national number; a seven-digit local number (in the assumed area);
// or an extension of at most five digits, which stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/state.h"

struct SimDialCodes {
  std::string country;   // the server's country code ("1")
  std::string area;      // its area code ("617")
  std::string longdist;  // the long-distance prefix ("1")
  std::string intl;      // the international prefix ("011")
};

// The table of a listtype, or null.
const TqxObj* sim_lcr_table(const SimState& st, int32_t listtype);

// The value of the first entry named name (ignoring case) in the table of a
// listtype; "" when there is none.
std::string sim_lcr_value(const SimState& st, int32_t listtype, std::string_view name);

// The server's dialling codes, from its lst-dialcodes table.
SimDialCodes sim_dial_codes(const SimState& st);

// The digits to dial for a number from this server, with `areacode` (empty:
// the server's own) the area of a seven-digit number. 0 with out, or -1 with
// a message in err.
int sim_dial_number(const SimDialCodes& codes, std::string_view number, std::string_view areacode, std::string& out,
                    std::string& err);

// The international form of a number ("+16175550150"); an extension stays as
// it is and gives `extension` true. 0, or -1 with a message in err.
int sim_intl_number(const SimDialCodes& codes, std::string_view number, std::string& out, bool& extension,
                    std::string& err);

// The dial prefix of a destination: the device rule of a device, or of the
// first member of a class that has one; "" for none.
std::string sim_dial_prefix(const SimState& st, std::string_view dest);

// What the LCR tables do with a number: action "nochange", "route" (target:
// the LCR host) or "queue" (target: the destination). 0, or -1 with a message.
int sim_lcr_route(const SimState& st, std::string_view number, std::string& action, std::string& target,
                  std::string& err);

// Whether the LCR tables hold together: a route name, an address for every
// host, host rules on "+<digits>" prefixes naming a host, this server or a
// destination, device rules on existing devices with dialable prefixes. 0, or
// -1 with the first fault in err.
int sim_lcr_check(const SimState& st, std::string& err);
