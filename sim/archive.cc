// The simulated server's archives and FTP area.

#include "sim/archive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "common/cm_path.h"
#include "object/enum_values.h"
#include "sim/stores.h"
#include "util/errno_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGroup = "g-";
constexpr std::string_view kTif = ".tif";

// The number of a file name "<digits>.tif" (after the prefix), or -1.
int32_t number_of(std::string_view name, std::string_view prefix) {
  // The digits lie between prefix and ".tif": with prefix "g-", "g-7.tif" gives 7, while with an
  // empty prefix it fails the digit test and gives -1.
  if (!name.starts_with(prefix) || !name.ends_with(kTif)) return -1;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - kTif.size());
  // At most 9 digits keeps the value below 2^31, so it fits int32_t; "0.tif" gives 0, which
  // callers reject with their > 0 tests.
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return -1;
  }
  return static_cast<int32_t>(std::stol(std::string(digits)));
}

// Builds an obj-reqid owned by the returned TqxPtr, with the request type and the number in the
// named field.
TqxPtr reqid(int32_t type, const char* field, int32_t number) {
  TqxPtr id(Tqx_Build_Obj("obj-reqid"));
  Tqx_Set_Enum(id.get(), "reqtype", type);
  Tqx_Set_Long(id.get(), field, number);
  return id;
}

// Appends v low byte first, the little-endian order the "II" header of sim_tiff declares.
void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// One directory entry of a TIFF file: tag, type (3 short, 2 ascii, 4 long),
// count and the value or offset.
void tiff_entry(std::string& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  put16(out, tag);
  put16(out, type);
  put32(out, count);
  put32(out, value);
}

struct SampleFax {
  const char* archive;
  const char* file;
  const char* text;
};
constexpr SampleFax kSampleFaxes[] = {
    {"rcvd", "1.tif", "Fax received from +1 555 0199, 2026/01/05 09:30"},
    {"rcvd", "2.tif", "Fax received from +1 555 0123, 2026/01/05 10:02"},
    {"rcvd", "3.tif", "Fax received from +44 20 7946 0000, 2026/01/05 11:15"},
    {"sent", "101.tif", "Fax 101 sent by alice to 555-0150"},
    {"sent", "103.tif", "Fax 103 sent by alice to 555-0170"},
    {"sent", "g-7.tif", "Group fax 7 sent by bob to the sales list"},
};

}  // namespace

std::string sim_archive_dir(const std::string& home, std::string_view name) {
  if (Kut_strccmp(name, "sent") == 0) return cm_path_archsnd_dir(home);
  if (Kut_strccmp(name, "rcvd") == 0) return cm_path_archrcv_dir(home);
  return "";
}

std::string sim_archive_file(std::string_view name, const TqxObj* id) {
  const int32_t type = Tqx_Get_Enum(id, "reqtype");
  const bool rcvd = Kut_strccmp(name, "rcvd") == 0;
  const bool sent = Kut_strccmp(name, "sent") == 0;
  // Plain seqno files belong to received requests in rcvd and regular requests in sent; a seqno
  // not above 0 gives no file.
  if ((rcvd && type == kReqRecv) || (sent && type == kReqRegular)) {
    const int32_t seqno = Tqx_Get_Long(id, "seqno");
    if (seqno > 0) return std::to_string(seqno) + std::string(kTif);
  }
  if (sent && type == kReqGroup) {
    const int32_t gseqno = Tqx_Get_Long(id, "gseqno");
    if (gseqno > 0) return std::string(kGroup) + std::to_string(gseqno) + std::string(kTif);
  }
  return "";
}

std::string sim_archive_id_text(const TqxObj* id) {
  if (Tqx_Get_Enum(id, "reqtype") == kReqGroup) return std::string(kGroup) + std::to_string(Tqx_Get_Long(id, "gseqno"));
  return std::to_string(Tqx_Get_Long(id, "seqno"));
}

