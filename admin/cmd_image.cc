// The image command.
#include "admin/cmd_image.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/recv_file.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"

namespace {

using Row = AdmOpt<ImageSettings>;

// A row with option 0 and no setter prints only a heading in the help; -U takes the user as its
// argument, and -a sets archived to 1.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "action:", nullptr},
    {'v', false, ADM_LISTED, "  -v          verbose mode", &adm_set<&ImageSettings::verbose, true>},
    {'a', false, ADM_LISTED, "  -a          access archived files", &adm_set<&ImageSettings::archived, 1>},
    {'x', false, ADM_LISTED, "  -x          delete file when downloaded", &adm_set<&ImageSettings::delete_after, true>},
    {'X', false, ADM_LISTED, "  -X          delete file only", &adm_set<&ImageSettings::delete_only, true>},
    {'l', false, ADM_LISTED, "  -l          list files", &adm_set<&ImageSettings::list, true>},
    {'U', true,  ADM_LISTED, "  -U user     access files for \"user\"", &adm_set_arg<&ImageSettings::user>},
};

// "%-16s" followed by the rest.
std::string padded(CmText name, const char* rest) {
  std::string out(name);
  // Longer names are left whole, with nothing appended.
  if (out.size() < 16) out.append(16 - out.size(), ' ');
  return out.append(rest);
}

// The obj-faxinfo that addresses one image: clientid (the -U user) and
// filename. Null after printing the reason.
TqxPtr faxinfo(const AdmSession& s, const ImageSettings& img, const char* name) {
  TqxPtr info(Tqx_Build_Obj("obj-faxinfo"));
  if (!info) {
    s.fail("Cannot create faxinfo object");
    return nullptr;
  }
  // The -U user is set as clientid even when none was given.
  if (Tqx_Set_Char(info.get(), "clientid", img.user) != 0) {
    s.fail("clientid too long");
    return nullptr;
  }
  if (Tqx_Set_Char(info.get(), "filename", name) != 0) {
    s.fail("filename too long");
    return nullptr;
  }
  return info;
}

// Lists the named images, each fetched by its header. 1 when one failed.
int list_named(const AdmSession& s, const ImageSettings& img, const std::vector<std::string>& names) {
  // Every name is tried; one failure sets the status to 1 without stopping the rest.
  int status = 0;
  for (const std::string& name : names) {
    TqxPtr info = faxinfo(s, img, name.c_str());
    if (!info) {
      status = 1;
      continue;
    }
    std::string err;
    TqxPtr hdr = Adm_Image_Hdr(s.ctx, std::move(info), img.archived, 0, err);
    if (!hdr) {
      // When the server gave no text, the message names the file that got no header.
      status = s.fail(err.empty() ? "no header of " + adm_shown_name(name) + " received" : err);
      continue;
    }
    adm_print(img_entry_line(hdr.get(), img.verbose));
  }
  return status;
}

// Returns 1 when faxinfo already reported the failure, otherwise the status of s.fail with the
// server's text.
int delete_one(const AdmSession& s, const ImageSettings& img, const std::string& name) {
  TqxPtr info = faxinfo(s, img, name.c_str());
  if (!info) return 1;
  std::string err;
  if (Adm_Image_Delete(s.ctx, std::move(info), img.archived, err) != 0) return s.fail(err);
  return 0;
}

// Retrieves one image into the current directory under its own name, and
// deletes it on the server afterwards with -x.
int retrieve_one(const AdmSession& s, const ImageSettings& img, const std::string& name) {
  // An empty local name means the name is not used as a path; that is reported and no request is
  // sent.
  const std::string local = adm_local_name(name);
  if (local.empty()) return adm_unsafe_name(s, name);
  TqxPtr info = faxinfo(s, img, name.c_str());
  if (!info) return 1;
  std::string err;
  TqxPtr file = Adm_Image_Retrieve(s.ctx, std::move(info), img.archived, err);
  if (!file) return s.fail(err.empty() ? "no file received from the server" : err);
  const std::string from = adm_received_path(s, file.get());
  // Returns 1 with no further message here.
  if (from.empty()) return 1;
  if (adm_move_file(from, local, err) != 0) return s.fail("Error copying " + from + " to " + local);
  // The server copy is deleted only after the local move succeeded, so a failed move leaves it on
  // the server.
  if (img.delete_after) {
    if (delete_one(s, img, name) != 0) return 1;
    if (img.verbose) adm_print(padded(name, " retrieved and deleted\n"));
  } else if (img.verbose) {
    adm_print(padded(name, " retrieved\n"));
  }
  return 0;
}

}  // namespace

// Usage words shown with the option rows.
const AdmOptions<ImageSettings> img_options = {"[options] [filename ...]", kRows};

std::string img_entry_line(const TqxObj* info, bool verbose) {
  const CmText name = Tqx_Get_Char(info, "filename");
  if (!verbose) return std::string(name) + "\n";
  char date[80] = "<none>";
  const int32_t when = Tqx_Get_Time(info, "rtetime");
  if (when != -1) {
    const std::time_t t = when;
    std::tm tm{};
    // localtime_r follows the process's TZ setting.
    if (::localtime_r(&t, &tm) != nullptr) {
      std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
  }
  const CmText tsi = Tqx_Get_Char(info, "tsi");
  const int32_t pages = Tqx_Get_Word(info, "numpgs");
  char rest[160];
  // One page prints "page " with a trailing blank, so "  1 page " and " 12 pages" are equally
  // wide.
  std::snprintf(rest, sizeof rest, " %3d page%s  date %-20s  tsi ", pages, pages == 1 ? " " : "s", date);
  return padded(name, rest) + std::string(tsi.empty() ? CmText("<none>") : tsi) + "\n";
}

int do_img_cmd(const AdmSession& s, int argc, char** argv) {
  ImageSettings img;
  // A result of zero or more ends the command with that status (help or an option error); a
  // negative one goes on.
  if (int st = adm_options(s, argc, argv, img_options, img); st >= 0) return st;

  // The operands left after the options are the file names.
  std::vector<std::string> names(argv + voptind, argv + argc);
  // Without names, the server's list decides: with -l each entry is printed, otherwise every
  // listed file name is collected and handled below.
  if (names.empty()) {
    std::string err;
    TqxPtr list = Adm_Image_List(s.ctx, img.user, img.archived, 0, err);
    // Failure is judged by the error text alone, so an empty list with no error does nothing.
    if (!err.empty()) return s.fail(err);
    for (const TqxObj* info : TqxItems(list.get())) {
      if (info == nullptr) continue;
      if (img.list) {
        adm_print(img_entry_line(info, img.verbose));
      } else {
        names.emplace_back(CmText(Tqx_Get_Char(info, "filename")));
      }
    }
    if (img.list) return 0;
  } else if (img.list) {
    return list_named(s, img, names);
  }

  int status = 0;
  for (const std::string& name : names) {
    int rc;
    // -X takes precedence over retrieval, so -x matters only when -X is not given.
    if (img.delete_only) {
      rc = delete_one(s, img, name);
      if (rc == 0 && img.verbose) adm_print(padded(name, " deleted\n"));
    } else {
      rc = retrieve_one(s, img, name);
    }
    // The loop goes on after a failure; the status is 1 if any name failed.
    if (rc != 0) status = 1;
  }
  return status;
}
