// The reader of a copy's own file as it is written: what it keeps is what
// the file reader keeps of the same file, whatever pieces the text comes in,
// and it gives up on whatever it does not know.
#include <gtest/gtest.h>

#include "tests/support/test_dir.h"
#include "tests/support/written_file_check.h"

namespace {

// FileText wraps a body in one fixed header, so every case also carries header values with escaped
// characters, a carriage-return reference, a line break and a value of blanks only.
std::string FileText(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n<duploraConfigurationFile version=\"1.0\">\n<header>\n"
         "<configurationName>Ann &amp; &lt;Co&gt;&#13;\n2</configurationName>\n<dbVersion>1000</dbVersion>\n"
         "<localization>DE</localization>\n<creationUser>manager</creationUser>\n"
         "<creationDate>2026-12-12T10:00:00</creationDate>\n<additionalDescr>   </additionalDescr>\n"
         "<partialConfiguration>true</partialConfiguration>\n<backup>false</backup>\n<approval>false</approval>\n"
         "<copyMethod>4</copyMethod>\n<RTCF>0</RTCF>\n<FRFMUDF>false</FRFMUDF>\n</header>\n<body>\n" +
         body + "</body>\n</duploraConfigurationFile>\n";
}

// Category builds one OBJECT whose string_id is the key, with a second attribute that holds an
// escaped ampersand, and one OITM table that holds the given records as they are.
std::string Category(const std::string& key, const std::string& records) {
  return "<OBJECT string_id=\"" + key + "\" kind=\"a &amp; b\"><table name=\"OITM\">" + records +
         "</table></OBJECT>\n";
}

// Deep builds one record whose value lies under the given number of L elements; Deep(2) gives
// "<BOM><L><L>x</L></L></BOM>". The whole file nests deeper than this, since OBJECT, table, body
// and the root enclose it.
std::string Deep(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<L>";
    close += "</L>";
  }
  return "<BOM>" + open + "x" + close + "</BOM>";
}

struct Case {
  const char* name;
  std::string body;
  bool echoed;  // whether the writer's reader reads it rather than give up
};

}  // namespace

