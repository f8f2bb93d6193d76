/*
 * Tests pin the resource type table through res_types and res_find_type. They check that there are
 * 39 types, 22 of them at help level 1, that names are unique, that each list code maps back to
 * its name, and which types have sub-keys. They also check the modifiable and file flags, which
 * never both hold, and that lookup ignores case.
 */
#include "admin/cmd_resource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "object/tqx.h"

namespace {

TEST(ResourceTypes, TwentyTwoAtLevelOneAndThirtyNineInAll) {
  int level1 = 0;
  std::set<std::string> names;
  for (const ResType& t : res_types()) {
    EXPECT_TRUE(t.level == 1 || t.level == 2) << t.name;
    if (t.level == 1) ++level1;
    // insert returns false in second for a name already seen, which flags a duplicate.
    EXPECT_TRUE(names.insert(t.name).second) << t.name;
  }
  EXPECT_EQ(22, level1);
  EXPECT_EQ(39u, res_types().size());
}

// Each code is the list of its name ("lst-<name>"), but for the external
// lists, which share lst-ext and differ by their sub-key.
TEST(ResourceTypes, CodesAndSubKeys) {
  for (const ResType& t : res_types()) {
    const std::string name = t.name;
    const std::string expected = name == "gdrs" || name == "ext" ? "lst-ext" : "lst-" + name;
    EXPECT_EQ(expected, Tqx_Enum_To_Str(t.code)) << name;
    // A null sub-key is compared as the empty string.
    EXPECT_EQ(name == "gdrs" ? "gdrs" : "", std::string(t.subkey ? t.subkey : "")) << name;
  }
}

TEST(ResourceTypes, ModifiableAndFileBacked) {
  std::set<std::string> modifiable, files;
  for (const ResType& t : res_types()) {
    EXPECT_FALSE(t.modifiable && t.file) << t.name;
    if (t.modifiable) modifiable.insert(t.name);
    if (t.file) files.insert(t.name);
  }
  EXPECT_EQ((std::set<std::string>{"retries", "printers", "devrules", "lcrrules", "lcrhosts"}), modifiable);
  EXPECT_EQ((std::set<std::string>{"groups", "tnps", "gnps", "lnps", "rnps", "alltnps", "allgnps", "alllnps",
                                   "allrnps", "sysenps", "dialcodes", "templates"}),
            files);
}

TEST(ResourceTypes, FoundIgnoringCase) {
  ASSERT_NE(nullptr, res_find_type("QUEUES"));
  EXPECT_STREQ("queues", res_find_type("QUEUES")->name);
  // Lookup compares whole names, so the prefix "queue" and the empty name both find nothing.
  EXPECT_EQ(nullptr, res_find_type("queue"));
  EXPECT_EQ(nullptr, res_find_type(""));
}

}  // namespace
