// Server log operations on the real files of the installation's log
// directory: list them, show one from a byte offset a number of lines at a
// time (so that a client following a log sees what was appended between its
// requests), and cycle them into numbered old copies as utlog does (the
// server's own log through its utlog, see srvlog.h).

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/cm_path.h"
#include "log/utlog.h"
#include "log/utlog_file.h"
#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "sim/srvlog.h"
#include "util/errno_text.h"
#include "util/kut_path.h"

namespace fs = std::filesystem;

namespace {

// Old copies kept of each log when the logs are cycled and the server has no
// log of its own that says how many.
constexpr int kKeptCopies = 5;
// Lines sent by a read that names no number, and at most.
constexpr int32_t kDefaultLines = 25;
constexpr int32_t kMaxLines = 1000;
// A line longer than a text field holds is sent in pieces of this length.
constexpr std::size_t kPiece = 255;
// Lines from the end where following starts.
constexpr int kTailLines = 10;

struct LogDesc {
  const char* file;
  const char* desc;
};
constexpr LogDesc kDescs[] = {
    {"zemsrv.log", "fax server"},
    {"admin.log", "administration requests"},
    {"fax.log", "fax lines"},
    {"sched.log", "scheduler"},
};

// For an old copy name-N.ext (utlog_copy_name): name.ext and N; else false.
bool copy_of(const std::string& file, std::string& base, int& n) {
  const std::size_t dot = std::min(file.rfind('.'), file.size());
  const std::size_t dash = file.rfind('-', dot);
  if (dash == std::string::npos || dash + 1 == dot) return false;
  const std::string digits = file.substr(dash + 1, dot - dash - 1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  base = file.substr(0, dash) + file.substr(dot);
  n = std::stoi(digits.substr(0, 6));
  return true;
}

std::string describe(const std::string& file) {
  std::string base = file;
  int n = -1;
  const bool old = copy_of(file, base, n);
  std::string desc = "log file";
  for (const LogDesc& d : kDescs) {
    if (base == d.file) desc = d.desc;
  }
  return old ? desc + " (copy " + std::to_string(n) + ")" : desc;
}

// The log files: regular files of the log directory that are not hidden, by name.
std::vector<std::string> log_files(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int32_t count_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  int32_t lines = 0;
  char last = '\n';
  for (char buf[65536]; in.read(buf, sizeof buf) || in.gcount() > 0;) {
    const std::streamsize n = in.gcount();
    lines += static_cast<int32_t>(std::count(buf, buf + n, '\n'));
    last = buf[n - 1];
  }
  return last == '\n' ? lines : lines + 1;
}

void log_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string dir = cm_path_logs_dir(st.home);
  const bool verbose = Tqx_Get_Bool(args, "argbool") == 1;
  TqxBagTail bag;
  for (const std::string& name : log_files(dir)) {
    TqxObj* res = Tqx_Build_Obj("obj-resource");
    Tqx_Set_Char(res, "rname", name.substr(0, 31).c_str());
    Tqx_Set_Char(res, "rdesc", describe(name).c_str());
    if (verbose) Tqx_Set_Word(res, "rtype", count_lines(Kut_joinpath(dir, name)));
    bag.append(Tqx_Bnew(res));
  }
  reply.obj.reset(bag.take());
}

// The path of the log a request names: a plain file name of the log
// directory, never a path that leads elsewhere.
bool log_path(const SimState& st, const std::string& name, std::string& path, SimReply& reply) {
  if (name.empty()) {
    sim_fail(reply, "No log file specified");
    return false;
  }
  const std::vector<std::string> names = log_files(cm_path_logs_dir(st.home));
  if (name.find('/') != std::string::npos || std::find(names.begin(), names.end(), name) == names.end()) {
    sim_fail(reply, "Log file " + name + " does not exist");
    return false;
  }
  path = Kut_joinpath(cm_path_logs_dir(st.home), name);
  return true;
}

// Where following starts: the beginning of the last few lines.
std::streamoff tail_start(std::ifstream& in, std::streamoff size) {
  const std::streamoff from = std::max<std::streamoff>(0, size - 64 * 1024);
  std::string block(static_cast<std::size_t>(size - from), '\0');
  in.seekg(from);
  in.read(block.data(), static_cast<std::streamsize>(block.size()));
  std::size_t at = block.size();
  if (at > 0 && block[at - 1] == '\n') --at;
  for (int lines = 0; at > 0; --at) {
    if (block[at - 1] == '\n' && ++lines == kTailLines) break;
  }
  return from + static_cast<std::streamoff>(at);
}

// Up to `count` lines of the file from `offset` on (pieces of long lines
// count as lines), and the offset after the last one sent.
void log_get(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string path;
  const std::string name = sim_text(args, "argchr1");
  if (!log_path(st, name, path, reply)) return;
  std::streamoff offset = Tqx_Get_Long(args, "arglong");
  int32_t count = Tqx_Get_Word(args, "argword");
  if (offset < -1) return sim_fail(reply, "Invalid offset " + std::to_string(offset));
  count = count <= 0 ? kDefaultLines : std::min(count, kMaxLines);
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size < 0) return sim_fail(reply, "Cannot read log file " + name);
  // A log that was cycled since the last read is shown from its start.
  if (offset == -1) {
    offset = tail_start(in, size);
  } else if (offset > size) {
    offset = 0;
  }
  std::string block(std::min<std::size_t>(static_cast<std::size_t>(size - offset), count * (kPiece + 1)), '\0');
  in.clear();
  in.seekg(offset);
  in.read(block.data(), static_cast<std::streamsize>(block.size()));
  const bool to_end = offset + static_cast<std::streamoff>(block.size()) == size;

