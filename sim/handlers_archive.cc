// Archive and FTP operations: the archives of sent and received faxes listed,
// fetched (the file goes back embedded in the response) and deleted, and
// files fetched from and stored in the FTP area (sim/archive.h).

#include <cstdio>
#include <filesystem>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/archive.h"
#include "sim/handlers.h"
#include "util/kut_path.h"

namespace fs = std::filesystem;

namespace {

// The directory of the archive named by argchr1, or "" after failing the reply.
std::string need_archive(const SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  const std::string dir = sim_archive_dir(st.home, name);
  if (name.empty()) {
    sim_fail(reply, "No archive specified");
  } else if (dir.empty()) {
    sim_fail(reply, "Unknown archive " + name);
  }
  return dir;
}

// The file of the entry that argvobj names, or "" after failing the reply.
std::string need_entry(const SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string dir = need_archive(st, args, reply);
  if (dir.empty()) return "";
  const TqxObj* id = sim_arg_obj(args, "obj-reqid", reply, "No request id supplied");
  if (id == nullptr) return "";
  const std::string name = sim_text(args, "argchr1");
  const std::string file = sim_archive_file(name, id);
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(Kut_joinpath(dir, file), ec)) {
    sim_fail(reply, "Request " + sim_archive_id_text(id) + " is not in the " + name + " archive");
    return "";
  }
  return Kut_joinpath(dir, file);
}

// An obj-file naming a file of the server: it goes back embedded in the response.
TqxPtr file_object(const std::string& path) {
  TqxPtr file(Tqx_Build_Obj("obj-file"));
  Tqx_Set_Char(file.get(), "pathname", path.c_str());
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec) Tqx_Set_Long(file.get(), "filesize", static_cast<int32_t>(size));
  return file;
}

void arc_list(SimState& st, const TqxObj* args, SimReply& reply) {
  if (need_archive(st, args, reply).empty()) return;
  TqxBagTail bag;
  for (TqxPtr& id : sim_archive_entries(st.home, sim_text(args, "argchr1"))) bag.append(Tqx_Bnew(id.release()));
  reply.obj.reset(bag.take());
}

void arc_retrieve(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string path = need_entry(st, args, reply);
  if (!path.empty()) reply.obj = file_object(path);
}

void arc_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string path = need_entry(st, args, reply);
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::remove(path, ec)) sim_fail(reply, "cannot delete " + path + ": " + ec.message());
}

// The FTP area's file named by argpath; "" after failing the reply.
std::string ftp_target(const SimState& st, const std::string& name, SimReply& reply) {
  if (name.empty()) {
    sim_fail(reply, "No path specified");
    return "";
  }
  const std::string path = sim_ftp_path(st.home, name);
  if (path.empty() || !sim_lies_in(path, sim_ftp_dir(st.home))) {
    sim_fail(reply, "Invalid path " + name);
    return "";
  }
  return path;
}

void ftp_get(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argpath");
  const std::string path = ftp_target(st, name, reply);
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    sim_fail(reply, "File " + name + " does not exist");
    return;
  }
  reply.obj = file_object(path);
}

// Stores the file that came with the request under the base name of the
// client's path in the top of the FTP area. Only a file that arrived in the
// request itself is taken, never one the request merely names.
void ftp_put(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argpath");
  const TqxObj* file = Tqx_Get_Obj(args, "argvobj");
  const std::string sent = file != nullptr ? sim_text(file, "pathname") : name;
  if (name.empty() || sent.empty()) {
    sim_fail(reply, "No file supplied");
    return;
  }
  std::error_code ec;
  if (!sim_lies_in(sent, cm_path_temp_dir(st.home)) || !fs::is_regular_file(sent, ec)) {
    sim_fail(reply, "File " + std::string(Kut_basename(name)) + " was not sent with the request");
    return;
  }
  const std::string path = ftp_target(st, std::string(Kut_basename(name)), reply);
  if (path.empty()) return;
  fs::create_directories(sim_ftp_dir(st.home), ec);
  if (!fs::copy_file(sent, path, fs::copy_options::overwrite_existing, ec)) {
    sim_fail(reply, "cannot store " + std::string(Kut_basename(name)) + ": " + ec.message());
  }
}

constexpr SimOp kOps[] = {
    {ADM_ARCLST, arc_list, SimEffect::reads},
    {ADM_ARCDEL, arc_delete, SimEffect::changes},
    {ADM_ARCRET, arc_retrieve, SimEffect::reads},
    {ADM_FTPGET, ftp_get, SimEffect::reads},
    {ADM_FTPPUT, ftp_put, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_archive() { return kOps; }
