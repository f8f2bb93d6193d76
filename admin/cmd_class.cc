// The class command: options into settings, then one action.
#include "admin/cmd_class.h"

#include <string>

#include "admclient/adm_ops.h"
#include "admin/cmd_device.h"
#include "admin/dest_view.h"
#include "admin/handlers.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"

namespace {

using Row = AdmOpt<ClassSettings>;

// -a and -r name the device they add or remove.
template <char L>
int member(ClassSettings& cls, const char* arg, std::string&) {
  // Action and device are set together, so whichever of -a and -r comes last decides both.
  cls.action = L;
  cls.device = arg;
  return 0;
}

template <auto M>
int onoff(ClassSettings& cls, const char* arg, std::string& err) {
  // dev_onoff gives a negative value for anything but on or off. Per the tests, "OFF" gives 0 and
  // "on" gives 1, while "x" and "" are refused.
  const int32_t mode = dev_onoff(arg);
  if (mode < 0) {
    // The message is chosen by which member this instance writes, so one template serves -A and
    // -S.
    err = std::string(M == &ClassSettings::accept ? "Invalid accept option " : "Invalid send option ") +
          std::string(CmText{arg});
    return -1;
  }
  // Stored only after a valid value, so a bad argument leaves the earlier setting.
  cls.*M = mode;
  return 0;
}

// Rows with letter 0 are headings. -a and -r take the device as their argument; -d stores 1 into
// dflt.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "cmd:", nullptr},
    {'a', true,  ADM_LISTED, "  -a device     Add \"device\" to class", member<'a'>},
    {'r', true,  ADM_LISTED, "  -r device     Remove \"device\" from class", member<'r'>},
    {'x', false, ADM_LISTED, "  -x            Delete this class", &adm_set<&ClassSettings::action, 'x'>},
    {'u', false, ADM_LISTED, "  -u            Update this class", &adm_set<&ClassSettings::action, 'u'>},
    {'l', false, ADM_LISTED, "  -l            List this class", &adm_set<&ClassSettings::action, 'l'>},
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'n', true,  ADM_LISTED, "  -n comment    Comments", &adm_set_arg<&ClassSettings::comment>},
    {'A', true,  ADM_LISTED, "  -A on|off     Set accept status (default = \"on\")", onoff<&ClassSettings::accept>},
    {'S', true,  ADM_LISTED, "  -S on|off     Set send   status (default = \"on\")", onoff<&ClassSettings::send>},
    {'d', false, ADM_LISTED, "  -d            Set as default destination", &adm_set<&ClassSettings::dflt, 1>},
    {'q', false, ADM_LISTED, "  -q            quiet mode", &adm_set<&ClassSettings::quiet, true>},
};

// Sets the texts of obj from (field, value) pairs; false with
// "<field> too long" when one does not fit.
bool set_texts(TqxObj* obj, std::initializer_list<std::pair<const char*, const char*>> texts,
               std::string& err) {
  // Stops at the first field that does not fit. Fields set before it stay on obj, which the caller
  // then drops.
  for (const auto& [field, value] : texts) {
    if (Tqx_Set_Char(obj, field, value) != 0) {
      err = std::string(field) + " too long";
      return false;
    }
  }
  return true;
}

int add_member(const AdmSession& s, const ClassSettings& cls) {
  std::string err;
  TqxPtr qstat = cls_build_qstat(cls, err);
  if (qstat == nullptr) return s.fail(err);
  // A count of 1 means this add also created the class, and the extra line reports that.
  const int32_t n = Adm_Class_Add(s.ctx, qstat.get(), cls.device, err);
  if (n < 0) return s.fail(err);
  if (!cls.quiet) {
    std::string out;
    if (n == 1) out = std::string("Class ") + cls.name + " created\n";
    out += std::string("Device ") + cls.device + " added to class " + cls.name + "\n";
    adm_print(out);
  }
  return 0;
}

int remove_member(const AdmSession& s, const ClassSettings& cls) {
  std::string err;
  TqxPtr member = cls_build_member(cls, err);
  if (member == nullptr) return s.fail(err);
  // A count of 0 is reported as the class being deleted along with the device.
  const int32_t n = Adm_Class_Delete(s.ctx, member.get(), err);
  if (n < 0) return s.fail(err);
  if (!cls.quiet) {
    std::string out = std::string("Device ") + cls.device + " removed from class " + cls.name + "\n";
    if (n == 0) out += std::string("Class ") + cls.name + " deleted\n";
    adm_print(out);
  }
  return 0;
}

int update_class(const AdmSession& s, const ClassSettings& cls) {
  std::string err;
  TqxPtr qstat = cls_build_qstat(cls, err);
  if (qstat == nullptr) return s.fail(err);
  if (Adm_Queue_Update(s.ctx, qstat.get(), err) != 0) return s.fail(err);
  return 0;
}

int delete_class(const AdmSession& s, const ClassSettings& cls) {
  std::string err;
  if (Adm_Queue_Delete(s.ctx, cls.name, err) != 0) return s.fail(err);
  if (!cls.quiet) adm_print(std::string("Class ") + cls.name + " deleted\n");
  return 0;
}

int run_class(const AdmSession& s, int argc, char** argv, int preset) {
  ClassSettings cls;
  // -1 for the class command, which then needs an action option; the preset forms pass their
  // letter, which a later option can still change.
  cls.action = preset;
  if (int st = adm_options(s, argc, argv, cls_options, cls); st >= 0) return st;
  if (cls.action < 0) return s.usage_error("No cmd specified");
  // The class name is the first operand after the options.
  cls.name = argv[voptind];

  switch (cls.action) {
    case 'a': return add_member(s, cls);
    case 'r': return remove_member(s, cls);
    case 'u': return update_class(s, cls);
    case 'x': return delete_class(s, cls);
    // Only 'l' reaches the default. Any non-zero result from list_class becomes 1.
    default: return list_class(s, cls.name, cls.quiet) != 0 ? 1 : 0;
  }
}

}  // namespace

const AdmOptions<ClassSettings> cls_options = {
    "<cmd> [options] class", kRows, {1, "No class specified", 1, "Too many classes specified", true}};

TqxPtr cls_build_qstat(const ClassSettings& cls, std::string& err) {
  TqxPtr obj(Tqx_Build_Obj("obj-qstat"));
  if (obj == nullptr) {
    err = "Cannot create qstat object: No memory";
    return nullptr;
  }
  // An unset comment is passed as null; the test reads qdesc back as null.
  if (!set_texts(obj.get(), {{"qname", cls.name}, {"qdesc", cls.comment}}, err)) return nullptr;
  // A mode of -1 is sent when the option was not given; the test reads -1 back for accepting and
  // dfltdest.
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

// -1 leaves the action to the options; the other forms fix it.
int do_cls_cmd(const AdmSession& s, int argc, char** argv) { return run_class(s, argc, argv, -1); }
int do_ucl_cmd(const AdmSession& s, int argc, char** argv) { return run_class(s, argc, argv, 'u'); }
int do_xcl_cmd(const AdmSession& s, int argc, char** argv) { return run_class(s, argc, argv, 'x'); }
int do_lcl_cmd(const AdmSession& s, int argc, char** argv) { return run_class(s, argc, argv, 'l'); }
