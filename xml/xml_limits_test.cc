// The reader on hostile documents: endless element streams, endless tags,
// entity expansion, endless embedded files; memory and disk stay bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "xml/xml_read.h"

namespace {

namespace fs = std::filesystem;

// A source that sends `head` once, then `body` over and over until `total`
// bytes have gone (then it ends), counting what it sent.
struct EndlessSource {
  std::string head;
  std::string body;
  // 2^40 bytes is far more than any case reads, so the source acts as endless unless total is
  // lowered.
  std::size_t total = std::size_t{1} << 40;
  std::size_t sent = 0;

  XmlReadFn fn() {
    return [this](std::span<char> buf, std::string&) -> long {
      std::size_t n = 0;
      // Fills the whole buffer in one call, crossing from head into body partway when needed; it
      // returns 0 only after total bytes have been sent.
      while (n < buf.size() && sent < total) {
        const std::string& from = sent < head.size() ? head : body;
        // Body position wraps by modulo: with head "ab", body "xyz" and sent 7, at is (7-2)%3 = 2,
        // so the next byte is 'z'.
        const std::size_t at = sent < head.size() ? sent : (sent - head.size()) % body.size();
        // Each copy is bounded by the room left in buf, the rest of the current string and the
        // bytes left before total.
        const std::size_t take = std::min({buf.size() - n, from.size() - at, total - sent});
        std::memcpy(buf.data() + n, from.data() + at, take);
        n += take;
        sent += take;
      }
      return static_cast<long>(n);
    };
  }
};

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "xml-limits-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  // Removes whatever a case left behind, including files the reader kept.
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  bool empty() const { return fs::is_empty(path_); }

 private:
  std::string path_;
};

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

const char kListHead[] = "<obj-cmdrsp>\n\t<result>0</result>\n\t<objptr>\n\t\t<obj-list>\n";
const char kListEntry[] = "\t\t\t<obj-text>\n\t\t\t\t<text>one more line of an endless list</text>\n\t\t\t</obj-text>\n";

struct HostileCase {
  const char* what;
  std::string head;
  std::string body;
  std::string message_tail;
};

TEST(XmlLimits, HostileDocumentsFailWithinTheMemoryLimit) {
  // Each head opens something that the repeated body never closes. The attribute, comment and tag
  // cases keep a single piece of markup open, so they must fail on markup length. The list and
  // ignored-element cases keep adding elements, so they must fail on memory.
  const HostileCase cases[] = {
      {"endless list", kListHead, kListEntry, "document exceeds the memory limit of 4194304 bytes"},
      {"endless attribute", "<obj-cmdrsp><result a=\"", "xxxxxxxxxxxxxxxx", "markup longer than 65536 bytes"},
      {"endless comment", "<obj-cmdrsp><!--", " a comment that never ends ", "markup longer than 65536 bytes"},
      {"endless tag", "<obj-cmdrsp><result ", "a=\"1\" b=\"2\" c=\"3\" ", "markup longer than 65536 bytes"},
      {"ignored elements", "<obj-cmdrsp>", "<ascii13>", "document exceeds the memory limit of 4194304 bytes"},
  };
  for (const HostileCase& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EndlessSource src{c.head, c.body};
    XmlReadLimits limits;
    // 4 MiB is 4194304 bytes, the figure the expected memory messages name.
    limits.max_memory = 4 * kMiB;
    std::string err;
    XdPtr doc(xml_get_limited(src.fn(), "", "", {}, limits, err));
    EXPECT_EQ(nullptr, doc) << c.what;
    EXPECT_TRUE(ends_with(err, c.message_tail)) << c.what << ": " << err;
    // rfind at position 0 is a prefix test: every message must start with "line ".
    EXPECT_EQ(0u, err.rfind("line ", 0)) << c.what << ": " << err;
    // Stopped at the limit, not at the end of the (endless) input.
    EXPECT_LT(src.sent, 64 * kMiB) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
  }
}

TEST(XmlLimits, EntriesFreedByTheCallbackDoNotCount) {
  EndlessSource src{"<obj-list>\n", kListEntry};
  // 16 MiB of input against a 1 MiB limit passes only if entries handed to the callback stop
  // counting toward memory.
  src.total = 16 * kMiB;
  XmlReadLimits limits;
  limits.max_memory = 1 * kMiB;
  int entries = 0;
  const XmlEntryFn entry = [&entries](XdNode* first) {
    // The callback gets a chain of sibling entries and counts each node in it, so one call can
    // cover several entries.
    for (XdNode* n = first; n != nullptr; n = n->next) ++entries;
    return 0;
  };
  std::string err;
  XdPtr doc(xml_get_limited(src.fn(), "", "", entry, limits, err));
  // The stream ends in the middle of an entry: the document is incomplete.
  EXPECT_EQ(nullptr, doc);
  EXPECT_EQ(std::string::npos, err.find("memory limit")) << err;
  // Each kListEntry is 79 bytes, so 16 MiB holds about 212000 of them; more than 100000 shows the
  // reader got well past the limit's worth of entries.
  EXPECT_GT(entries, 100000);
}

