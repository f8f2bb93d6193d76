// The file and folder commands.
#include "admin/cmd_file.h"

#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/recv_file.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

using FileRow = AdmOpt<FileSettings>;
using FolderRow = AdmOpt<FolderSettings>;

// The folder types by archive type: the system's store for the
// administrator, the user's own for everybody else.
struct ArchiveRow {
  // The archive name as given with -t, matched ignoring case.
  const char* archive;
  int32_t system;
  int32_t user;
};
// Only these three archive names are known; fil_folder_type gives -1 for any other.
constexpr ArchiveRow kArchives[] = {
    {"attachment", kFldSrvatt, kFldUsratt},
    {"overlay", kFldSrvovl, kFldUsrovl},
    {"image", kFldSrvimg, kFldUsrimg},
};

// -r is in the folder command's option string but no action of it.
int fld_no_retrieve(FolderSettings&, const char*, std::string& err) {
  // Refuses -r with "invalid option -- r", so the letter is accepted by the parser yet rejected
  // for folders.
  err = "invalid option -- r";
  return -1;
}

// All action options store their letter into the same field, so when several are given the last
// one wins. Rows with letter 0 are headings or blank lines of the usage text.
constexpr FileRow kFileRows[] = {
    {0,   false, ADM_LISTED, "action:", nullptr},
    {'a', false, ADM_LISTED, "  -a          add file", &adm_set<&FileSettings::action, 'a'>},
    {'u', false, ADM_LISTED, "  -u          update file", &adm_set<&FileSettings::action, 'u'>},
    {'x', false, ADM_LISTED, "  -x          delete file", &adm_set<&FileSettings::action, 'x'>},
    {'r', false, ADM_LISTED, "  -r          retrieve file", &adm_set<&FileSettings::action, 'r'>},
    {'l', false, ADM_LISTED, "  -l          list all files", &adm_set<&FileSettings::action, 'l'>},
    {0,   false, ADM_LISTED, "", nullptr},
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'d', true,  ADM_LISTED, "  -d desc     file description", &adm_set_arg<&FileSettings::desc>},
    {'F', true,  ADM_LISTED, "  -F type     file type", &adm_set_arg<&FileSettings::ftype>},
    {'n', true,  ADM_LISTED, "  -n name     file alias name", &adm_set_arg<&FileSettings::alias>},
    {'o', true,  ADM_LISTED, "  -o name     get file as name", &adm_set_arg<&FileSettings::output>},
    {'U', true,  ADM_LISTED, "  -U userid   access file for <userid>", &adm_set_arg<&FileSettings::user>},
    {0,   false, ADM_LISTED, "", nullptr},
    {'t', true,  ADM_LISTED,
     "  -t type     archive type:\n"
     "                attachment (default)\n"
     "                overlay\n"
     "                image",
     &adm_set_arg<&FileSettings::archive>},
};

// The -r row has no usage text and exists only so that the letter is refused with a message.
constexpr FolderRow kFolderRows[] = {
    {0,   false, ADM_LISTED, "action:", nullptr},
    {'a', false, ADM_LISTED, "  -a          add folder", &adm_set<&FolderSettings::action, 'a'>},
    {'u', false, ADM_LISTED, "  -u          update folder", &adm_set<&FolderSettings::action, 'u'>},
    {'x', false, ADM_LISTED, "  -x          delete folder", &adm_set<&FolderSettings::action, 'x'>},
    {'r', false, ADM_UNLISTED, nullptr, fld_no_retrieve},
    {'l', false, ADM_LISTED, "  -l          list all folders", &adm_set<&FolderSettings::action, 'l'>},
    {0,   false, ADM_LISTED, "", nullptr},
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'d', true,  ADM_LISTED, "  -d desc     folder description", &adm_set_arg<&FolderSettings::desc>},
    {'U', true,  ADM_LISTED, "  -U userid   access folder for <userid>", &adm_set_arg<&FolderSettings::user>},
    {'t', true,  ADM_FULL,
     "\n"
     "  -t type     folder type:\n"
     "                attachment (default)",
     &adm_set_arg<&FolderSettings::archive>},
};

// Sets the texts of obj; false with "<field> too long" when one does not fit.
bool set_texts(TqxObj* obj, std::initializer_list<std::pair<const char*, const char*>> texts, std::string& err) {
  // Stops at the first field that does not fit; the callers then drop the half-filled object.
  for (const auto& [field, value] : texts) {
    if (Tqx_Set_Char(obj, field, value) != 0) {
      err = std::string(field) + " too long";
      return false;
    }
  }
  return true;
}