// Each case is built into a whole file and compared in four ways of feeding it. Whether the
// written-file reader reads it must match the case, and the difference must be empty in every
// case, whether the file is read or given up on.
TEST(WrittenFileReader, KeepsWhatTheFileReaderKeeps) {
  // One record as the host writes it: named and numeric references, a carriage-return reference, a
  // tab, a value of blanks only, a nil element, an empty element and multibyte UTF-8 text. The
  // first case doubles it inside one category.
  const std::string host =
      "<BOM><BO><AdmInfo><Object>4</Object></AdmInfo><OITM><row><ItemCode>O&apos;Hara &amp; &lt;Sons&gt;</ItemCode>"
      "<ItemName>&quot;a&quot;&#13;\nb\tc</ItemName><FrgnName>   </FrgnName><eMail nil=\"true\"/><Page/>"
      "<Text>caf\xC3\xA9 \xF0\x9F\x98\x80</Text></row></OITM></BO></BOM>";
  // The first nine cases are expected to be read. Each later case holds one thing the reader does
  // not take, so it must give up on that case.
  const std::vector<Case> cases = {
      {"records as the host writes them", Category("K1", host + host) + Category("K2", "<BOM><BO/></BOM>"), true},
      {"layout between elements",
       "<OBJECT string_id=\"K\">\n  <table name=\"T\">\n    <BOM>\n      <BO>\n        <A>1</A>\n        <B> </B>\n"
       "      </BO>\n    </BOM>\n  </table>\n</OBJECT>\n",
       true},
      {"references and quotes spelled otherwise",
       Category("K", "<BOM><A>&#38;&#x3C;&#10;&#32;</A><B>&#32;</B><C x='a\"b' y=\"&#9;t\tab\n\">v</C><D>a>b</D></BOM>"),
       true},
      {"text beside elements", Category("K", "<BOM><A>text<B>1</B> tail </A><C> <D/> </C></BOM>"), true},
      {"characters the reader escapes, within values and in layout",
       Category("K", "<BOM><A>O'Hara \"x\"\n&gt;</A>\n<B>&#13;</B><C>\n<D>1</D>\t\n</C><E>&#13;<F/>'</E></BOM>"),
       true},
      {"a character the reader escapes before a reference spelled otherwise",
       Category("K", "<BOM><A>it's &amp; &#38;</A><B x=\"it's &amp; &#60;\">v</B><C>'&#13;&#10;</C></BOM>"), true},
      {"tags spelled otherwise",
       Category("K", "<BOM><A  x=\"1\" >v</A ><B x = \"1\"/><C x=\"1\"\ty=\"'\">w</C><D x=\"1\"/><E\n/></BOM>"), true},
      {"an empty table and a second table of a name",
       "<OBJECT string_id=\"K\"><table name=\"T\"></table><table name=\"T\" more=\"1\"><BOM><A/></BOM></table>"
       "<table name=\"U\"><BOM><A>1</A></BOM><BOM><A>2</A></BOM></table></OBJECT>\n",
       true},
      {"records nested to the parser's limit", Category("K", Deep(240)), true},
      {"an entity the file does not define", Category("K", "<BOM><A>&nbsp;</A></BOM>"), false},
      {"a comment in a record", Category("K", "<BOM><A>1<!-- c --></A></BOM>"), false},
      {"a CDATA section", Category("K", "<BOM><A><![CDATA[<x>]]></A></BOM>"), false},
      {"a category named twice", Category("K", host) + Category("K", host), false},
      {"a category without a key", "<OBJECT><table name=\"T\"><BOM><A/></BOM></table></OBJECT>\n", false},
      {"a record with attributes", Category("K", "<BOM kind=\"x\"><A/></BOM>"), false},
      {"an element name outside ASCII", Category("K", "<BOM><\xC3\x84>1</\xC3\x84></BOM>"), false},
      {"']]>' in a value", Category("K", "<BOM><A>a]]>b</A></BOM>"), false},
      {"records nested past the parser's limit", Category("K", Deep(260)), false},
      {"an end tag that closes another element", Category("K", "<BOM><A><B>1</A></B></BOM>"), false},
      {"a record inside a record", Category("K", "<BOM><A><BOM>1</BOM></A></BOM>"), false},
      {"a control character", Category("K", "<BOM><A>a\x01</A></BOM>"), false},
      {"bytes that are not UTF-8", Category("K", "<BOM><A>a\xC3</A></BOM>"), false},
      {"a reference to a character XML has not", Category("K", "<BOM><A>&#1;</A></BOM>"), false},
      {"an attribute named twice", Category("K", "<BOM><A x=\"1\" x=\"2\"/></BOM>"), false},
      {"text in a table beside its records", Category("K", "stray<BOM><A/></BOM>"), false},
      {"an element in a table that is no record", Category("K", "<row/><BOM><A/></BOM>"), false},
      {"a character between a category and its table",
       "<OBJECT string_id=\"K\">\x0Etable name=\"T\"><BOM><A/></BOM></table></OBJECT>\n", false},
      {"text between categories", Category("K", "<BOM><A/></BOM>") + "x" + Category("L", "<BOM><A/></BOM>"), false},
  };
  dpx::test::TestDir dir;
  for (const Case& c : cases) {
    const std::string text = FileText(c.body);
    // Pieces of 1 byte put a boundary between every two bytes. Pieces of 7 split tags and
    // references at uneven places, while 4096 and the whole size feed the text in large takes. The
    // verdict must not change with any of them.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, text.size()}) {
      // Failures name both the case and the piece size, so a break that only one way of splitting
      // shows can be found.
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const auto compared = dpx::test::CompareWithFileReader(dir / "copy.xml", text, piece);
      EXPECT_EQ(compared.echoed, c.echoed);
      EXPECT_EQ(compared.difference, "");
    }
  }
}

