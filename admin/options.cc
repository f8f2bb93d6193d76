/*
 * Non-template helpers of the option tables: the usage head and rows, printing to standard output,
 * reports of option errors, and the check of the operand count.
 */
#include "admin/options.h"

#include <cstdio>

std::string adm_usage_head(const AdmSession& s, const char* synopsis) {
  std::string out = "usage: ";
  out += s.prog;
  out += ' ';
  out += s.cmd;
  if (synopsis != nullptr && *synopsis != '\0') {
    out += ' ';
    out += synopsis;
  }
  out += '\n';
  return out;
}

void adm_usage_row(std::string& out, int level, int row_level, const char* usage, std::string (*text)()) {
  // Unlisted rows never print; a full row prints only at level 2.
  if (row_level == ADM_UNLISTED || row_level > level) return;
  // text wins over usage; a row with neither adds no line, not even the newline.
  if (text != nullptr) {
    out += text();
  } else if (usage != nullptr) {
    out += usage;
  } else {
    return;
  }
  out += '\n';
}

void adm_print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int adm_option_error(const AdmSession& s, std::string_view message, bool hint) {
  s.fail(message);
  if (hint) s.hint();
  return 1;
}

int adm_check_operands(const AdmSession& s, int argc, const AdmOperands& operands) {
  // With argc 5 and voptind 3, count is 2.
  const int count = argc - voptind;
  const char* message = nullptr;
  if (count < operands.min) {
    message = operands.missing;
  } else if (operands.max >= 0 && count > operands.max) {
    message = operands.too_many;
  } else {
    return -1;
  }
  // A null message is passed on as an empty one.
  s.fail(message != nullptr ? message : "");
  if (operands.hint) s.hint();
  return 1;
}
