// The class command: options into settings, then one action.
#include "admin/cmd_class.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/cmd_device.h"
#include "admin/dest_view.h"
#include "admin/handler.h"
#include "admin/tqxadmin.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"

const char* const cls_options = "qun:da:r:A:S:xl";

namespace {

void class_usage(int /*level*/) {
  std::printf("usage: %s %s <cmd> [options] class\n", ProgName, cmdname);
  std::puts(
      "cmd:\n"
      "  -a device     Add \"device\" to class\n"
      "  -r device     Remove \"device\" from class\n"
      "  -x            Delete this class\n"
      "  -u            Update this class\n"
      "  -l            List this class\n"
      "options:\n"
      "  -n comment    Comments\n"
      "  -A on|off     Set accept status (default = \"on\")\n"
      "  -S on|off     Set send   status (default = \"on\")\n"
      "  -d            Set as default destination\n"
      "  -q            quiet mode");
}

// "<program>: <message>" and the usage hint on standard error; status 1.
int usage_error(std::string_view message) {
  adm_fail(message);
  adm_usage(nullptr, 0);
  return 1;
}

// Sets the texts of obj from (field, value) pairs; false with
// "<field> too long" when one does not fit.
bool set_texts(TqxObj* obj, std::initializer_list<std::pair<const char*, const char*>> texts,
               std::string& err) {
  for (const auto& [field, value] : texts) {
    if (Tqx_Set_Char(obj, field, value) != 0) {
      err = std::string(field) + " too long";
      return false;
    }
  }
  return true;
}

int add_member(const ClassSettings& cls) {
  std::string err;
  TqxPtr qstat = cls_build_qstat(cls, err);
  if (qstat == nullptr) return adm_fail(err);
  const int32_t n = Adm_Class_Add(contxt, qstat.get(), cls.device, err);
  if (n < 0) return adm_fail(err);
  if (!cls.quiet) {
    if (n == 1) std::printf("Class %s created\n", cls.name);
    std::printf("Device %s added to class %s\n", cls.device, cls.name);
  }
  return 0;
}

int remove_member(const ClassSettings& cls) {
  std::string err;
  TqxPtr member = cls_build_member(cls, err);
  if (member == nullptr) return adm_fail(err);
  const int32_t n = Adm_Class_Delete(contxt, member.get(), err);
  if (n < 0) return adm_fail(err);
  if (!cls.quiet) {
    std::printf("Device %s removed from class %s\n", cls.device, cls.name);
    if (n == 0) std::printf("Class %s deleted\n", cls.name);
  }
  return 0;
}

int update_class(const ClassSettings& cls) {
  std::string err;
  TqxPtr qstat = cls_build_qstat(cls, err);
  if (qstat == nullptr) return adm_fail(err);
  if (Adm_Queue_Update(contxt, qstat.get(), err) != 0) return adm_fail(err);
  return 0;
}

int delete_class(const ClassSettings& cls) {
  std::string err;
  if (Adm_Queue_Delete(contxt, cls.name, err) != 0) return adm_fail(err);
  if (!cls.quiet) std::printf("Class %s deleted\n", cls.name);
  return 0;
}

int run_class(int argc, char** argv, int preset) {
  if (int st = adm_help_words(argc, argv, class_usage); st >= 0) return st;
  ClassSettings cls;
  cls.action = preset;
  std::string err;
  for (int c; (c = Kut_optget(argc, argv, cls_options)) != -1;) {
    if (c < 0) return adm_opt_error();
    const int rc = cls_apply_option(cls, c, voptarg, err);
    if (rc > 0) return usage_error("invalid option -- " + std::string(1, static_cast<char>(c)));
    if (rc < 0) return usage_error(err);
  }
  if (voptind >= argc) return usage_error("No class specified");
  if (argc - voptind > 1) return usage_error("Too many classes specified");
  if (cls.action < 0) return usage_error("No cmd specified");
  cls.name = argv[voptind];

  int result = 0;
  switch (cls.action) {
    case 'a': result = add_member(cls); break;
    case 'r': result = remove_member(cls); break;
    case 'u': result = update_class(cls); break;
    case 'x': result = delete_class(cls); break;
    default: result = list_class(cls.name, cls.quiet); break;
  }
  return result != 0 ? 1 : 0;
}

}  // namespace

int cls_apply_option(ClassSettings& cls, int c, const char* arg, std::string& err) {
  switch (c) {
    case 'a': case 'r': cls.action = c; cls.device = arg; return 0;
    case 'x': case 'u': case 'l': cls.action = c; return 0;
    case 'n': cls.comment = arg; return 0;
    case 'd': cls.dflt = 1; return 0;
    case 'q': cls.quiet = true; return 0;
    case 'A': case 'S': {
      const int32_t mode = dev_onoff(arg);
      if (mode < 0) {
        err = std::string(c == 'A' ? "Invalid accept option " : "Invalid send option ") +
              std::string(CmText{arg});
        return -1;
      }
      (c == 'A' ? cls.accept : cls.send) = mode;
      return 0;
    }
    default:
      return 1;
  }
}

TqxPtr cls_build_qstat(const ClassSettings& cls, std::string& err) {
  TqxPtr obj(Tqx_Build_Obj("obj-qstat"));
  if (obj == nullptr) {
    err = "Cannot create qstat object: No memory";
    return nullptr;
  }
  if (!set_texts(obj.get(), {{"qname", cls.name}, {"qdesc", cls.comment}}, err)) return nullptr;
  Tqx_Set_Bool(obj.get(), "accepting", cls.accept);
  Tqx_Set_Bool(obj.get(), "sending", cls.send);
  Tqx_Set_Bool(obj.get(), "dfltdest", cls.dflt);
  return obj;
}

TqxPtr cls_build_member(const ClassSettings& cls, std::string& err) {
  TqxPtr obj(Tqx_Build_Obj("obj-class"));
  if (obj == nullptr) {
    err = "Cannot craeate class object: No memory";
    return nullptr;
  }
  if (!set_texts(obj.get(), {{"qname", cls.name}, {"dname", cls.device}}, err)) return nullptr;
  return obj;
}

int do_cls_cmd(int argc, char** argv) { return run_class(argc, argv, -1); }
int do_ucl_cmd(int argc, char** argv) { return run_class(argc, argv, 'u'); }
int do_xcl_cmd(int argc, char** argv) { return run_class(argc, argv, 'x'); }
int do_lcl_cmd(int argc, char** argv) { return run_class(argc, argv, 'l'); }