// The three texts lack the last ten bytes (part of the root's end tag), carry an element after the
// root, or lack the first byte of the declaration.
TEST(WrittenFileReader, GivesUpOnAFileCutShortOrFollowedByMore) {
  const std::string whole = FileText(Category("K", "<BOM><A>1</A></BOM>"));
  for (const std::string& text : {whole.substr(0, whole.size() - 10), whole + "<more/>", whole.substr(1)}) {
    dpx::WrittenFileReader reader;
    // The whole text is taken in one call, and the verdict is read from finish(). The message
    // shows the last 20 bytes so the failing text can be told apart.
    reader.take(text);
    EXPECT_FALSE(reader.finish()) << text.substr(text.size() - 20);
  }
}

// The search for a character XML cannot carry passes printable text eight
// bytes at a time: a bad character is found wherever it stands in such a
// run, and the characters XML allows below a blank are passed at any place.
TEST(FindUnwritable, FindsTheFirstBadCharacterWhereverItStands) {
  struct Bad {
    std::string text;
    dpx::Unwritable::Kind kind;
    uint32_t codePoint;
  };
  // Each bad sequence comes with the kind and code point the search must report. There are control
  // characters at both ends of the range below a blank, a byte that starts no UTF-8 sequence, an
  // encoded surrogate and 0xFFFF.
  const Bad bads[] = {{"\x01", dpx::Unwritable::kCharacter, 0x01},
                      {"\x1F", dpx::Unwritable::kCharacter, 0x1F},
                      {"\xFF", dpx::Unwritable::kNotUtf8, 0xFF},
                      {"\xED\xA0\x80", dpx::Unwritable::kSurrogate, 0xD800},
                      {"\xEF\xBF\xBF", dpx::Unwritable::kCharacter, 0xFFFF}};
  // As at runs from 0 to 19, the character under test falls on every offset of an eight-byte run
  // and across the boundary of the next one.
  for (size_t at = 0; at < 20; ++at) {
    std::string allowed(24, 'a');
    // The 24 letters get one tab, line feed or carriage return at position at, in turn. npos means
    // none of them is reported.
    allowed[at] = "\t\n\r"[at % 3];
    dpx::Unwritable what;
    EXPECT_EQ(dpx::FindUnwritable(allowed, 0, what), std::string::npos) << "allowed character at " << at;
    // A two-byte sequence at every offset must not be taken for a bad character.
    std::string accented = std::string(at, 'a') + "\xC3\xA9" + std::string(20, 'a');
    EXPECT_EQ(dpx::FindUnwritable(accented, 0, what), std::string::npos) << "two-byte character at " << at;
    for (const Bad& bad : bads) {
      // The text is at letters, a two-byte character, 0 to 8 further letters, the bad sequence,
      // then a 0x02 byte. For at = 10 the bad sequence starts at 10 + 2 + 1 = 13.
      const std::string text = std::string(at, 'a') + "\xC3\xA9" + std::string(at % 9, 'b') + bad.text + "\x02 tail";
      const size_t expected = at + 2 + at % 9;
      // what is cleared so that a kind or code point left by the earlier call cannot pass the
      // checks.
      what = {};
      EXPECT_EQ(dpx::FindUnwritable(text, 0, what), expected) << "bad character at " << expected;
      EXPECT_EQ(what.kind, bad.kind) << "at " << expected;
      EXPECT_EQ(what.codePoint, bad.codePoint) << "at " << expected;
      // A search that starts right after the bad sequence must stop at the 0x02 byte there. This
      // shows the start offset is honoured and that a bad character at the start itself is
      // reported.
      EXPECT_EQ(dpx::FindUnwritable(text, expected + bad.text.size(), what), expected + bad.text.size())
          << "the next one after " << expected;
    }
  }
}
