// Image operations: the received fax images of a user, listed with their
// headers (pages, receive time, TSI), handed back with the file embedded in
// the response, and deleted. The archived flag (argbool) chooses the user's
// archived faxes instead of the ones received.
//
// The headers are the faxes collection (obj-faxinfo: clientid, filename,
// tsi, numpgs, rtetime, rcvarch); the images lie in the user's directory,
// the archived ones in its archive directory (sim_fax_path).

#include <unistd.h>

#include <cerrno>

#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "sim/stores.h"
#include "util/errno_text.h"
#include "util/kut_string.h"

namespace {

bool archived(const TqxObj* args) { return Tqx_Get_Bool(args, "argbool") == 1; }

// What a listing shows of a fax.
TqxPtr header(const TqxObj* fax) {
  TqxPtr out(Tqx_Build_Obj("obj-faxinfo"));
  for (const char* field : {"clientid", "filename", "tsi"}) {
    Tqx_Set_Char(out.get(), field, sim_text(fax, field).c_str());
  }
  Tqx_Set_Word(out.get(), "numpgs", Tqx_Get_Word(fax, "numpgs"));
  Tqx_Set_Time(out.get(), "rtetime", Tqx_Get_Time(fax, "rtetime"));
  return out;
}

bool belongs(const TqxObj* fax, const std::string& user, bool arch) {
  return Kut_strccmp(sim_text(fax, "clientid"), user) == 0 && (Tqx_Get_Bool(fax, "rcvarch") == 1) == arch;
}

// The fax the request's obj-faxinfo names (filename, and clientid or the
// caller), or null after failing the reply.
TqxObj* need_fax(const SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* info = sim_arg_obj(args, "obj-faxinfo", reply, "No image specified");
  if (info == nullptr) return nullptr;
  const std::string user = sim_acting_user(st, sim_text(info, "clientid"), reply);
  if (user.empty()) return nullptr;
  const std::string name = sim_text(info, "filename");
  if (name.empty()) {
    sim_fail(reply, "No image specified");
    return nullptr;
  }
  const bool arch = archived(args);
  for (const TqxPtr& fax : st.faxes) {
    if (belongs(fax.get(), user, arch) && Kut_strccmp(sim_text(fax.get(), "filename"), name) == 0) return fax.get();
  }
  sim_fail(reply, std::string(arch ? "Archived image " : "Image ") + name + " of " + user + " does not exist");
  return nullptr;
}

void img_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string user = sim_acting_user(st, sim_text(args, "argchr1"), reply);
  if (user.empty()) return;
  const bool arch = archived(args);
  TqxBagTail bag;
  for (const TqxPtr& fax : st.faxes) {
    if (belongs(fax.get(), user, arch)) bag.append(Tqx_Bnew(header(fax.get()).release()));
  }
  reply.obj.reset(bag.take());
}

void img_header(SimState& st, const TqxObj* args, SimReply& reply) {
  if (const TqxObj* fax = need_fax(st, args, reply)) reply.obj = header(fax);
}

void img_retrieve(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* fax = need_fax(st, args, reply);
  if (fax == nullptr) return;
  const std::string path = sim_fax_path(st, fax);
  const int32_t size = path.empty() ? -1 : sim_file_size(path);
  if (size < 0) {
    sim_fail(reply, "Image " + sim_text(fax, "filename") + " is missing");
    return;
  }
  reply.obj.reset(Tqx_Build_Obj("obj-file"));
  Tqx_Set_Char(reply.obj.get(), "falias", sim_text(fax, "filename").c_str());
  Tqx_Set_Long(reply.obj.get(), "filesize", size);
  Tqx_Set_Word(reply.obj.get(), "filepgs", Tqx_Get_Word(fax, "numpgs"));
  // A path field of a response carries the file itself.
  Tqx_Set_Char(reply.obj.get(), "pathname", path.c_str());
}

void img_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* fax = need_fax(st, args, reply);
  if (fax == nullptr) return;
  const std::string path = sim_fax_path(st, fax);
  sim_remove(st.faxes, fax);
  if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
    sim_fail(reply, "cannot remove image " + path + ": " + Kut_errno_text(errno));
  }
}

constexpr SimOp kOps[] = {
    {ADM_IMGLST, img_list, SimEffect::reads},
    {ADM_IMGHDR, img_header, SimEffect::reads},
    {ADM_IMGRET, img_retrieve, SimEffect::reads},
    {ADM_IMGDEL, img_delete, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_image() { return kOps; }