// file -r: the stored file comes back embedded in the response and goes to
// the -o name, or to its own base name in the current directory.
int retrieve_file(const AdmSession& s, const FileSettings& fil, int32_t ftype, const char* name) {
  std::string err;
  TqxPtr file = Adm_File_Get(s.ctx, fil.user, ftype, name, err);
  if (!file) return s.fail(err.empty() ? "no file received from the server" : err);
  // The local path of the file the response carried. An empty path returns 1 without a further
  // message here.
  const std::string from = adm_received_path(s, file.get());
  if (from.empty()) return 1;
  std::string to;
  if (fil.output != nullptr) {
    to = fil.output;
  } else {
    // The default target is the base name made local by adm_local_name. An empty result means it
    // cannot be used, and adm_unsafe_name reports it.
    to = adm_local_name(Kut_basename(from));
    if (to.empty()) return adm_unsafe_name(s, from);
  }
  // The -o name is used as given, without the check the default name gets.
  if (adm_move_file(from, to, err) != 0) return s.fail("error moving " + from + " to " + to);
  return 0;
}

// Failure is judged by err alone, not by a null list, so an empty listing with no message prints
// nothing and succeeds.
int list_files(const AdmSession& s, const FileSettings& fil, int32_t ftype) {
  std::string err;
  TqxPtr list = Adm_File_List(s.ctx, fil.user, ftype, err);
  if (!err.empty()) return s.fail(err);
  adm_print_pairs(list.get(), "falias", "filedesc");
  return 0;
}

}  // namespace

const AdmOptions<FileSettings> fil_options = {"<action> [options] [filename]", kFileRows};
const AdmOptions<FolderSettings> fld_options = {"<action> [options] [name] [files]", kFolderRows};

// The caller is the administrator when the session's client id equals the name from
// Kut_zem_adm_name, ignoring case.
bool adm_caller_is_admin(const TqxObj* context) {
  return Kut_strccmp(CmText(Tqx_Get_Char(context, "clientid")), Kut_zem_adm_name()) == 0;
}

// For example, "Overlay" gives kFldSrvovl for the administrator and kFldUsrovl for anybody else;
// an unknown name gives -1.
int32_t fil_folder_type(std::string_view archive, bool admin) {
  for (const ArchiveRow& row : kArchives) {
    if (Kut_strccmp(archive, row.archive) == 0) return admin ? row.system : row.user;
  }
  return -1;
}

// False for a null path, a path stat cannot reach, or anything that is not a regular file, such as
// a directory. stat follows symbolic links, so a link to a regular file counts.
bool adm_regular_file(const char* path) {
  struct stat sb {};
  return path != nullptr && ::stat(path, &sb) == 0 && S_ISREG(sb.st_mode);
}

// Returns null with err set when the object cannot be made or one of the three texts does not fit.
TqxPtr fil_build_file(const char* path, const char* ftype, const char* desc, std::string& err) {
  TqxPtr file(Tqx_Build_Obj("obj-file"));
  if (!file) {
    err = "cannot create file object";
    return nullptr;
  }
  if (!set_texts(file.get(), {{"pathname", path}, {"filetype", ftype}, {"filedesc", desc}}, err)) return nullptr;
  return file;
}

// The folder's fldrfiles list holds one obj-file per alias, each carrying only falias.
TqxPtr fld_build_folder(const char* name, const char* desc, char* const* aliases, int count, std::string& err) {
  TqxPtr folder(Tqx_Build_Obj("obj-folder"));
  if (!folder) {
    err = "Cannot create folder: No memory";
    return nullptr;
  }
  if (!set_texts(folder.get(), {{"fldrname", name}, {"fldrdesc", desc}}, err)) return nullptr;
  TqxPtr bag;
  for (int i = 0; i < count; ++i) {
    TqxPtr file(Tqx_Build_Obj("obj-file"));
    if (!file) {
      err = "Cannot create file object: No memory";
      return nullptr;
    }
    if (!set_texts(file.get(), {{"falias", aliases[i]}}, err)) return nullptr;
    TqxObj* node = Tqx_Bnew(file.get());
    if (node == nullptr) {
      err = "Cannot create file list: No memory";
      return nullptr;
    }
    (void)file.release();
    // The list so far and the new node go to Tqx_Bappend, and bag takes back the list it returns.
    // In the first round the list is null.
    bag.reset(Tqx_Bappend(bag.release(), node));
  }
  // With no aliases, bag stays empty and fldrfiles is left unset.
  if (bag && Tqx_Set_List(folder.get(), "fldrfiles", std::move(bag)) != 0) {
    err = "Cannot create file list: No memory";
    return nullptr;
  }
  return folder;
}

