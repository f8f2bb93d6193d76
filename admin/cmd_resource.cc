// The resource command.
#include "admin/cmd_resource.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "admclient/adm_ops.h"
#include "admin/cmd_file.h"
#include "admin/handlers.h"
#include "admin/recv_file.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

// kMod and kFile name the last two columns of kTypes, so a row shows which flag it sets; both are
// true, and a column that is off is written as plain false.
constexpr bool kMod = true;
constexpr bool kFile = true;

// Each row gives the name, list code, default sub-key, help level, description, modifiable flag
// and file flag. Row order is the order of the usage and of res_types. Only gdrs has a default
// sub-key. gdrs and ext share kLstExt, so "-t gdrs" and "-t ext:gdrs" send the same code and
// sub-key, while a bare "-t ext" sends an empty sub-key.
constexpr ResType kTypes[] = {
    {"envtags",     kLstEnvtags,     nullptr, 1, "list of valid cover tags",      false, false},
    {"filetypes",   kLstFiletypes,   nullptr, 1, "list of valid file types",      false, false},
    {"cluster",     kLstCluster,     nullptr, 1, "list of ASP cluster hosts",     false, false},
    {"pglengths",   kLstPglengths,   nullptr, 1, "list of valid page lengths",    false, false},
    {"priorities",  kLstPriorities,  nullptr, 1, "list of valid priorities",      false, false},
    {"resolutions", kLstResolutions, nullptr, 1, "list of valid resolutions",     false, false},
    {"retries",     kLstRetries,     nullptr, 1, "list of valid retry methods",   kMod,  false},
    {"printers",    kLstPrinters,    nullptr, 1, "list of valid printer methods", kMod,  false},
    {"covers",      kLstCovers,      nullptr, 1, "list of available covers",      false, false},
    {"queues",      kLstQueues,      nullptr, 1, "list of available queues",      false, false},
    {"groups",      kLstGroups,      nullptr, 1, "list of available groups",      false, kFile},
    {"tnps",        kLstTnps,        nullptr, 1, "list of available TNPs",        false, kFile},
    {"gnps",        kLstGnps,        nullptr, 1, "list of available GNPs",        false, kFile},
    {"lnps",        kLstLnps,        nullptr, 1, "list of available LNPs",        false, kFile},
    {"rnps",        kLstRnps,        nullptr, 1, "list of available RNPs",        false, kFile},
    {"dbs",         kLstDbs,         nullptr, 2, "list of databases",             false, false},
    {"gdrs",        kLstExt,         "gdrs",  2, "list of GDR names",             false, false},
    {"alltnps",     kLstAlltnps,     nullptr, 2, "list of all TNPs",              false, kFile},
    {"allgnps",     kLstAllgnps,     nullptr, 2, "list of all GNPs",              false, kFile},
    {"alllnps",     kLstAlllnps,     nullptr, 2, "list of all LNPs",              false, kFile},
    {"allrnps",     kLstAllrnps,     nullptr, 2, "list of all RNPs",              false, kFile},
    {"sysenps",     kLstSysenps,     nullptr, 2, "list of all system ENPs",       false, kFile},
    {"folders",     kLstFolders,     nullptr, 1, "list of server folders",        false, false},
    {"forms",       kLstForms,       nullptr, 1, "list of server overlays",       false, false},
    {"images",      kLstImages,      nullptr, 1, "list of server images",         false, false},
    {"srvfiles",    kLstSrvfiles,    nullptr, 1, "list of server files",          false, false},
    {"routes",      kLstRoutes,      nullptr, 1, "list of registered users",      false, false},
    {"faxfiles",    kLstFaxfiles,    nullptr, 1, "list of received faxes",        false, false},
    {"arcfiles",    kLstArcfiles,    nullptr, 1, "list of archived faxes",        false, false},
    {"psfonts",     kLstPsfonts,     nullptr, 2, "list of PostScript fonts",      false, false},
    {"pclfonts",    kLstPclfonts,    nullptr, 2, "list of PCL fonts",             false, false},
    {"logfiles",    kLstLogfiles,    nullptr, 2, "list of current log files",     false, false},
    {"companies",   kLstCompanies,   nullptr, 2, "list of company names",         false, false},
    {"devrules",    kLstDevrules,    nullptr, 2, "list of device rules",          kMod,  false},
    {"lcrrules",    kLstLcrrules,    nullptr, 2, "list of LCR rules",             kMod,  false},
    {"lcrhosts",    kLstLcrhosts,    nullptr, 2, "list of LCR hosts",             kMod,  false},
    {"dialcodes",   kLstDialcodes,   nullptr, 2, "list of dialcode rules",        false, kFile},
    {"templates",   kLstTemplates,   nullptr, 2, "list of template files",        false, kFile},
    {"ext",         kLstExt,         nullptr, 2, "list of external resources",    false, false},
};

