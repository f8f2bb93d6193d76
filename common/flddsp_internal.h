// Helpers shared by the parts of the field display engine.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "object/tqx.h"

namespace flddsp {

// The text of a nullable C string.
inline std::string_view sv(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// A string field of an obj-dbfld or obj-ctag entry ("" when empty).
inline std::string_view get(const TqxObj* entry, std::string_view field) {
  return sv(Tqx_Get_Char(entry, field));
}

// The text without surrounding white space.
inline std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// 1 when the names are equal ignoring case.
bool same(std::string_view a, std::string_view b);

// True for an obj-list bag (a List object).
bool is_list_obj(const TqxObj* obj);

// The same-named entry of a List object, or null.
TqxObj* list_entry(const TqxObj* listobj, std::string_view tgname);

// Seconds of text read as local time: "now" 0, "-1", empty or unreadable -1.
int32_t local_to_time(std::string_view text);
// Fourteen digits of local date and time, "now" for 0, "-1" for unset.
std::string time_to_local(int32_t t);

// Appends item (taken) to the bag held by list; false when no node could be
// made (the item is then freed).
bool append(TqxPtr& list, TqxPtr item);

// Cuts text to the line limit.
void cap(std::string& text);
// Appends text without passing the line limit.
void put(std::string& buf, std::string_view text);
void put(std::string& buf, char c);

// Appends value with a backslash before each character of specials.
void put_escaped(std::string& buf, std::string_view value, std::string_view specials);

// Appends a value of a delimited line: a backslash before each double quote,
// and each run of backslashes that stands before a double quote (or, in a
// quoted value, at its end) doubled, so that the reader tells the quote that
// ends a value from one inside it.
void put_delimited(std::string& buf, std::string_view value, bool quoted);

// The members of one object in mode json, without the braces (see
// cm_fld_obj_to_json).
void json_members(std::string& buf, const TqxObj* obj, const TqxObj* list);

// Appends one member "name":value, with a comma before it unless buf is empty.
void json_member(std::string& buf, std::string_view name, std::string_view json);

// The characters escaped inside double quotes in modes tag and eval, and tcl.
inline constexpr std::string_view kEvalSpecials = "\\`\"$";
inline constexpr std::string_view kTclSpecials = "\\[]\"$";

}  // namespace flddsp