std::vector<TqxPtr> sim_archive_entries(const std::string& home, std::string_view name) {
  const bool rcvd = Kut_strccmp(name, "rcvd") == 0;
  struct Entry {
    int32_t number;
    bool group;
  };
  std::vector<Entry> found;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable directory from throwing: the loop sees
  // no entries and the result is empty.
  for (const fs::directory_entry& e : fs::directory_iterator(sim_archive_dir(home, name), ec)) {
    if (!e.is_regular_file(ec)) continue;
    const std::string file = e.path().filename().string();
    if (const int32_t n = number_of(file, ""); n > 0) {
      found.push_back({n, false});
    } else if (const int32_t g = number_of(file, kGroup); g > 0 && !rcvd) {
      found.push_back({g, true});
    }
  }
  // Number first, then a request before a group: 7.tif and g-7.tif come out as 7, g-7.
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return a.number != b.number ? a.number < b.number : !a.group && b.group; });
  std::vector<TqxPtr> ids;
  for (const Entry& e : found) {
    ids.push_back(e.group ? reqid(kReqGroup, "gseqno", e.number)
                          : reqid(rcvd ? kReqRecv : kReqRegular, "seqno", e.number));
  }
  return ids;
}

std::string sim_ftp_dir(const std::string& home) { return Kut_joinpath(cm_path_spool_dir(home), "ftp"); }

// Splits at '/', drops empty and "." parts and refuses any ".." part: "/pub//./a.txt" becomes
// spool/ftp/pub/a.txt, while "", "/" and "." give "".
std::string sim_ftp_path(const std::string& home, std::string_view name) {
  std::string rel;
  std::size_t start = 0;
  // The <= lets the text after the last slash, or an empty name, be looked at once.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "";
    if (!part.empty() && part != ".") rel += (rel.empty() ? "" : "/") + std::string(part);
    start = end + 1;
  }
  return rel.empty() ? "" : Kut_joinpath(sim_ftp_dir(home), rel);
}

// weakly_canonical resolves links and ".." in the existing part of each path before they are
// compared.
bool sim_lies_in(const std::string& path, const std::string& dir) {
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path base = fs::weakly_canonical(dir, ec);
  if (ec) return false;
  // dir must match a leading run of path's components and path must have at least one more, so dir
  // itself does not lie in dir.
  auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  return b == base.end() && f != file.end();
}

std::string sim_tiff(std::string_view text) {
  constexpr uint16_t kEntries = 9;
  constexpr uint32_t kSide = 8;  // pixels; one byte a row
  // Header 8 bytes, entry count 2, nine entries of 12, next-directory offset 4: the text starts at
  // 122. For "ab", desc_len is 3, the strip starts at 125 and the file is 133 bytes.
  const uint32_t desc_at = 8 + 2 + kEntries * 12 + 4;
  const uint32_t desc_len = static_cast<uint32_t>(text.size()) + 1;
  const uint32_t strip_at = desc_at + desc_len;
  // Little-endian marker, the TIFF number 42, and the first directory at offset 8, right after the
  // header.
  std::string out = "II";
  put16(out, 42);
  put32(out, 8);
  put16(out, kEntries);
  // Entries go in ascending tag order, as TIFF requires.
  tiff_entry(out, 256, 3, 1, kSide);      // image width
  tiff_entry(out, 257, 3, 1, kSide);      // image length
  tiff_entry(out, 258, 3, 1, 1);          // bits per sample
  tiff_entry(out, 259, 3, 1, 1);          // no compression
  tiff_entry(out, 262, 3, 1, 0);          // white is zero
  tiff_entry(out, 270, 2, desc_len, desc_at);  // image description
  tiff_entry(out, 273, 4, 1, strip_at);   // strip offset
  tiff_entry(out, 278, 3, 1, kSide);      // rows per strip
  tiff_entry(out, 279, 4, 1, kSide);      // strip byte count
  put32(out, 0);                          // no further directory
  out += text;
  out += '\0';
  // Eight rows of one byte each hold the 8 one-bit pixels; with white as zero, zero bytes make a
  // blank page.
  out.append(kSide, '\0');                // a blank page
  return out;
}

// Stops at the first failure; files written before it stay in place.
int sim_archive_init(const std::string& home, std::string& err) {
  const std::string pub = Kut_joinpath(sim_ftp_dir(home), "pub");
  if (Kut_make_dir_path(pub, 0775, err) != 0) return -1;
  if (sim_write_file(Kut_joinpath(pub, "welcome.txt"), "Welcome to the fax server's file area.\n", err) != 0) return -1;
  for (const SampleFax& fax : kSampleFaxes) {
    const std::string dir = sim_archive_dir(home, fax.archive);
    if (Kut_make_dir_path(dir, 0775, err) != 0) return -1;
    if (sim_write_file(Kut_joinpath(dir, fax.file), sim_tiff(fax.text), err) != 0) return -1;
  }
  return 0;
}
