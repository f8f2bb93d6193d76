// The stores of files of the simulated server.

#include "sim/stores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "common/cm_path.h"
#include "object/enum_values.h"
#include "util/errno_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

// Maps each file-backed list code to its directory, file prefix and suffix. sim_res_dir searches
// it in order, and sim_stores_init creates every directory it names. Each list and its all-
// counterpart share a directory and suffix, so both see the same files. Dialling codes are the
// only row with a prefix, so only names like dialcode.lst qualify there.
constexpr SimResDir kResDirs[] = {
    {kLstGroups,    cm_path_groups_dir,    "",     ".grp"},
    {kLstTnps,      cm_path_enp_dir,       "",     ".tnp"},
    {kLstAlltnps,   cm_path_enp_dir,       "",     ".tnp"},
    {kLstGnps,      cm_path_enp_dir,       "",     ".gnp"},
    {kLstAllgnps,   cm_path_enp_dir,       "",     ".gnp"},
    {kLstLnps,      cm_path_enp_dir,       "",     ".lnp"},
    {kLstAlllnps,   cm_path_enp_dir,       "",     ".lnp"},
    {kLstRnps,      cm_path_enp_dir,       "",     ".rnp"},
    {kLstAllrnps,   cm_path_enp_dir,       "",     ".rnp"},
    {kLstSysenps,   cm_path_enp_dir,       "",     ".enp"},
    {kLstDialcodes, cm_path_lib_dir,       "dial", ".lst"},
    {kLstTemplates, cm_path_templates_dir, "",     ".tpl"},
};

// The files of the file-backed lists and the cover pages of the sample
// installation.
struct SampleFile {
  std::string (*dir)(CmText);
  const char* name;
  const char* text;
};
// Written by sim_stores_init; each name carries the prefix and suffix of its list's row, and its
// first line is a description that sim_first_line can read back.
constexpr SampleFile kSampleFiles[] = {
    {cm_path_groups_dir,    "sales.grp",    "Sales team\nalice\nbob\n"},
    {cm_path_groups_dir,    "night.grp",    "Night shift\ncarol\n"},
    {cm_path_enp_dir,       "notify.tnp",   "Notify the sender by e-mail\nmail $SENDER\n"},
    {cm_path_enp_dir,       "print.gnp",    "Print received faxes\nlp -d fax $FILE\n"},
    {cm_path_enp_dir,       "archive.lnp",  "Copy to the archive\ncp $FILE $ARCHIVE\n"},
    {cm_path_enp_dir,       "route.rnp",    "Route by DID\nroute $DID\n"},
    {cm_path_enp_dir,       "system.enp",   "System event notification\nlogger $EVENT\n"},
    {cm_path_lib_dir,       "dialcode.lst", "Dial codes\n9 outside line\n"},
    {cm_path_templates_dir, "invoice.tpl",  "Invoice cover template\n@TO@ @FROM@ @PAGES@\n"},
    {cm_path_covers_dir,    "standard.cvr", "Standard cover page\n@TO@ @FROM@ @DATE@\n"},
    {cm_path_covers_dir,    "urgent.cvr",   "Urgent cover page\nURGENT @TO@\n"},
};

// ASCII control bytes: everything below space, and DEL.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The bytes of a sample fax image: a TIFF header and a line that names it.
std::string sample_fax(const TqxObj* info) {
  // Giving the length keeps the NUL as the fourth byte; built from the literal alone the text
  // would stop before it.
  std::string text("II*\0", 4);
  text += "sample fax " + sim_text(info, "filename") + ", " + std::to_string(Tqx_Get_Word(info, "numpgs")) +
          " page(s) from " + sim_text(info, "tsi") + "\n";
  return text;
}

}  // namespace

// Names the caller in the failure, or "unknown caller" when the request carried none.
bool sim_need_admin(const SimState& st, SimReply& reply) {
  if (sim_caller_is_admin(st)) return true;
  sim_fail(reply, "Permission denied: " + (st.caller.empty() ? std::string("unknown caller") : st.caller) +
                      " is no administrator");
  return false;
}

