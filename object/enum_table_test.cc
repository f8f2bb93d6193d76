// Checks of the enumeration table: its group structure, and that every
// name the program relies on stands in it with its value.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "object/qx_def.h"
#include "object/tqx.h"

namespace {

// One name the program relies on, with its table value and whether it is the first entry carrying
// that value, which is the name Tqx_Enum_To_Str returns.
struct EnumCase {
  // Written in decimal; its high byte is the group, so 769 is 0x301 in group 0x300.
  int32_t value;
  // Spelled as in the table; EveryNameInUseHasItsValue looks it up exactly, without loosening.
  const char* name;
  bool canonical;  // the first name of its value
};

// Every name in use, group by group, headers included.
const EnumCase kEnums[] = {
    {256, "enm-resource-type", true},
    {257, "lst-filetypes", true},
    {258, "lst-cluster", true},
    {259, "lst-pglengths", true},
    {260, "lst-priorities", true},
    {261, "lst-resolutions", true},
    {264, "lst-covers", true},
    {265, "lst-queues", true},
    {266, "lst-groups", true},
    {267, "lst-printers", true},
    {268, "lst-retries", true},
    {269, "lst-tnps", true},
    {270, "lst-gnps", true},
    {271, "lst-lnps", true},
    {272, "lst-rnps", true},
    {274, "lst-folders", true},
    {275, "lst-forms", true},
    {276, "lst-srvfiles", true},
    {277, "lst-images", true},
    {280, "lst-psfonts", true},
    {281, "lst-pclfonts", true},
    {282, "lst-companies", true},
    {283, "lst-alltnps", true},
    {284, "lst-allgnps", true},
    {285, "lst-alllnps", true},
    {286, "lst-allrnps", true},
    {287, "lst-devrules", true},
    {288, "lst-lcrrules", true},
    {289, "lst-lcrhosts", true},
    {290, "lst-dialcodes", true},
    {291, "lst-lcrroute", true},
    {292, "lst-sysenps", true},
    {293, "lst-templates", true},
    {295, "lst-dbs", true},
    {296, "lst-ext", true},
    {512, "enm-other-res-type", true},
    {514, "lst-faxfiles", true},
    {517, "lst-routes", true},
    {524, "lst-envtags", true},
    {525, "lst-arcfiles", true},
    {526, "lst-logfiles", true},
    {768, "enm-field-code", true},
    {769, "typ-str", true},
    {770, "typ-path", true},
    {771, "typ-enum", true},
    {772, "typ-word", true},
    {773, "typ-long", true},
    {774, "typ-bool", true},
    {775, "typ-time", true},
    {776, "typ-ddat", true},
    {777, "typ-sdat", true},
    {778, "typ-list", true},
    {779, "typ-obj", true},
    {780, "typ-lit", true},
    {1280, "enm-request-type", true},
    {1281, "req-regular", true},
    {1282, "req-exp", true},
    {1283, "req-group", true},
    {1284, "req-recv", true},
    {1285, "req-recov", true},
    {1286, "req-usr", true},
    {1536, "enm-cmd-type", true},
    {1549, "cmd-sendfax", true},
    {1550, "cmd-cancel", true},
    {1577, "cmd-statlst", true},
    {1578, "cmd-statlsts", true},
    {1580, "cmd-reslist", true},
    {2048, "enm-notify-mode", true},
    {2049, "nty-none", true},
    {2051, "nty-fail", true},
    {2049, "none", false},
    {3328, "enm-user-type", true},
    {3329, "usr-ind", true},
    {3330, "usr-dept", true},
    {3331, "usr-system", true},
    {3584, "enm-queue-type", true},
    {3585, "que-device", true},
    {3586, "que-class", true},
    {3840, "enm-user-mode", true},
    {3841, "usr-reg", true},
    {3842, "usr-admin", true},
    {4096, "enm-action-code", true},
    {4099, "act-expired", true},
    {4352, "enm-pbtype", true},
    {4356, "pbt-ext", true},
    {4608, "enm-pb-mode", true},
    {4609, "pbm-read", true},
    {4610, "pbm-write", true},
    {4864, "enm-pb-sort", true},
    {4865, "pbs-unsorted", true},
    {4866, "pbs-alias", true},
    {4867, "pbs-lname", true},
    {4868, "pbs-fname", true},
    {4869, "pbs-company", true},
    {5120, "enm-db-read-cmd", true},
    {5121, "pbc-next", true},
    {5122, "pbc-prev", true},
    {5123, "pbc-first", true},
    {5124, "pbc-last", true},
    {5125, "pbc-alias", true},
    {5126, "pbc-equal", true},
    {5127, "pbc-gteq", true},
    {5376, "enm-pb-op-cmd-type", true},
    {5377, "pbc-create", true},
    {5378, "pbc-delete", true},
    {5379, "pbc-open", true},
    {5380, "pbc-close", true},
    {5381, "pbc-cntper", true},
    {5382, "pbc-cntgrp", true},
    {5383, "pbc-fldinf", true},
    {5384, "pbc-peradd", true},
    {5385, "pbc-perupd", true},
    {5386, "pbc-perdel", true},
    {5387, "pbc-perget", true},
    {5388, "pbc-perpos", true},
    {5389, "pbc-grpadd", true},
    {5390, "pbc-grpupd", true},
    {5391, "pbc-grpdel", true},
    {5392, "pbc-grpget", true},
    {5393, "pbc-memadd", true},
    {5394, "pbc-memdel", true},
    {5395, "pbc-memget", true},
    {5396, "pbc-memgbg", true},
    {5397, "pbc-memgbp", true},
    {5398, "pbc-lstper", true},
    {5399, "pbc-lstgrp", true},
    {5632, "enm-tag-cmp-op", true},
    {5633, "cmp-eq", true},
    {5634, "cmp-ne", true},
    {5635, "cmp-gt", true},
    {5636, "cmp-lt", true},
    {5637, "cmp-ge", true},
    {5638, "cmp-le", true},
    {5639, "cmp-ss", true},
    {5888, "enm-fld-type", true},
    {5889, "fld-srvovl", true},
    {5890, "fld-usrovl", true},
    {5891, "fld-srvatt", true},
    {5892, "fld-lclatt", true},
    {5893, "fld-usratt", true},
    {5894, "fld-lclarc", true},
    {5895, "fld-usrarc", true},
    {5896, "fld-srvimg", true},
    {5897, "fld-usrimg", true},
    {6144, "enm-admin-cmd-type", true},
    {6145, "adm-srvstart", true},
    {6146, "adm-srvstop", true},
    {6147, "adm-srvrestart", true},
    {6148, "adm-srvcheck", true},
    {6149, "adm-srvinfo", true},
    {6150, "adm-srvlist", true},
    {6151, "adm-srvstate", true},
    {6152, "adm-srvdump", true},
    {6153, "adm-srvdebug", true},
    {6154, "adm-srvdir", true},
    {6155, "adm-srvfaxinfo", true},
    {6156, "adm-srvgdb", true},
    {6157, "adm_srvprt", true},
    {6158, "adm-devena", true},
    {6159, "adm-devdis", true},
    {6160, "adm-devsend", true},
    {6161, "adm-devnosend", true},
    {6162, "adm-devrecv", true},
    {6163, "adm-devnorecv", true},
    {6164, "adm-devadd", true},
    {6165, "adm-devupd", true},
    {6166, "adm-devdel", true},
    {6167, "adm-devget", true},
    {6168, "adm-devstatus", true},
    {6169, "adm-devlist", true},
    {6170, "adm-devans", true},
    {6171, "adm-queacc", true},
    {6172, "adm-querej", true},
    {6173, "adm-queadd", true},
    {6174, "adm-queupd", true},
    {6175, "adm-quedel", true},
    {6176, "adm-queget", true},
    {6177, "adm-quelist", true},
    {6178, "adm-quegdf", true},
    {6179, "adm-quesdf", true},
    {6180, "adm-clsadd", true},
    {6181, "adm-clsdel", true},
    {6182, "adm-fimlist", true},
    {6183, "adm-cfglist", true},
    {6184, "adm-cfgsave", true},
    {6185, "adm-cfgget", true},
    {6186, "adm-cfgset", true},
    {6187, "adm-cfgcheck", true},
    {6188, "adm-cfgdel", true},
    {6189, "adm-cfgrld", true},
    {6203, "adm-usradd", true},
    {6204, "adm-usrupd", true},
    {6205, "adm-usrdel", true},
    {6206, "adm-usrdid", true},
    {6207, "adm-usrget", true},
    {6208, "adm-usrgbi", true},
    {6209, "adm-usrcnt", true},
    {6210, "adm-usrlist", true},
    {6211, "adm-usrprlst", true},
    {6213, "adm-usradmin", true},
    {6214, "adm-usrprof", true},
    {6215, "adm-usrckm", true},
    {6216, "adm-logclr", true},
    {6217, "adm-logget", true},
    {6218, "adm-loglst", true},
    {6219, "adm-dbsfld", true},
    {6220, "adm-dbsill", true},
    {6221, "adm-dbsict", true},
    {6222, "adm-dbsodl", true},
    {6223, "adm-dbsoll", true},
    {6224, "adm-dbsoex", true},
    {6225, "adm-dbsomd", true},
    {6226, "adm-jobtry", true},
    {6227, "adm-jobcan", true},
    {6228, "adm-jobmod", true},
    {6229, "adm-reslst", true},
    {6230, "adm-resget", true},
    {6231, "adm-resadd", true},
    {6232, "adm-resdel", true},
    {6233, "adm-resupd", true},
    {6234, "adm-resflg", true},
    {6235, "adm-resflp", true},
    {6236, "adm-filput", true},
    {6237, "adm-filget", true},
    {6238, "adm-fildel", true},
    {6239, "adm-filupd", true},
    {6240, "adm-fillst", true},
    {6241, "adm-diacvt", true},
    {6242, "adm-lcrchk", true},
    {6243, "adm-lcrlst", true},
    {6244, "adm-lcrtst", true},
    {6245, "adm-dlgadd", true},
    {6246, "adm-dlgget", true},
    {6247, "adm-dlgdel", true},
    {6248, "adm-dlglst", true},
    {6249, "adm-dlgupd", true},
    {6250, "adm-pbcom", true},
    {6251, "adm-cvrfix", true},
    {6252, "adm-fldput", true},
    {6253, "adm-fldget", true},
    {6254, "adm-flddel", true},
    {6255, "adm-fldupd", true},
    {6256, "adm-fldlst", true},
    {6257, "adm-diradd", true},
    {6258, "adm-dirget", true},
    {6259, "adm-dirdel", true},
    {6260, "adm-dirlst", true},
    {6261, "adm-dirupd", true},
    {6262, "adm-ftpget", true},
    {6263, "adm-ftpput", true},
    {6264, "adm-cpyadd", true},
    {6265, "adm-cpydel", true},
    {6266, "adm-cpylst", true},
    {6267, "adm-crnget", true},
    {6268, "adm-crnset", true},
    {6269, "adm-crntst", true},
    {6270, "adm-crnadd", true},
    {6271, "adm-crndel", true},
    {6272, "adm-crntry", true},
    {6273, "adm-imglst", true},
    {6274, "adm-imghdr", true},
    {6275, "adm-imgret", true},
    {6276, "adm-imgdel", true},
    {6277, "adm-imgdll", true},
    {6278, "adm-arclst", true},
    {6279, "adm-arcdel", true},
    {6280, "adm-arcdll", true},
    {6281, "adm-arcret", true},
    {6282, "adm-dbsoct", true},
    {6400, "enm-inh-mode", true},
    {6401, "inh-none", true},
    {6402, "inh-dynamic", true},
    {6403, "inh-static", true},
    {6656, "enm-mail-format", true},
    {6657, "fmt-norm", true},
    {6657, "norm", false},
    {7168, "enm-dir-type", true},
    {7169, "ldap", true},
    {7170, "sync", true},
    {7171, "db", true},
    {7936, "enm-dev-mode", true},
    {7938, "dvm-master", true},
    {7939, "dvm-slave", true},
};

// The comparison form of a name: lower case without blanks, "-" and "_".
std::string Loose(std::string_view s) {
  std::string out;
  for (char c : s) {
    // Blanks, hyphens and underscores drop out and the rest is lower-cased, so "Field Code",
    // "field_code" and "field-code" all become "fieldcode".
    if (c == '-' || c == '_' || std::isspace(static_cast<unsigned char>(c))) continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Counts the entries before the terminator, whose value is 0 and whose name is "-1"; the table
// must end with one for the loop to stop.
std::size_t TableSize() {
  std::size_t n = 0;
  while (!(qx_enum_tbl[n].value == 0 && std::string_view(qx_enum_tbl[n].name) == "-1")) ++n;
  return n;
}

TEST(EnumTableTest, EndsWithTheTerminator) {
  std::size_t n = TableSize();
  // The floor catches a table cut short by a terminator-like entry placed too early.
  EXPECT_GT(n, 250u);
  // The entry just past the count is the terminator itself, and its XML name is null.
  EXPECT_EQ(nullptr, qx_enum_tbl[n].xmlname);
}

// Each group opens with an "enm-" header on a multiple of 0x100; its members
// follow with the header's high byte and a value above it.
TEST(EnumTableTest, GroupsAreWellFormed) {
  std::size_t n = TableSize();
  // With an empty table the loop below would pass without checking anything.
  ASSERT_GT(n, 0u);
  std::set<int32_t> headers;
  // Before any header this is -1, and -1 >> 8 stays -1, so a member ahead of every header fails
  // the byte check.
  int32_t header = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const QxEnum& e = qx_enum_tbl[i];
    // Only the enm- prefix marks a header; an entry named with that prefix always starts a new
    // group.
    bool is_header = std::string_view(e.name).starts_with("enm-");
    if (i == 0) {
      EXPECT_TRUE(is_header) << e.name;
    }
    if (is_header) {
      // Header values are whole multiples of 0x100, such as 0x300 for enm-field-code.
      EXPECT_EQ(0, e.value % 0x100) << e.name;
      // A header value seen before makes insert report false.
      EXPECT_TRUE(headers.insert(e.value).second) << e.name;
      header = e.value;
    } else {
      // A member shares its header's high byte and lies above it, as typ-str 0x301 does under
      // 0x300. Members need be neither ordered nor unique, so synonyms such as none (2049) pass.
      EXPECT_EQ(header >> 8, e.value >> 8) << e.name;
      EXPECT_GT(e.value, header) << e.name;
    }
  }
}

// Lookup takes the first loose match, so no name or XML name may shadow
// another anywhere in the table.
TEST(EnumTableTest, NamesAreDistinct) {
  // Names and XML names share one map, so a name that loosely equals another entry's XML name
  // fails as well.
  std::map<std::string, int32_t> seen;
  for (std::size_t i = 0; i < TableSize(); ++i) {
    const QxEnum& e = qx_enum_tbl[i];
    // emplace reports false on a repeated key, so "adm-srvstop" and "ADM_SRVSTOP" would clash
    // here.
    EXPECT_TRUE(seen.emplace(Loose(e.name), e.value).second) << e.name;
    if (e.xmlname != nullptr) {
      EXPECT_TRUE(seen.emplace(Loose(e.xmlname), e.value).second) << e.xmlname;
    }
  }
}

TEST(EnumTableTest, EveryNameInUseHasItsValue) {
  // by_name keeps exact table spellings. first keeps the name at the lowest index for each value,
  // because emplace ignores later entries with the same key.
  std::map<std::string_view, int32_t> by_name;
  std::map<int32_t, std::string_view> first;
  for (std::size_t i = 0; i < TableSize(); ++i) {
    by_name.emplace(qx_enum_tbl[i].name, qx_enum_tbl[i].value);
    first.emplace(qx_enum_tbl[i].value, qx_enum_tbl[i].name);
  }
  for (const EnumCase& ec : kEnums) {
    auto it = by_name.find(ec.name);
    // ASSERT ends the test at a missing name, so the checks below only run for names the table
    // holds.
    ASSERT_NE(by_name.end(), it) << ec.name;
    EXPECT_EQ(ec.value, it->second) << ec.name;
    // A synonym such as none must not be first for 2049, where nty-none stands earlier and is
    // canonical.
    EXPECT_EQ(ec.canonical, first[ec.value] == ec.name) << ec.name;
  }
}

TEST(EnumTableTest, GroupsCarryTheirXmlNames) {
  // Five headers with their expected XML names; enm-fld-type's is folder-type, not a loose form of
  // its own name.
  const std::map<std::string_view, std::string_view> xml = {
      {"enm-field-code", "field-code"},       {"enm-admin-cmd-type", "admin-cmd-type"},
      {"enm-fld-type", "folder-type"},        {"enm-pbtype", "phonebook-type"},
      {"enm-dir-type", "directory-type"},
  };
  int found = 0;
  for (std::size_t i = 0; i < TableSize(); ++i) {
    auto it = xml.find(qx_enum_tbl[i].name);
    if (it == xml.end()) continue;
    ++found;
    // ASSERT, because building a string_view from a null xmlname below would be undefined.
    ASSERT_NE(nullptr, qx_enum_tbl[i].xmlname) << it->first;
    EXPECT_EQ(it->second, qx_enum_tbl[i].xmlname);
  }
  // Exactly five matches: a header missing from the table, or present twice, changes the count.
  EXPECT_EQ(5, found);
}

TEST(EnumTableTest, EveryNameInUseResolvesBothWays) {
  for (const EnumCase& ec : kEnums) {
    // Every listed name, synonyms included, must resolve to its value, but only canonical names
    // come back from the value, since a value prints as one name.
    EXPECT_EQ(ec.value, Tqx_Str_To_Enum(ec.name)) << ec.name;
    if (ec.canonical) {
      EXPECT_STREQ(ec.name, Tqx_Enum_To_Str(ec.value)) << ec.value;
    }
  }
}

TEST(EnumTableTest, XmlNamesResolveLoosely) {
  char buf[TQX_BUFSZ];
  // Lookup loosens spelling: "Field Code" and "directory_type" reach 0x300 and 0x1c00 through
  // their XML names field-code and directory-type.
  EXPECT_EQ(0x300, Tqx_Str_To_Enum("Field Code"));
  EXPECT_EQ(0x1c00, Tqx_Str_To_Enum("directory_type"));
  // 0x1800 is enm-admin-cmd-type, whose XML name comes back; for 6278, adm-arclst, the name itself
  // comes back.
  EXPECT_STREQ("admin-cmd-type", Tqx_Enum_To_XML(0x1800, buf));
  EXPECT_STREQ("adm-arclst", Tqx_Enum_To_XML(6278, buf));
}

}  // namespace
