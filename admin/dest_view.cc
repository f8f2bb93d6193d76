// The detail views of a device and a class.
#include "admin/dest_view.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "object/enum_values.h"

namespace {

// A field is set only when its text is not empty.
CmText text(const TqxObj* obj, const char* field) { return Tqx_Get_Char(obj, field); }

bool is_set(const TqxObj* obj, const char* field) { return !text(obj, field).empty(); }

// Only a positive Tqx_Get_Bool result counts as true. The code below also compares results with 1
// and -1, so values other than 0 and 1 occur.
bool is_true(const TqxObj* obj, const char* field) { return Tqx_Get_Bool(obj, field) > 0; }

void print_line(const char* label, CmText value) {
  // The value is printed by its length, so the text need not end with a NUL.
  std::printf("%s: %.*s\n", label, static_cast<int>(value.size()), value.data());
}

// "<label>: <state padded to 13> since <time>", then " [<reason>]" when set.
void print_status(int langid, const char* label, const char* state, int32_t since, CmText reason) {
  // States are padded to 13 characters, the length of "not receiving", the longest one, so every
  // "since" falls in the same column.
  std::printf("%s: %-13s since %s", label, state, cm_lang_tmstr(langid, since).c_str());
  if (!reason.empty()) std::printf(" [%.*s]", static_cast<int>(reason.size()), reason.data());
  std::putchar('\n');
}

CmText or_none(const TqxObj* obj, const char* field) {
  return is_set(obj, field) ? text(obj, field) : CmText{"<none>"};
}

void print_device(int langid, const TqxObj* d, const TqxObj* queue) {
  // The FIM flags decide which lines follow. Speed, speaker and flow control appear only for a
  // device FIM, and the inbox only for an inbox FIM. The timeout line appears only when the
  // timeout is above 0.
  const int32_t fimflags = Tqx_Get_Word(d, "fimflags");
  print_line("Dest name    ", text(d, "destname"));
  print_line("Comments     ", or_none(d, "destdesc"));
  print_line("Device       ", or_none(d, "device"));
  print_line("FIM name     ", text(d, "fim"));
  if (is_set(d, "destmast")) print_line("Master       ", text(d, "destmast"));
  if ((fimflags & CM_FIM_DEVICE) != 0) {
    std::printf("Speed        : %d\n", Tqx_Get_Word(d, "speed"));
    print_line("Speaker mode ", cm_spkr_v2n(Tqx_Get_Word(d, "spkr")));
    print_line("Flow control ", cm_flow_v2n(Tqx_Get_Word(d, "flow")));
  }
  if (Tqx_Get_Word(d, "timeout") > 0) std::printf("Timeout      : %d\n", Tqx_Get_Word(d, "timeout"));

  // "enabled" takes precedence. Otherwise tmpdwn equal to exactly 1 gives "down", and any other
  // value gives "disabled". For example, enabled 0 with tmpdwn 1 prints "down".
  const char* status = is_true(d, "enabled")           ? "enabled"
                       : Tqx_Get_Bool(d, "tmpdwn") == 1 ? "down"
                                                        : "disabled";
  print_status(langid, "Status       ", status, Tqx_Get_Time(d, "esince"), text(d, "ereason"));
  print_status(langid, "Send status  ", is_true(d, "sending") ? "sending" : "not sending",
               Tqx_Get_Time(d, "ssince"), text(d, "sreason"));
  print_status(langid, "Recv status  ", is_true(d, "recving") ? "receiving" : "not receiving",
               Tqx_Get_Time(d, "rsince"), text(d, "rreason"));
  // The accept line needs the queue, and an accepting value of -1 leaves it out.
  if (queue != nullptr && Tqx_Get_Bool(queue, "accepting") != -1) {
    print_status(langid, "Acpt status  ", is_true(queue, "accepting") ? "accepting" : "not accepting",
                 Tqx_Get_Time(queue, "asince"), text(queue, "areason"));
  }
  if (is_set(d, "rnp")) print_line("Notify proc  ", text(d, "rnp"));
  if ((fimflags & CM_FIM_INBOX) != 0 && is_set(d, "inbox")) {
    print_line("Inbox        ", text(d, "inbox"));
  }
}

void print_class(int langid, const TqxObj* q) {
  print_line("Dest name    ", text(q, "qname"));
  print_line("Comments     ", or_none(q, "qdesc"));
  print_line("Default      ", is_true(q, "dfltdest") ? "yes" : "no");
  print_status(langid, "Acpt status  ", is_true(q, "accepting") ? "accepting" : "not accepting",
               Tqx_Get_Time(q, "asince"), text(q, "areason"));
  print_status(langid, "Send status  ", is_true(q, "sending") ? "sending" : "not sending",
               Tqx_Get_Time(q, "ssince"), text(q, "sreason"));
  // Members are joined with ", ". An empty list prints the label with nothing after it.
  std::string members = "members      : ";
  bool first = true;
  for (const TqxObj* m : TqxItems(Tqx_Get_List(q, "members"))) {
    if (!first) members += ", ";
    members += text(m, "dname");
    first = false;
  }
  std::puts(members.c_str());
}

}  // namespace

// Quiet suppresses both the error and the view, but the return value still tells whether the
// device exists.
int list_device(const AdmSession& s, const char* name, const TqxObj* queue, bool quiet) {
  std::string err;
  TqxPtr dev = Adm_Device_Get(s.ctx, name, err);
  if (dev == nullptr) {
    if (!quiet) s.fail(err);
    return -1;
  }
  if (!quiet) print_device(s.langid, dev.get(), queue);
  return 0;
}

int list_class(const AdmSession& s, const char* name, bool quiet) {
  std::string err;
  TqxPtr queue = Adm_Queue_Get(s.ctx, name, 1, err);
  if (queue == nullptr) {
    if (!quiet) s.fail(err);
    return -1;
  }
  // A quiet lookup stops here, after the queue has been found and before anything is printed.
  if (quiet) return 0;
  // A device's queue is shown as the device view. The queue is passed on so the accept status line
  // appears, and quiet is already known to be false here.
  if (Tqx_Get_Enum(queue.get(), "qtype") == kQueDevice) return list_device(s, name, queue.get(), false);
  print_class(s.langid, queue.get());
  return 0;
}
