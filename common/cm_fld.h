// User and inherited field defaults.
//
// A user (obj-user) may take settings from a parent profile, and an
// administrator decides which settings a user may edit. Both facts are kept
// per field in flag strings stored in the user itself: inhflds (inherit from
// the profile: "1", own value: "0") and usrflds (the user may edit: "1", may
// not: "0", may edit and is marked with "*" in lists: "2"). updflds marks
// the fields that an update sets ("1"), and mrgflds reports the fields that a
// merge took from the profile ("1").
//
// A flag string is exactly CM_FLD_LEN characters, one per position; "." is
// "not set" and position 0 is never used. The field control table gives each
// controllable field its tag and position. Tags and field names compare
// without regard to case.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/cm_text.h"
#include "object/tqx.h"

// The length of a flag string; the object fields hold it and a zero byte.
inline constexpr std::size_t CM_FLD_LEN = 255;
// The character of a position that is not set.
inline constexpr char CM_FLD_UNSET = '.';
// The position of mrgflds that marks the directory list as taken from the
// profile (it has no row of its own).
inline constexpr std::size_t CM_FLD_MRG_DIRS = 162;

// One row of the field control table. pos 0: the field is not under control;
// its inherit and edit values are then fixed (inh_fixed, usr_fixed).
struct CmFldRow {
  const char* tag;
  const char* field;
  int pos;
  char inh_fixed = '\0';
  char usr_fixed = '\0';
};

// The table, row by row (cm_fld_table.cc).
extern const std::span<const CmFldRow> cm_fld_tbl;

// The row of a tag or of a field name, or null.
const CmFldRow* cm_fld_row_tag(std::string_view tag);
const CmFldRow* cm_fld_row_field(std::string_view field);

// Sets buf to a fresh string: CM_FLD_LEN times ".".
void cm_fld_init(std::string& buf);

// The field name of a tag and the tag of a field name; null when unknown.
const char* cm_fld_field(std::string_view tag);
const char* cm_fld_tag(std::string_view field);

// The default strings: inherit "1" at every controlled position except frname
// ("0"); edit "1" at every controlled position; "." elsewhere.
void cm_fld_inh_default(std::string& buf);
void cm_fld_usr_default(std::string& buf);

// Sets the position of tag in buf to value ("0" or "1" for inherit; "0", "1"
// or "2" for edit). 0, or -1 with buf unchanged and errbuf set to
// "invalid inherit fields length" (buf is not CM_FLD_LEN long),
// "invalid inherit value %d for tag %s" (the value's character code),
// "invalid tag %s for inherit" or "tag %s not under inherit control"; the
// edit forms say "edit" instead of "inherit".
int cm_fld_inh_set_val(std::string& buf, std::string_view tag, char value, std::string& errbuf);
int cm_fld_usr_set_val(std::string& buf, std::string_view tag, char value, std::string& errbuf);

// Fills buf from tag names separated by ",": every listed tag gets "1" (for
// edit, a tag written with a leading "*" gets "2"), every other controlled
// position "0". Blanks around a name are ignored, empty names skipped. 0, or
// -1 at the first failing tag with its message from the set function (buf is
// then unchanged).
int cm_fld_inh_list_fill(std::string& buf, CmText list, std::string& errbuf);
int cm_fld_usr_list_fill(std::string& buf, CmText list, std::string& errbuf);

// The tags whose position holds "1", in table order, joined by ","; the edit
// form also lists the tags holding "2", with "*" before them. Positions beyond
// the end of buf are skipped; an empty buf gives "".
std::string cm_fld_inh_list(CmText buf);
std::string cm_fld_usr_list(CmText buf);

// The character at the position of a tag (or field name) in buf; the fixed
// value for an uncontrolled row whatever buf holds; -1 for an unknown name or
// a buf too short for the position (an empty buf included).
int cm_fld_inh_val_tag(CmText buf, std::string_view tag);
int cm_fld_inh_val_fld(CmText buf, std::string_view field);
int cm_fld_usr_val_tag(CmText buf, std::string_view tag);
int cm_fld_usr_val_fld(CmText buf, std::string_view field);

// Merges a profile into a user. With copy, the user first takes the profile's
// inhflds, usrflds, makeprof and inherit, and isprofile becomes the profile's
// makeprof; without copy, the user's own inherit mode must be dynamic or
// static. Every controlled field (but inhflds) that the user's inhflds marks
// "1" and the profile has a value for is copied as text: without copy when
// the user has no value, with copy over the user's value when the mode is
// static. With parentdirs set, the user's directories become a copy of the
// profile's. The copied fields (and CM_FLD_MRG_DIRS for the directories) are
// marked in the user's mrgflds. Nothing happens without a profile or when the
// inhflds string is not CM_FLD_LEN long.
void cm_fld_inh_fill(TqxObj* user, const TqxObj* profile, bool copy);

// Clears every controlled field (but inhflds and usrflds) whose edit flag is
// not "1", when the user's usrflds is a valid string.
void cm_fld_usr_clean(TqxObj* user);

// 1 when at least one controlled field (but inhflds and usrflds) has a value.
int cm_fld_usr_profile(const TqxObj* user);

// Fills dst (obj-user) from src (obj-user). With a valid updflds in dst, each
// stored field in table order: a controlled field marked "1" keeps its value;
// otherwise an empty text takes the source's, a text beginning with "!" is
// cleared, an unset (-1) enumeration, number, switch or time takes the
// source's; other types are kept. Without a valid updflds, the generic update
// (Tqx_Update_Obj without override). Returns dst; unchanged when either is
// not an obj-user.
TqxObj* cm_fld_update(TqxObj* dst, const TqxObj* src);

// The rname values of a bag of obj-resource joined by ","; stops at an entry
// without a name.
std::string cm_fld_dir_list(const TqxObj* bag);

// A new master profile (clientid "-master-") with its defaults, or null when
// it cannot be built.
TqxPtr cm_fld_master_default();