std::string sim_acting_user(const SimState& st, const std::string& given, SimReply& reply) {
  // An empty given falls back to the caller, so a request naming no user acts for whoever sent it.
  const std::string who = given.empty() ? st.caller : given;
  if (who.empty()) {
    sim_fail(reply, "No user specified");
    return "";
  }
  // sim_need fails the reply itself when the user is missing, so only the return needs handling
  // here.
  const TqxObj* user = sim_need(st, &SimState::users, who, "user", reply);
  if (user == nullptr) return "";
  // The clientid as stored is returned, not the spelling the request used, so later paths and
  // comparisons use one form.
  std::string id = sim_text(user, "clientid");
  // Compared ignoring case: a caller given as alice may act for Alice, while acting for anyone
  // else needs the administrator test.
  if (Kut_strccmp(id, st.caller) != 0 && !sim_caller_is_admin(st)) {
    sim_fail(reply, "Permission denied: " + (st.caller.empty() ? std::string("unknown caller") : st.caller) +
                        " cannot act for " + id);
    return "";
  }
  return id;
}

bool sim_plain_name(std::string_view name, std::size_t max) {
  // size() >= max keeps names strictly below max: with the default 32 a 31-character name passes
  // and a 32-character one fails. A leading dot rules out "." and "..".
  if (name.empty() || name.size() >= max || name.front() == '.') return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || is_control(c)) return false;
  }
  return true;
}

std::string sim_upload(const SimState& st, std::string_view path, SimReply& reply) {
  if (path.empty()) {
    sim_fail(reply, "No file supplied");
    return "";
  }
  const std::string dir = Kut_dirname(path);
  const std::string_view name = Kut_basename(path);
  const std::string_view request_dir = Kut_basename(dir);
  struct stat sb {};
  // Accepts only <temp dir>/tqxsim-<request>/<name>: the directory's parent must be the
  // installation's temporary directory, and rfind at 0 tests that its name begins with tqxsim-.
  // lstat does not follow a symbolic link, so a link there fails S_ISREG.
  const bool ours = Kut_dirname(dir) == cm_path_temp_dir(st.home) && request_dir.rfind("tqxsim-", 0) == 0 &&
                    !name.empty() && name != "." && name != ".." && ::lstat(std::string(path).c_str(), &sb) == 0 &&
                    S_ISREG(sb.st_mode);
  if (!ours) {
    sim_fail(reply, "File " + std::string(path) + " was not sent with the request");
    return "";
  }
  return std::string(path);
}

int sim_write_file(const std::string& path, std::string_view bytes, std::string& err) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // close flushes, so testing the stream after it also catches a failed open and errors of the
  // final write.
  if (!out) {
    err = "cannot write " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  return 0;
}

int sim_copy_file(const std::string& from, const std::string& to, std::string& err) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    err = "cannot read " + from + ": " + Kut_errno_text(errno);
    return -1;
  }
  // Writing beside the target and renaming means to is never left half written; a failure removes
  // the partial .new file.
  const std::string tmp = to + ".new";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  out.close();
  if (!out || in.bad()) {
    err = "cannot write " + tmp + ": " + Kut_errno_text(errno);
    ::unlink(tmp.c_str());
    return -1;
  }
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    err = "cannot replace " + to + ": " + Kut_errno_text(errno);
    ::unlink(tmp.c_str());
    return -1;
  }
  return 0;
}

int32_t sim_file_size(const std::string& path) {
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) return -1;
  // Sizes above INT32_MAX are clamped to it rather than wrapping negative, so -1 stays the sign of
  // a file that cannot be stat'ed.
  return sb.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sb.st_size);
}