// A single object that is not a list prints as one line. Null list entries are skipped, and a null
// argument prints nothing.
void adm_print_pairs(const TqxObj* entries, const char* first, const char* second) {
  if (entries == nullptr) return;
  std::string out;
  auto line = [&](const TqxObj* e) {
    out.append(CmText(Tqx_Get_Char(e, first))).append("\t").append(CmText(Tqx_Get_Char(e, second))).append("\n");
  };
  if (Tqx_Is_Obj_Type(entries, "obj-list")) {
    for (const TqxObj* e : TqxItems(entries)) {
      if (e != nullptr) line(e);
    }
  } else {
    line(entries);
  }
  adm_print(out);
}

int do_fil_cmd(const AdmSession& s, int argc, char** argv) {
  FileSettings fil;
  if (int st = adm_options(s, argc, argv, fil_options, fil); st >= 0) return st;
  // fil.action stays negative until an action option is given.
  if (fil.action < 0) return s.usage_error("no action specified");
  const int count = argc - voptind;
  const char* name = count > 0 ? argv[voptind] : nullptr;
  // With -l an operand is optional and unused, and extra operands are not refused; every other
  // action needs exactly one name.
  if (fil.action != 'l') {
    if (count == 0) return s.usage_error("no filename specified");
    if (count > 1) return s.usage_error("too many arguments");
  }

  TqxPtr file;
  if (fil.action == 'a' || fil.action == 'u') {
    // For -a and -u the name is a local path that must be a regular file; for -x and -r it is
    // passed to the server as it stands.
    if (!adm_regular_file(name)) return s.usage_error(std::string("filename ") + name + " does not exist");
    std::string err;
    file = fil_build_file(name, fil.ftype, fil.desc, err);
    if (!file) return s.fail(err);
  }
  // The archive type is resolved after the file is built, so a missing file is reported before a
  // bad archive name.
  const int32_t ftype = fil_folder_type(fil.archive, adm_caller_is_admin(s.ctx));
  if (ftype < 0) return s.usage_error(std::string("invalid archive type ") + fil.archive);

  std::string err;
  switch (fil.action) {
    case 'a':
      return Adm_File_Put(s.ctx, fil.user, ftype, file.get(), fil.alias, err) != 0 ? s.fail(err) : 0;
    case 'u':
      return Adm_File_Update(s.ctx, fil.user, ftype, file.get(), fil.alias, err) != 0 ? s.fail(err) : 0;
    case 'x':
      return Adm_File_Delete(s.ctx, fil.user, ftype, name, err) != 0 ? s.fail(err) : 0;
    case 'r':
      return retrieve_file(s, fil, ftype, name);
    default:
      // Only -l reaches here, since the action rows set no other letter.
      return list_files(s, fil, ftype);
  }
}

int do_fld_cmd(const AdmSession& s, int argc, char** argv) {
  FolderSettings fld;
  if (int st = adm_options(s, argc, argv, fld_options, fld); st >= 0) return st;
  if (fld.action < 0) return s.usage_error("no action specified");
  const int count = argc - voptind;
  if (fld.action != 'l' && count == 0) return s.usage_error("no folder name specified");
  // Only attachment folders are accepted, although the archive table also knows overlay and image.
  if (Kut_strccmp(fld.archive, "attachment") != 0) {
    return s.usage_error(std::string("invalid archive type ") + fld.archive);
  }
  // ftype cannot be -1 here, because the archive passed the attachment check above.
  const int32_t ftype = fil_folder_type(fld.archive, adm_caller_is_admin(s.ctx));
  const char* name = count > 0 ? argv[voptind] : nullptr;

  std::string err;
  switch (fld.action) {
    case 'a':
    case 'u': {
      // The operands after the folder name are file aliases. -a needs at least one, while -u with
      // none leaves the folder's file list unset.
      const int files = count - 1;
      if (fld.action == 'a' && files == 0) return s.fail("No files specified");
      TqxPtr folder = fld_build_folder(name, fld.desc, argv + voptind + 1, files, err);
      if (!folder) return s.fail(err);
      const int rc = fld.action == 'a' ? Adm_Folder_Put(s.ctx, fld.user, ftype, folder.get(), err)
                                       : Adm_Folder_Update(s.ctx, fld.user, ftype, folder.get(), err);
      return rc != 0 ? s.fail(err) : 0;
    }
    case 'x':
      return Adm_Folder_Delete(s.ctx, fld.user, ftype, name, err) != 0 ? s.fail(err) : 0;
    // -l: as with file listing, failure is judged by err, not by a null list.
    default: {
      TqxPtr list = Adm_Folder_List(s.ctx, fld.user, ftype, err);
      if (!err.empty()) return s.fail(err);
      adm_print_pairs(list.get(), "fldrname", "fldrdesc");
      return 0;
    }
  }
}