using Row = AdmOpt<ResSettings>;

// Both -p and -g write the same two fields, so whichever of them comes last decides both the
// action and the file. The error text is never set, because the option cannot be refused.
template <char L>
int file_action(ResSettings& res, const char* arg, std::string&) {
  res.action = L;
  res.file = arg;
  return 0;
}

// Rows with letter 0 and no handler print only their text: the "action:" and "options:" headings
// and a blank line. The second column is true just for -p, -g and -t, the options that take an
// argument. -t keeps the raw "type[:sub-key]" text, which do_res_cmd splits later.
constexpr Row kHead[] = {
    {0,   false, ADM_LISTED, "action:", nullptr},
    {'a', false, ADM_LISTED, "  -a          add entry", &adm_set<&ResSettings::action, 'a'>},
    {'u', false, ADM_LISTED, "  -u          update entry", &adm_set<&ResSettings::action, 'u'>},
    {'x', false, ADM_LISTED, "  -x          delete entry", &adm_set<&ResSettings::action, 'x'>},
    {'r', false, ADM_LISTED, "  -r          retrieve entry", &adm_set<&ResSettings::action, 'r'>},
    {'l', false, ADM_LISTED, "  -l          list all entries", &adm_set<&ResSettings::action, 'l'>},
    {'p', true,  ADM_LISTED, "  -p file     put resource file", file_action<'p'>},
    {'g', true,  ADM_LISTED, "  -g file     get resource file", file_action<'g'>},
    {0,   false, ADM_LISTED, "", nullptr},
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'t', true,  ADM_LISTED, "  -t type     resource type", &adm_set_arg<&ResSettings::type>},
};

// The usage line of one resource type, listed at its help level.
template <std::size_t I>
std::string type_line() {
  // The widest line is 16 spaces, a 12-column name, 2 spaces and a description of at most 29
  // characters, so it fits in 96; snprintf would cut anything longer.
  char line[96];
  std::snprintf(line, sizeof line, "                %-12s  %s", kTypes[I].name, kTypes[I].desc);
  return line;
}

// Builds one array at compile time: every kHead row in order, then one text row per kTypes entry.
// Each type row carries that type's help level and a pointer to type_line<T>, which writes its
// line. With 11 head rows and 39 types the array has 50 rows.
template <std::size_t... H, std::size_t... T>
constexpr auto make_rows(std::index_sequence<H...>, std::index_sequence<T...>) {
  return std::array<Row, sizeof...(H) + sizeof...(T)>{
      kHead[H]..., Row{0, false, kTypes[T].level, nullptr, nullptr, &type_line<T>}...};
}

// Both counts come from the tables, so adding a row to kTypes also adds its usage line with no
// other change.
constexpr auto kRows =
    make_rows(std::make_index_sequence<std::size(kHead)>(), std::make_index_sequence<std::size(kTypes)>());

// resource -g: the file comes back embedded in the response and goes to its
// base name in the current directory.
int get_file(const AdmSession& s, const ResType& type, const char* name) {
  std::string err;
  // The server returns the file inside the response object; name is the -g argument.
  TqxPtr file = Adm_Res_File_Get(s.ctx, type.code, name, err);
  // A null result with an empty message still fails, with a generic text.
  if (!file) return s.fail(err.empty() ? "no file received from the server" : err);
  // An empty path returns 1 without a message of its own here.
  const std::string from = adm_received_path(s, file.get());
  if (from.empty()) return 1;
  // Only the base name of the received path is kept, and the file lands in the current directory.
  // When adm_local_name refuses the name it returns empty, and adm_unsafe_name reports it.
  const std::string to = adm_local_name(Kut_basename(from));
  if (to.empty()) return adm_unsafe_name(s, from);
  if (adm_move_file(from, to, err) != 0) return s.fail("error moving file " + from + " to " + to);
  return 0;
}

}  // namespace

// The synopsis string is followed by the 50 rows built by make_rows.
const AdmOptions<ResSettings> res_options = {"<action> [options] [name] [value]", kRows};

std::span<const ResType> res_types() { return kTypes; }