std::string sim_first_line(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  // Drops the carriage return of a CRLF line end, which getline leaves in place; a missing or
  // empty file gives "".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Cut to 255 characters, then control characters such as tabs become spaces, so the text stays
  // on one line.
  if (line.size() > 255) line.resize(255);
  for (char& c : line) {
    if (is_control(static_cast<unsigned char>(c))) c = ' ';
  }
  return line;
}

std::string sim_fax_path(const SimState& st, const TqxObj* info) {
  const std::string name = sim_text(info, "filename");
  // Fax names may run below 128 characters, not the default 32.
  if (!sim_plain_name(name, 128)) return "";
  const std::string id = sim_text(info, "clientid");
  // Only rcvarch equal to 1 selects the archive; unset or any other value leaves the fax in the
  // user's directory.
  const std::string dir =
      Tqx_Get_Bool(info, "rcvarch") == 1 ? cm_path_uarc_dir(st.home, id) : cm_path_user_dir(st.home, id);
  // An empty directory, for an id that cannot be a path, gives "" as well.
  return dir.empty() ? "" : Kut_joinpath(dir, name);
}

std::string sim_rel_path(const SimState& st, const std::string& path) {
  // Joining with an empty name gives home with a trailing separator, so a sibling directory whose
  // name merely begins like home does not match; home itself gives "" because the path must be
  // longer.
  const std::string base = Kut_joinpath(st.home, "");
  return path.size() > base.size() && path.compare(0, base.size(), base) == 0 ? path.substr(base.size()) : "";
}

const SimResDir* sim_res_dir(int32_t code) {
  for (const SimResDir& d : kResDirs) {
    if (d.code == code) return &d;
  }
  return nullptr;
}

bool sim_res_file_name(const SimResDir& d, std::string_view name) {
  const std::string_view prefix = d.prefix, suffix = d.suffix;
  // The length test refuses a bare prefix plus suffix: dial.lst is refused, while dialcode.lst is
  // accepted.
  return sim_plain_name(name) && name.size() > prefix.size() + suffix.size() &&
         name.substr(0, prefix.size()) == prefix && name.substr(name.size() - suffix.size()) == suffix;
}

int sim_stores_init(const SimState& st, std::string& err) {
  for (const SimResDir& d : kResDirs) {
    // The list directories are made first, since the sample files below are written into them.
    if (Kut_make_dir_path(d.dir(st.home), 0775, err) != 0) return -1;
  }
  for (const SampleFile& f : kSampleFiles) {
    if (sim_write_file(Kut_joinpath(f.dir(st.home), f.name), f.text, err) != 0) return -1;
  }
  // Each store's fldrdir is relative to home; every index entry gets a file named by its falias,
  // holding its description, or its name when it has none, and a line end.
  for (const TqxPtr& store : st.stores) {
    const std::string dir = Kut_joinpath(st.home, sim_text(store.get(), "fldrdir"));
    if (Kut_make_dir_path(dir, 0775, err) != 0) return -1;
    for (const TqxObj* file : TqxItems(Tqx_Get_List(store.get(), "fldrfiles"))) {
      const std::string name = sim_text(file, "falias");
      const std::string desc = sim_text(file, "filedesc");
      if (sim_write_file(Kut_joinpath(dir, name), (desc.empty() ? name : desc) + "\n", err) != 0) return -1;
    }
  }
  // A sample fax with no usable path stops the layout with an error rather than being skipped; its
  // directory, possibly an archive, is made before the image is written.
  for (const TqxPtr& fax : st.faxes) {
    const std::string path = sim_fax_path(st, fax.get());
    if (path.empty()) {
      err = "sample fax " + sim_text(fax.get(), "filename") + " of " + sim_text(fax.get(), "clientid") +
            " has no place";
      return -1;
    }
    if (Kut_make_dir_path(Kut_dirname(path), 0775, err) != 0 || sim_write_file(path, sample_fax(fax.get()), err) != 0) {
      return -1;
    }
  }
  return 0;
}