TEST(XmlLimits, TakenListEntriesDoNotCount) {
  EndlessSource src{"<obj-cmdrsp><objptr><obj-list>\n", kListEntry};
  src.total = 16 * kMiB;
  XmlReadLimits limits;
  limits.max_memory = 1 * kMiB;
  int entries = 0;
  // The path "objptr.obj-list" picks the entries under the obj-list inside objptr; the taker only
  // counts them.
  const XmlEntries take{"objptr.obj-list", [&entries](XdNode*) { return ++entries, 0; }};
  std::string err;
  XdPtr doc(xml_get_entries(src.fn(), {}, "", take, limits, err));
  EXPECT_EQ(nullptr, doc);
  EXPECT_EQ(std::string::npos, err.find("memory limit")) << err;
  EXPECT_GT(entries, 100000);
}

TEST(XmlLimits, EntityDeclarationsAreRefused) {
  // Each entity repeats the one before ten times (10, 100, 1000, 10000 characters). The test
  // checks that any declaration is refused, whatever size it would expand to.
  const std::string laughs =
      "<!DOCTYPE obj-cmdrsp [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
      "<obj-cmdrsp><errmsg>&d;&d;&d;&d;</errmsg></obj-cmdrsp>";
  std::string err;
  XdPtr doc(xml_get(xml_memory_source(laughs), "", "", err));
  EXPECT_EQ(nullptr, doc);
  EXPECT_TRUE(ends_with(err, ": entity declarations are not accepted")) << err;
}

TEST(XmlLimits, AnnouncedDataBlocksCountBeforeTheyAreMade) {
  XmlReadLimits limits;
  limits.max_memory = 1 * kMiB;
  std::string err;
  // The block announces 60000000 bytes but only four follow; failing on the 1 MiB limit shows the
  // announced length is charged before the data arrives.
  XdPtr doc(xml_get_limited(xml_memory_source("<doc><blk content-length=\"60000000\">AAAA</blk></doc>"), "", "",
                            {}, limits, err));
  EXPECT_EQ(nullptr, doc);
  EXPECT_TRUE(ends_with(err, "document exceeds the memory limit of 1048576 bytes")) << err;
}

TEST(XmlLimits, ReceivedFilesAreBoundedAndDeletedOnFailure) {
  TempDir dir;
  {
    // An embedded file that never ends.
    EndlessSource src{"<doc><f filename=\"big.bin\" content-transfer-encoding=\"base64\">\n",
                      "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2\n"};
    XmlReadLimits limits;
    // The embedded file body repeats forever, so only the 2 MiB file limit can end the read; the
    // file written so far must then be gone.
    limits.max_files = 2 * kMiB;
    std::string err;
    XdPtr doc(xml_get_limited(src.fn(), dir.path(), "", {}, limits, err));
    EXPECT_EQ(nullptr, doc);
    EXPECT_TRUE(ends_with(err, "received files exceed the limit of 2097152 bytes")) << err;
    EXPECT_TRUE(dir.empty());
  }
  {
    // Two files within the limit, then a document that breaks off.
    const std::string text =
        "<doc><f filename=\"a.txt\">first</f><g filename=\"b.txt\">second</g><h>unfinished";
    std::string err;
    XdPtr doc(xml_get(xml_memory_source(text), dir.path(), "", err));
    EXPECT_EQ(nullptr, doc);
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(dir.empty());
  }
  {
    // Within the limit, the files stay for the caller.
    XmlReadLimits limits;
    // "first" and "second" are 5 + 6 = 11 bytes, so a limit of 11 accepts both files and the limit
    // of 10 below rejects them.
    limits.max_files = 11;
    std::string err;
    XdPtr doc(xml_get_limited(xml_memory_source("<doc><f filename=\"a.txt\">first</f><g filename=\"b.txt\">second</g></doc>"),
                              dir.path(), "", {}, limits, err));
    ASSERT_NE(nullptr, doc) << err;
    EXPECT_TRUE(fs::exists(dir.path() + "/a.txt"));
    EXPECT_TRUE(fs::exists(dir.path() + "/b.txt"));
    doc.reset();
    // The files are removed by hand so that the final dir.empty() check sees only what the second
    // read left behind.
    fs::remove(dir.path() + "/a.txt");
    fs::remove(dir.path() + "/b.txt");
    limits.max_files = 10;
    doc.reset(xml_get_limited(xml_memory_source("<doc><f filename=\"a.txt\">first</f><g filename=\"b.txt\">second</g></doc>"),
                              dir.path(), "", {}, limits, err));
    EXPECT_EQ(nullptr, doc);
    EXPECT_TRUE(ends_with(err, "received files exceed the limit of 10 bytes")) << err;
    EXPECT_TRUE(dir.empty());
  }
}

}  // namespace