  TqxBagTail lines;
  std::size_t used = 0;
  for (int32_t n = 0; n < count && used < block.size(); ++n) {
    const std::size_t nl = block.find('\n', used);
    const std::size_t end = std::min({nl, block.size(), used + kPiece});
    // A piece cut by the end of what was read waits for the next request.
    if (end == block.size() && nl == std::string::npos && !to_end && end - used < kPiece) break;
    TqxObj* text = Tqx_Build_Obj("obj-text");
    Tqx_Set_Char(text, "text", block.substr(used, end - used).c_str());
    lines.append(Tqx_Bnew(text));
    used = end < block.size() && block[end] == '\n' ? end + 1 : end;
  }
  TqxPtr log(Tqx_Build_Obj("obj-log"));
  Tqx_Set_Char(log.get(), "logname", name.substr(0, 31).c_str());
  Tqx_Set_Long(log.get(), "logsize", static_cast<int32_t>(offset + static_cast<std::streamoff>(used)));
  Tqx_Set_List(log.get(), "loglines", TqxPtr(lines.take()));
  reply.obj = std::move(log);
}

// Starts one log anew, keeping count numbered old copies after copy 0: the
// server's own log through its utlog (as it cycles by size and time), the
// others by aging their file and leaving an empty one in its place.
bool cycle(const SimState& st, const std::string& dir, const std::string& name, int count, std::string& err) {
  const std::string path = Kut_joinpath(dir, name);
  if (st.log != nullptr && name == SIM_LOG_FILE) {
    if (utlog_reopen(st.log) == 0) return true;
  } else if (utlog_age_file(path, count) == 0) {
    if (const int fd = utlog_open_file(path, 0600, true); fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  err = "Cannot cycle log file " + name + ": " + Kut_errno_text(errno);
  return false;
}

// Starts every log anew; old copies are left as they are.
void log_clear(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  const std::string dir = cm_path_logs_dir(st.home);
  const int count = st.log != nullptr ? utlog_get_max_logs(st.log) : kKeptCopies;
  std::string base, err;
  int n = 0;
  for (const std::string& name : log_files(dir)) {
    if (!copy_of(name, base, n) && !cycle(st, dir, name, count, err)) return sim_fail(reply, err);
  }
}

constexpr SimOp kOps[] = {
    {ADM_LOGCLR, log_clear, SimEffect::reads},
    {ADM_LOGGET, log_get, SimEffect::reads},
    {ADM_LOGLST, log_list, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_log() { return kOps; }
