// User tags: the short names of the server's "user" table (its field list, a
// bag of obj-dbfld with tgname, tgfield, tgdesc and tgtype) by which the user
// command reads and writes users.
//
// The tags given on a command line are checked, converted and kept in order
// in a UserTags; tag_upd_user() then lays them on a user object and marks
// them in the object's updflds, so that the server changes exactly those
// fields. The views of a user are returned as text for the handler to print.
#pragma once

#include <string>
#include <string_view>

#include "object/tqx.h"

// The tags of one run and the update-fields text they make.
struct UserTags {
  explicit UserTags(const TqxObj* user_fields);

  const TqxObj* fields;  // the user field list (borrowed)
  TqxPtr tags;           // bag of obj-localtag: tagname, tagvalue, in order
  std::string updflds;   // the update string: "1" at the position of each tag given
};

// Splits "name[=value]" (blanks around the name and the value ignored) and
// adds the tag. 0, or -1 with "no tagname specified" or the message of
// tag_add.
int tag_addstr(UserTags& t, std::string_view text, std::string& err);

// Checks, converts and records one tag. The name must be a tag of the field
// list ("Invalid tag name %s"); it is marked in the update string when it
// has a position there. A non-empty value is converted by tag: "pwd" (unless
// "!") becomes its double hash, "ifd" and "ufd" the flag strings of their
// tag lists, "amk" the decimal mask of its permission text; it must then
// suit the tag's type ("Invalid value %s for tag %s") and fit its field
// ("<field> too long"). 0, or -1 with the message.
int tag_add(UserTags& t, std::string_view name, std::string_view value, std::string& err);

// The stored form of a password: the traditional crypt applied twice with
// the built-in salt, each time keeping the 11 characters after the salt.
// False with a message when the system cannot hash.
bool tag_hash_password(std::string_view password, std::string& hash, std::string& err);

// The list of valid tags: a title, then "name  description" per entry.
std::string tag_list(const TqxObj* fields);

// Stores the value of every tag in order into the user's field (generic
// text set), then sets the user's updflds to the update string. 0, or -1
// with "<field> too long" when a value does not fit.
int tag_upd_user(const UserTags& t, TqxObj* user, std::string& err);

// One user shown in full. With tags given: the value of each tag's field,
// one per line (nothing for an empty one). Otherwise one line per entry of
// the display list, "tag" and a marker ("*" for an inherited value),
// description and value.
std::string tag_show_user(const UserTags& t, const TqxObj* display, const TqxObj* user);

// One line of the user listing (user id, name, DID extension, type, last
// login), preceded by the two header lines when `header` is set.
std::string tag_list_user(const TqxObj* user, bool header);

// A user's time as shown: "never" for -1, else local "YY/MM/DD hh:mm".
std::string tag_user_time(int32_t t);