// Scans in table order and returns the first entry whose name matches the whole text, ignoring
// case. A prefix such as "queue" finds nothing.
const ResType* res_find_type(std::string_view name) {
  for (const ResType& t : kTypes) {
    if (Kut_strccmp(name, t.name) == 0) return &t;
  }
  return nullptr;
}

// The steps run in a fixed order: options, then the action check, then the operands of the by-name
// actions, then the type, then the dispatch. For example, a missing name is reported before a
// missing type.
int do_res_cmd(const AdmSession& s, int argc, char** argv) {
  ResSettings res;
  // A status of zero or more means adm_options has already finished the command, so it is returned
  // as is; a negative status means go on.
  if (int st = adm_options(s, argc, argv, res_options, res); st >= 0) return st;
  // action keeps its default of -1 when no action option was given.
  if (res.action < 0) return s.usage_error("no action specified");

  TqxPtr entry;
  // a, u, x and r name an entry by operands from voptind on. For example, "-a -t retries n1 d1"
  // gives count 2, rname "n1" and rdesc "d1". Only a and u need the second operand.
  const bool by_name = res.action == 'a' || res.action == 'u' || res.action == 'x' || res.action == 'r';
  if (by_name) {
    const int count = argc - voptind;
    const bool with_value = res.action == 'a' || res.action == 'u';
    if (count < 1) return s.usage_error("no resource name specified");
    if (with_value && count < 2) return s.usage_error("no resource data specified");
    // The entry object exists only for the by-name actions; for l, p and g it stays null.
    entry.reset(Tqx_Build_Obj("obj-resource"));
    if (!entry) return s.fail("cannot create resource object");
    // A non-zero result from Tqx_Set_Char is reported as a value too long for the field.
    if (Tqx_Set_Char(entry.get(), "rname", argv[voptind]) != 0) return s.fail("rname too long");
    if (with_value && Tqx_Set_Char(entry.get(), "rdesc", argv[voptind + 1]) != 0) return s.fail("rdesc too long");
  }

  if (res.type == nullptr) return s.usage_error("no resource type specified");
  const std::string_view spec = res.type;
  // "gdrs:x" splits into the name "gdrs" and the sub-key "x". With no colon, substr(0, npos) takes
  // the whole text and the sub-key starts empty. An empty sub-key, as in "ext:", falls back to the
  // type's default, or stays empty when there is none.
  const std::size_t colon = spec.find(':');
  const std::string name(spec.substr(0, colon));
  const ResType* type = res_find_type(name);
  if (type == nullptr) return s.usage_error("invalid resource type " + name);
  std::string subkey = colon == std::string_view::npos ? "" : std::string(spec.substr(colon + 1));
  if (subkey.empty() && type->subkey != nullptr) subkey = type->subkey;

  std::string err;
  switch (res.action) {
    case 'a':
    case 'u':
    case 'x': {
      // Only the five modifiable types pass this check. Delete sends the entry holding only rname.
      if (!type->modifiable) return s.fail("resource " + name + " not modifyable");
      const int rc = res.action == 'a'   ? Adm_Res_Add(s.ctx, type->code, entry.get(), err)
                     : res.action == 'u' ? Adm_Res_Update(s.ctx, type->code, entry.get(), err)
                                         : Adm_Res_Delete(s.ctx, type->code, entry.get(), err);
      return rc != 0 ? s.fail(err) : 0;
    }
    case 'r': {
      // The sub-key is sent only by retrieve and list, not by add, update or delete.
      TqxPtr got = Adm_Res_Get(s.ctx, type->code, subkey.c_str(), entry.get(), err);
      if (!got) return s.fail(err.empty() ? "no resource entry received from the server" : err);
      adm_print_pairs(got.get(), "rname", "rdesc");
      return 0;
    }
    case 'l': {
      // Failure is judged by the message alone, so a null list with no message counts as success.
      TqxPtr list = Adm_Res_List(s.ctx, type->code, subkey.c_str(), err);
      if (!err.empty()) return s.fail(err);
      adm_print_pairs(list.get(), "rname", "rdesc");
      return 0;
    }
    case 'p':
      if (!type->file) return s.fail("resource type " + name + " not a file");
      // The local file must exist as a regular file before the put; the path itself is what gets
      // sent.
      if (!adm_regular_file(res.file)) return s.fail(std::string("file ") + res.file + " does not exist");
      return Adm_Res_File_Put(s.ctx, type->code, res.file, err) != 0 ? s.fail(err) : 0;
    // Every other action has already returned by here, so only 'g' reaches this case.
    default:
      if (!type->file) return s.fail("resource type " + name + " not a file");
      return get_file(s, *type, res.file);
  }
}
