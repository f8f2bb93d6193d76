// The company command: add, delete and list company names.
#include "admin/cmd_company.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "util/kut_optget.h"

namespace {

using Row = AdmOpt<CpySettings>;

// -l is unlisted and has no help text. The rows with letter 0 and empty text are blank lines in
// the help. The stdin note appears only in the full help.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED,   "action:", nullptr},
    {'a', false, ADM_LISTED,   "  -a           add entry", &adm_set<&CpySettings::add, true>},
    {'x', false, ADM_LISTED,   "  -x           delete entry", &adm_set<&CpySettings::del, true>},
    {'l', false, ADM_UNLISTED, nullptr, &adm_set<&CpySettings::list, true>},
    {0,   false, ADM_LISTED,   "", nullptr},
    {0,   false, ADM_LISTED,   "name           company to modify", nullptr},
    {0,   false, ADM_FULL,     "               (use - to take list from stdin)", nullptr},
    {0,   false, ADM_LISTED,   "", nullptr},
};

// The companies matching the name (all without one), one line each. 0 when
// a list came back.
int list(const AdmSession& s, const char* name) {
  // A null or empty name lists every company; named swaps the two flags passed, (0, 1) against (1,
  // 0).
  const bool named = name != nullptr && *name != '\0';
  std::string err;
  TqxPtr companies = Adm_Company_List(s.ctx, name, named ? 0 : 1, named ? 1 : 0, err);
  // A null list with no message returns 1 without reporting anything.
  if (companies == nullptr) return err.empty() ? 1 : s.fail(err);
  std::string out;
  for (const TqxObj* c : TqxItems(companies.get())) {
    if (const char* compname = Tqx_Get_Char(c, "compname"); compname != nullptr) {
      out += std::string(compname) + "\n";
    } else {
      // The names gathered so far are printed and flushed first, so the error comes after them.
      // Listing then goes on with the next object.
      adm_print(out);
      out.clear();
      std::fflush(stdout);
      s.fail("No compname in company object");
    }
  }
  adm_print(out);
  return 0;
}

int change(const AdmSession& s, const CpySettings& cpy, const char* name) {
  std::string err;
  const int rc = cpy.add ? Adm_Company_Add(s.ctx, name, err) : Adm_Company_Delete(s.ctx, name, err);
  return rc == 0 ? 0 : s.fail(err);
}

// One request per line of standard input, up to the first that fails.
int change_each(const AdmSession& s, const CpySettings& cpy) {
  std::string name;
  for (TioRead got; (got = cpy_read_name(stdin, name)) != TioRead::end;) {
    if (got == TioRead::too_long) return s.fail("input line too long");
    // Any result other than a line ends the run with 1.
    if (got != TioRead::line) return 1;
    if (change(s, cpy, name.c_str()) != 0) return 1;
  }
  return 0;
}

}  // namespace

const AdmOptions<CpySettings> cpy_options = {"<action> name", kRows};

TioRead cpy_read_name(std::FILE* in, std::string& name) {
  name.clear();
  int c = std::getc(in);
  // End is detected before a line starts, so an empty input gives end rather than an empty name.
  if (c == EOF) return TioRead::end;
  bool too_long = false;
  for (; c != EOF && c != '\n'; c = std::getc(in)) {
    // Characters past the limit are still read, so the whole line is consumed. With CPY_LINE_MAX +
    // 1 characters the call gives too_long, and the next call starts on the following line.
    if (name.size() < CPY_LINE_MAX) {
      name += static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  if (too_long) {
    name.clear();
    return TioRead::too_long;
  }
  const std::size_t b = name.find_first_not_of(" \t\r\n\f\v");
  // An all-blank line has no first non-blank, and the whole text is erased. On the empty string
  // npos + 1 wraps to 0, and the second erase does nothing.
  name.erase(0, b == std::string::npos ? name.size() : b);
  name.erase(name.find_last_not_of(" \t\r\n\f\v") + 1);
  return TioRead::line;
}

int do_cpy_cmd(const AdmSession& s, int argc, char** argv) {
  CpySettings cpy;
  if (int st = adm_options(s, argc, argv, cpy_options, cpy); st >= 0) return st;
  // The name is optional here because -l without one lists all.
  const char* name = voptind < argc ? argv[voptind] : nullptr;
  if (cpy.list) return list(s, name);
  if (!cpy.add && !cpy.del) return s.usage_error("no action specified");
  if (name == nullptr) return s.usage_error("missing company name");
  if (*name == '\0') return s.usage_error("empty company name specified");
  // "-" switches to reading one name per line from standard input.
  if (std::string_view(name) == "-") return change_each(s, cpy);
  return change(s, cpy, name);
}
