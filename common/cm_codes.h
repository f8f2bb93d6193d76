// Code tables: the small closed sets the fax server speaks of.
//
// Each table row has a keyword that users type and configuration files store,
// a numeric value that travels in objects, and a message id whose localised
// text (res_msg.h) describes it. Keywords compare without regard to case.
// Lookups never fail loudly: unknown keywords and values give the fall-back
// results stated below, which callers turn into their own messages.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "common/cm_text.h"

// A row of the flow, speaker, priority, page length, resolution and result
// tables. value is the mode, the priority level, the length in hundredths of
// an inch or the result code.
struct CmCode {
  const char* keyword;
  int32_t msgid;
  int32_t value;
  bool dflt;
};

// A row of the language table; the id doubles as the message id of the
// language's own name.
struct CmLang {
  const char* keyword;
  const char* display;
  int32_t id;
  bool dflt;
  bool listed;
};

// A user permission bit; its description is not localised.
struct CmAuthBit {
  const char* keyword;
  int32_t bit;
  const char* desc;
};

// Bits of a FIM's (and its devices') fimflags.
constexpr int32_t CM_FIM_INBOX = 2;     // the FIM receives into an inbox
constexpr int32_t CM_FIM_DEVICE = 4;    // the FIM drives a line device
constexpr int32_t CM_FIM_HIDDEN = 128;  // left out of the server's device state table

// The tables, row by row in listing order (cm_code_tables.cc).
extern const std::span<const CmCode> cm_flow_tbl;
extern const std::span<const CmCode> cm_spkr_tbl;
extern const std::span<const CmCode> cm_prior_tbl;
extern const std::span<const CmCode> cm_pglen_tbl;
extern const std::span<const CmCode> cm_reso_tbl;
extern const std::span<const CmCode> cm_aresult_tbl;
extern const std::span<const CmCode> cm_rresult_tbl;
extern const std::span<const CmLang> cm_lang_tbl;
extern const std::span<const CmAuthBit> cm_authmask_tbl;

// Language ids.
constexpr int32_t CM_LANG_ENGLISH = 9901;
constexpr int32_t CM_LANG_PIGLATIN = 9902;
constexpr int32_t CM_LANG_FRENCH = 9903;
constexpr int32_t CM_LANG_GERMAN = 9904;
constexpr int32_t CM_LANG_ITALIAN = 9905;
constexpr int32_t CM_LANG_SPANISH = 9906;
constexpr int32_t CM_LANG_BRITISH = 9907;

// The keyword of the first row whose default flag is set.
std::string_view cm_flow_default();
std::string_view cm_spkr_default();
std::string_view cm_prior_default();
std::string_view cm_pglen_default();
std::string_view cm_reso_default();
std::string_view cm_lang_default();

// 1 when the keyword is in the table, else 0.
int cm_flow_ok(CmText keyword);
int cm_spkr_ok(CmText keyword);
int cm_prior_ok(CmText keyword);
int cm_pglen_ok(CmText keyword);
int cm_reso_ok(CmText keyword);
int cm_lang_ok(CmText keyword);

// Flow control and speaker modes: keyword to value (-1 when unknown) and
// value to keyword ("?" when unknown).
int32_t cm_flow_n2v(CmText keyword);
std::string_view cm_flow_v2n(int32_t value);
int32_t cm_spkr_n2v(CmText keyword);
std::string_view cm_spkr_v2n(int32_t value);

// The page length of the keyword in hundredths of an inch, or -1.
int32_t cm_pglen_size(CmText keyword);

// The keyword of the first row whose level is at least level (1..20 "l",
// 21..40 "m", 41..60 "h", 61..80 "u"), "?" above 80.
std::string_view cm_prior_to_str(int32_t level);
// The description of the row with exactly that level, or "?".
std::string_view cm_prior_desc(CmText language, int32_t level);
// The level of the keyword; an empty keyword means the default ("m"), and an
// unknown one gives 40 too.
int32_t cm_prior_fr_str(CmText keyword);

// Resolution: keyword ("?" when unknown), description ("?"), and value of a
// keyword (an empty keyword means the default "fine"; unknown gives -1).
std::string_view cm_reso_to_str(int32_t value);
std::string_view cm_reso_desc(CmText language, int32_t value);
int32_t cm_reso_fr_str(CmText keyword);

// Attempt and request results. to_str: the keyword of the first row with the
// value, six spaces for 0, "?" when unknown. to_desc: its description, "" for
// 0, "?" when unknown. fr_str: the value of the first row with that keyword
// (spaces count), 0 for a null keyword, -1 when unknown.
std::string_view cm_aresult_to_str(int32_t value);
std::string_view cm_aresult_to_desc(CmText language, int32_t value);
int32_t cm_aresult_fr_str(const char* keyword);
std::string_view cm_rresult_to_str(int32_t value);
std::string_view cm_rresult_to_desc(CmText language, int32_t value);
int32_t cm_rresult_fr_str(const char* keyword);

// The language id of the keyword; empty or unknown gives 9901 (English).
int32_t cm_lang_id(CmText keyword);

// Short local date and time of t in the language of id: "MM/DD hh:mm" for
// English and any id not named here, "DD/MM hh:mm" for French, Italian,
// Spanish and British, "DD.MM hh:mm" for German. t 0 means now; a negative t
// gives "<unknown>".
std::string cm_lang_tmstr(int32_t id, std::time_t t);

// Permission text to masks. Both masks start at 0. Empty text: 0. Text that
// begins with a digit: its decimal value is the allow mask. Otherwise a list
// of keywords separated by ":", each optionally preceded by "!", "~" or "-"
// (its bit goes into the deny mask) and then by an optional "+" (allow mask
// otherwise). 0, or -1 at an unknown keyword.
int cm_authmask_str_to_int(CmText text, int32_t& allow, int32_t& deny);
// "none" for 0 and -1; otherwise the keywords of the set bits in table order
// joined by ":" (11 gives "login:fax:pb").
std::string cm_authmask_int_to_str(int32_t mask);
// The n-th row from 0, or null for a negative n or past the end.
const CmAuthBit* cm_authmask_entry(int n);
