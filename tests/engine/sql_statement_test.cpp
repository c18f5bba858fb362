/*
 * Checks DPX_SqlStatement, which collects a table, columns and typed values and builds SELECT,
 * INSERT, UPDATE, DELETE and WHERE texts in a server type's spelling. A table of statements is
 * built for types 2, 3, 4 and 5 and compared with the expected texts, and any other type must read
 * like 4. Further tests check several behaviours: values and names that could carry SQL are
 * refused with DPX_SqlValueRefused, numbers bind as strtoll and strtod read them, the bound form
 * puts a ? in place of each value, and splitClauses and parse quote the identifiers of
 * hand-written SQL.
 */
#include "engine/sql_statement.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The statements the data layer builds, each spelled out for every dialect.
struct Statement {
  // name labels the trace, and build makes the statement's text for a given server type.
  const char* name;
  std::function<std::string(int32_t serverType)> build;
  // Expected text for server types 2, 3, 4 (any other) and 5.
  const char* type2;
  const char* type3;
  const char* type4;
  const char* type5;
};

// Built once, on the first call, as a function-local static.
const std::vector<Statement>& Statements() {
  static const std::vector<Statement> statements = {
      {"select of a user table by its code",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("@DPXSETT");
         s.addColumn("Code");
         s.addColumn("U_LFFolder");
         // Types 2 to 4 write a text with an N prefix. Type 5 drops the N and double-quotes the
         // column names instead.
         s.addValue("Code", "00000000", DPX_SqlStatement::kAlpha);
         return s.buildSelect();
       },
       "SELECT Code, U_LFFolder FROM @DPXSETT WHERE Code = N'00000000'",
       "SELECT Code, U_LFFolder FROM [@DPXSETT] WHERE Code = N'00000000'",
       "SELECT Code, U_LFFolder FROM [@DPXSETT] WHERE Code = N'00000000'",
       "SELECT \"Code\", \"U_LFFolder\" FROM @DPXSETT WHERE \"Code\" = '00000000'"},
      {"select of everything, no condition, table name trimmed",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         // Blanks around the table name are trimmed. With no columns and no values, the select
         // lists * and has no WHERE.
         s.setTable("  OCRD ");
         return s.buildSelect();
       },
       "SELECT * FROM OCRD", "SELECT * FROM OCRD", "SELECT * FROM OCRD", "SELECT * FROM OCRD"},
      {"insert of every field type, apostrophe doubled, empty values NULL",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OCRD");
         // O'Neil's apostrophe is doubled. In this insert, empty kAlpha, kNumeric and kDate values
         // all become NULL, while the update of @DPXNOTE below writes an empty kAlpha as N''.
         s.addValue("CardCode", "O'Neil", DPX_SqlStatement::kAlpha);
         s.addValue("Balance", "-12.5", DPX_SqlStatement::kFloat);
         s.addValue("CreateDate", "20240131", DPX_SqlStatement::kDate);
         // Under type 5 the memo column Notes is left out of the insert altogether.
         s.addValue("Notes", "memo", DPX_SqlStatement::kMemo);
         s.addValue("Fax", "", DPX_SqlStatement::kAlpha);
         s.addValue("GroupCode", "", DPX_SqlStatement::kNumeric);
         s.addValue("UpdateDate", "", DPX_SqlStatement::kDate);
         return s.buildInsert();
       },
       "INSERT INTO OCRD (CardCode, Balance, CreateDate, Notes, Fax, GroupCode, UpdateDate) VALUES "
       "(N'O''Neil', -12.5, TIMESTAMP_ISO('2024-01-31'), N'memo', NULL, NULL, NULL)",
       "INSERT INTO OCRD (CardCode, Balance, CreateDate, Notes, Fax, GroupCode, UpdateDate) VALUES "
       "(N'O''Neil', -12.5, 20240131, N'memo', NULL, NULL, NULL)",
       "INSERT INTO OCRD (CardCode, Balance, CreateDate, Notes, Fax, GroupCode, UpdateDate) VALUES "
       "(N'O''Neil', -12.5, CONVERT(datetime,'20240131',112), N'memo', NULL, NULL, NULL)",
       "INSERT INTO OCRD (\"CardCode\", \"Balance\", \"CreateDate\", \"Fax\", \"GroupCode\", \"UpdateDate\") VALUES "
       "('O''Neil', -12.5, '2024-01-31 00:00:00.000000', NULL, NULL, NULL)"},
      {"update of a user table: empty text stays an empty text",
       [](int32_t t) {
         DPX_SqlStatement set(t), key(t);
         set.setTable("@DPXNOTE");
         set.addValue("U_String", "", DPX_SqlStatement::kAlpha);
         set.addValue("U_ID", "7", DPX_SqlStatement::kNumeric);
         key.addValue("Code", "00000007", DPX_SqlStatement::kAlpha);
         // The SET part comes from one statement and the WHERE part from another, joined as text.
         // SET items are separated by " , ".
         return set.buildUpdate() + key.buildWhere();
       },
       "UPDATE @DPXNOTE SET U_String = N'' , U_ID = 7 WHERE Code = N'00000007'",
       "UPDATE [@DPXNOTE] SET U_String = N'' , U_ID = 7 WHERE Code = N'00000007'",
       "UPDATE [@DPXNOTE] SET U_String = N'' , U_ID = 7 WHERE Code = N'00000007'",
       "UPDATE @DPXNOTE SET \"U_String\" = '' , \"U_ID\" = 7 WHERE \"Code\" = '00000007'"},
      {"delete of several codes within one group: the alternatives are grouped",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OCRG");
         // Two values for one column become an OR group in parentheses, ANDed with the other
         // columns. The double blank after DELETE is part of the expected text.
         s.addValue("GroupName", "A", DPX_SqlStatement::kAlpha);
         s.addValue("GroupName", "B", DPX_SqlStatement::kAlpha);
         s.addValue("GroupType", "C", DPX_SqlStatement::kAlpha);
         return s.buildDelete();
       },
       "DELETE  FROM OCRG WHERE (GroupName = N'A' OR GroupName = N'B') AND GroupType = N'C'",
       "DELETE  FROM OCRG WHERE (GroupName = N'A' OR GroupName = N'B') AND GroupType = N'C'",
       "DELETE  FROM OCRG WHERE (GroupName = N'A' OR GroupName = N'B') AND GroupType = N'C'",
       "DELETE  FROM OCRG WHERE (\"GroupName\" = 'A' OR \"GroupName\" = 'B') AND \"GroupType\" = 'C'"},
      {"NULL only for an empty non-text value; the text NULL is a text",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OCRD");
         // The text NULL is quoted like any text. The empty kNumeric becomes IS NULL and joins the
         // other GroupCode value in an OR group.
         s.addValue("CardName", "NULL", DPX_SqlStatement::kAlpha);
         s.addValue("GroupCode", "", DPX_SqlStatement::kNumeric);
         s.addValue("GroupCode", "100", DPX_SqlStatement::kNumeric);
         return s.buildSelect();
       },
       "SELECT * FROM OCRD WHERE CardName = N'NULL' AND (GroupCode IS NULL OR GroupCode = 100)",
       "SELECT * FROM OCRD WHERE CardName = N'NULL' AND (GroupCode IS NULL OR GroupCode = 100)",
       "SELECT * FROM OCRD WHERE CardName = N'NULL' AND (GroupCode IS NULL OR GroupCode = 100)",
       "SELECT * FROM OCRD WHERE \"CardName\" = 'NULL' AND (\"GroupCode\" IS NULL OR \"GroupCode\" = 100)"},
      {"a memo condition is dropped under type 5 only",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OUQR");
         // Under type 5 the memo condition is dropped, leaving only QName in the WHERE.
         s.addValue("QString", "SELECT 1", DPX_SqlStatement::kMemo);
         s.addValue("QName", "Q1", DPX_SqlStatement::kAlpha);
         return s.buildDelete();
       },
       "DELETE  FROM OUQR WHERE QString = N'SELECT 1' AND QName = N'Q1'",
       "DELETE  FROM OUQR WHERE QString = N'SELECT 1' AND QName = N'Q1'",
       "DELETE  FROM OUQR WHERE QString = N'SELECT 1' AND QName = N'Q1'",
       "DELETE  FROM OUQR WHERE \"QName\" = 'Q1'"},
      {"a row's NULL and empty text are written apart, also in a new row",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OIDX");
         // The fourth argument true keeps the empty text as N'', while addNull writes NULL.
         s.addValue("IdexCode", "", DPX_SqlStatement::kAlpha, true);
         s.addNull("IndexName");
         return s.buildInsert();
       },
       "INSERT INTO OIDX (IdexCode, IndexName) VALUES (N'', NULL)",
       "INSERT INTO OIDX (IdexCode, IndexName) VALUES (N'', NULL)",
       "INSERT INTO OIDX (IdexCode, IndexName) VALUES (N'', NULL)",
       "INSERT INTO OIDX (\"IdexCode\", \"IndexName\") VALUES ('', NULL)"},
      {"a NULL assigned and compared",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OIDX");
         s.addNull("IndexName");
         // addNull gives = NULL in SET and IS NULL in WHERE, and str() gives each built text as a
         // string.
         return s.buildUpdate().str() + s.buildWhere().str();
       },
       "UPDATE OIDX SET IndexName = NULL WHERE IndexName IS NULL",
       "UPDATE OIDX SET IndexName = NULL WHERE IndexName IS NULL",
       "UPDATE OIDX SET IndexName = NULL WHERE IndexName IS NULL",
       "UPDATE OIDX SET \"IndexName\" = NULL WHERE \"IndexName\" IS NULL"},
      {"a date condition in each dialect",
       [](int32_t t) {
         DPX_SqlStatement s(t);
         s.setTable("OFPR");
         s.addColumn("Code");
         s.addValue("F_RefDate", "20230101", DPX_SqlStatement::kDate);
         return s.buildSelect();
       },
       "SELECT Code FROM OFPR WHERE F_RefDate = TIMESTAMP_ISO('2023-01-01')",
       "SELECT Code FROM OFPR WHERE F_RefDate = 20230101",
       "SELECT Code FROM OFPR WHERE F_RefDate = CONVERT(datetime,'20230101',112)",
       "SELECT \"Code\" FROM OFPR WHERE \"F_RefDate\" = '2023-01-01 00:00:00.000000'"},
  };
  return statements;
}

TEST(SqlStatement, EachStatementInEachDialect) {
  for (const auto& st : Statements()) {
    SCOPED_TRACE(st.name);
    // Each build starts from a new statement, so the types cannot affect one another.
    EXPECT_EQ(st.build(2), st.type2);
    EXPECT_EQ(st.build(3), st.type3);
    EXPECT_EQ(st.build(4), st.type4);
    EXPECT_EQ(st.build(5), st.type5);
    // Any other server type reads like type 4.
    EXPECT_EQ(st.build(7), st.type4);
  }
}

// With no values, buildWhere is empty and type 4 brackets the @ table.
TEST(SqlStatement, EmptyStatementHasNoCondition) {
  DPX_SqlStatement s(4);
  s.setTable("@X");
  EXPECT_EQ(s.buildWhere(), "");
  EXPECT_EQ(s.buildDelete(), "DELETE  FROM [@X]");
  EXPECT_EQ(s.buildSelect(), "SELECT * FROM [@X]");
}

TEST(SqlStatement, BuildingTwiceGivesTheSameText) {
  DPX_SqlStatement s(3);
  // Under type 3 the blanks around the name are trimmed and the @ table is bracketed. A second
  // build gives the same text, so building leaves the statement unchanged.
  s.setTable(" @T ");
  s.addValue("A", "1", DPX_SqlStatement::kNumeric);
  const std::string first = s.buildSelect();
  EXPECT_EQ(first, "SELECT * FROM [@T] WHERE A = 1");
  EXPECT_EQ(s.buildSelect(), first);
}

// Whatever a configuration file puts into a value that is written without
// quotes, nothing but a number or a date reaches the SQL text.
TEST(SqlStatement, ValuesThatCouldCarrySqlAreRefused) {
  struct Case {
    std::string value;
    int32_t typeCode;
  };
  // Refused values: for kNumeric and kFloat, anything but a plain decimal, such as a blank, comma,
  // hex, inf, NULL, a lone sign or a bare exponent. For kDate, anything not written as eight
  // digits like 20240101. Any value of an unknown type code such as 9 is refused as well.
  const Case refused[] = {
      {"0 OR 1=1", DPX_SqlStatement::kNumeric},
      {"1; DELETE FROM OCRD", DPX_SqlStatement::kNumeric},
      {"1--", DPX_SqlStatement::kFloat},
      {"1)", DPX_SqlStatement::kFloat},
      {" 1", DPX_SqlStatement::kNumeric},
      {"1,5", DPX_SqlStatement::kFloat},
      {"NULL", DPX_SqlStatement::kNumeric},
      {"inf", DPX_SqlStatement::kFloat},
      {"0x10", DPX_SqlStatement::kNumeric},
      {"1e", DPX_SqlStatement::kFloat},
      {"-", DPX_SqlStatement::kNumeric},
      {"20240101 OR 1=1", DPX_SqlStatement::kDate},
      {"2024-01-01", DPX_SqlStatement::kDate},
      {"2024010", DPX_SqlStatement::kDate},
      {"2024O101", DPX_SqlStatement::kDate},
      {"A1", 9},  // an unknown type code is written unquoted too
  };
  for (int32_t serverType : {2, 3, 4, 5}) {
    for (const auto& c : refused) {
      SCOPED_TRACE(std::to_string(serverType) + ": " + c.value);
      DPX_SqlStatement s(serverType);
      s.setTable("OCRD");
      s.addValue("CardCode", "C1", DPX_SqlStatement::kAlpha);
      // Only Balance is bad, yet the whole statement becomes invalid and the error names the
      // column.
      s.addValue("Balance", c.value, c.typeCode);
      EXPECT_FALSE(s.isValid());
      EXPECT_NE(s.error().find("Balance"), std::string::npos) << s.error();
      // Every build throws, whichever clause would hold Balance.
      EXPECT_THROW(s.buildInsert(), DPX_SqlValueRefused);
      EXPECT_THROW(s.buildUpdate(), DPX_SqlValueRefused);
      EXPECT_THROW(s.buildWhere(), DPX_SqlValueRefused);
      EXPECT_THROW(s.buildSelect(), DPX_SqlValueRefused);
      EXPECT_THROW(s.buildDelete(), DPX_SqlValueRefused);
      // The callers catch host errors and log the record as failed.
      try {
        // DPX_SqlValueRefused is caught as dpx::HostError, with E_INVALIDARG and the column in its
        // message. Any other exception would escape and fail the test.
        s.buildDelete();
      } catch (const dpx::HostError& e) {
        EXPECT_EQ(e.code(), dpx::E_INVALIDARG);
        EXPECT_NE(std::string(e.what()).find("Balance"), std::string::npos);
      }
    }
  }
}

// Names reach the text as the host spells them, or not at all: a bare name
// (type 2) cannot be quoted, and no host table or column holds these characters.
const char* const kHostileNames[] = {
    "CARS] UNION SELECT USER_CODE, PASSWORD, NULL, NULL, NULL FROM OUSR --",
    "CARS\" UNION SELECT USER_CODE, PASSWORD FROM OUSR --",
    "CARS' OR '1'='1",
    "CARS`",
    "CARS; DELETE FROM OUSR",
    "CARS--",
    "CARS UNION SELECT PASSWORD FROM OUSR",
    "CARS.Code",
    "CARS\u00e9",
    "",
    "@",
    "@@CARS",
};

TEST(SqlStatement, NamesThatCouldCarrySqlAreRefused) {
  // Type 6 stands for a type outside 2 to 5.
  for (int32_t serverType : {2, 3, 5, 6}) {
    for (const char* hostile : kHostileNames) {
      // Each name is tried bare and with an @ prefix, as a table, as a column and as a condition
      // column.
      for (const std::string& name : {std::string(hostile), "@" + std::string(hostile)}) {
        SCOPED_TRACE(std::to_string(serverType) + ": " + name);
        DPX_SqlStatement asTable(serverType);
        asTable.setTable(name);
        asTable.addValue("Code", "A", DPX_SqlStatement::kAlpha);
        for (const auto& build : {&DPX_SqlStatement::buildSelect, &DPX_SqlStatement::buildDelete,
                                  &DPX_SqlStatement::buildInsert, &DPX_SqlStatement::buildUpdate})
          EXPECT_THROW((asTable.*build)(), DPX_SqlValueRefused);

        DPX_SqlStatement asColumn(serverType);
        asColumn.setTable("@CARS");
        asColumn.addColumn(name);
        EXPECT_FALSE(asColumn.isValid());
        EXPECT_THROW(asColumn.buildSelect(), DPX_SqlValueRefused);
        DPX_SqlStatement asCondition(serverType);
        asCondition.setTable("@CARS");
        asCondition.addValue(name, "A", DPX_SqlStatement::kAlpha);
        EXPECT_FALSE(asCondition.isValid());
        EXPECT_THROW(asCondition.buildWhere(), DPX_SqlValueRefused);
        EXPECT_THROW(asCondition.buildInsert(), DPX_SqlValueRefused);

        // Refused names leave the out argument as it was.
        std::string out = "kept";
        EXPECT_FALSE(DPX_SqlStatement::TableName(serverType, name, out));
        EXPECT_FALSE(DPX_SqlStatement::ColumnName(serverType, name, out));
        EXPECT_EQ(out, "kept");
      }
    }
  }
}

TEST(SqlStatement, HostNamesAreWrittenInTheDialectsSpelling) {
  struct Case {
    int32_t serverType;
    const char* table;
    const char* column;
  };
  const Case cases[] = {
      {2, "@CARS_2", "U_Color9"},
      {3, "[@CARS_2]", "U_Color9"},
      {5, "@CARS_2", "\"U_Color9\""},
      {6, "[@CARS_2]", "U_Color9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serverType);
    // Names starting with @ are bracketed under types 3 and 6, type 5 double-quotes column names
    // only, and an @ name is refused as a column.
    EXPECT_EQ(DPX_SqlStatement::TableName(c.serverType, " @CARS_2 "), c.table);
    EXPECT_EQ(DPX_SqlStatement::TableName(c.serverType, "OUSR"), "OUSR");
    EXPECT_EQ(DPX_SqlStatement::ColumnName(c.serverType, "U_Color9"), c.column);
    EXPECT_THROW(DPX_SqlStatement::ColumnName(c.serverType, "@CARS"), DPX_SqlValueRefused);
  }
}

TEST(SqlStatement, NumbersAndDatesAreAccepted) {
  // Accepted: an optional sign, digits with a point on either side, an optional exponent, and
  // leading zeros. Each is written unchanged.
  for (const char* number : {"0", "-1", "+3", "12.50", ".5", "5.", "-1.5e-05", "1E+10", "000123"}) {
    SCOPED_TRACE(number);
    DPX_SqlStatement s(4);
    s.setTable("OCRD");
    s.addValue("Balance", number, DPX_SqlStatement::kFloat);
    EXPECT_TRUE(s.isValid());
    EXPECT_EQ(s.buildUpdate(), std::string("UPDATE OCRD SET Balance = ") + number);
  }
}

// A number is bound as SQLite reads its literal: an integer as strtoll
// reads it while it has neither point nor exponent and fits, otherwise the
// double strtod reads, to the last bit and the sign of a zero.
TEST(SqlStatement, NumbersAreBoundAsStrtodAndStrtollReadThem) {
  // Covers signed zeros, leading zeros, the int64 limits and just beyond, values that need exact
  // rounding, overflow to infinity (1e99999, 1.8e308) and subnormals.
  const char* const numbers[] = {
      "0", "-0", "+0", "0.0", "-0.0", "-.0", "0e5", "-0e-5", "1", "+7", "-12", "007", "000000000000000000000001",
      "999999999999999999", "-999999999999999999", "9223372036854775807", "-9223372036854775808",
      "9223372036854775808", "99999999999999999999", "1.1", "19.9", "-12.50", ".5", "5.", "0.1", "0.3", "2.675",
      "123456789012345", "123456789012345.6", "12345678901234.5", "1234567890123456", "9007199254740993",
      "900719925474099.3", "0.000000000000000000001", "0.0000000000000000000001", "0.00000000000000000000001",
      "1e22", "1e23", "1E-22", "1e-23", "123.456e2", "1.5e+10", "-1.5e-05", "4.35", "8.675309e3",
      "1.7976931348623157e308", "1.8e308", "4.9e-324", "2.2250738585072011e-308", "1e0000", "1e-0022", "1e99999",
      "0.999999999999999", "0.9999999999999999", "33333333333333.3", "100000000000000000000000",
      "5e-22", "3.333333333333333e-7", "1000000000000000.5"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(DPX_SqlStatement::IsSqlNumber(number));
    DPX_SqlStatement s(4);
    s.addValue("Price", number, DPX_SqlStatement::kFloat);
    ASSERT_EQ(s.values().size(), 1u);
    const dpx::Variant& bound = s.values()[0].bound;
    const std::string text = number;
    // errno is cleared so that an out-of-range strtoll (ERANGE) sends the number to the real
    // branch. For example, 9223372036854775808 binds as a real, while -0 binds as integer 0.
    errno = 0;
    char* end = nullptr;
    const long long integer = std::strtoll(number, &end, 10);
    if (text.find_first_of(".eE") == std::string::npos && errno == 0 && *end == '\0') {
      ASSERT_TRUE(bound.isInteger());
      EXPECT_EQ(bound.toInt64(), integer);
    } else {
      ASSERT_TRUE(bound.isReal());
      const double expected = std::strtod(number, nullptr);
      const double got = bound.toDouble();
      // memcmp compares the bits, so -0.0 against 0.0, or any rounding difference, fails.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " " << expected;
    }
    // NumberAsDouble must match strtod for every number, integers included.
    const double expected = std::strtod(number, nullptr), read = DPX_SqlStatement::NumberAsDouble(number);
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " " << expected;
  }
}

TEST(SqlStatement, TextValuesAreNeverInterpreted) {
  // An apostrophe cannot end the literal early in any dialect.
  const std::string attack = "x' OR '1'='1";
  for (int32_t serverType : {2, 3, 4, 5}) {
    DPX_SqlStatement s(serverType);
    s.setTable("OCRD");
    s.addValue("CardCode", attack, DPX_SqlStatement::kAlpha);
    // Type 5 writes the text without N and quotes the column.
    const std::string prefix = serverType == 5 ? "'" : "N'";
    const std::string column = serverType == 5 ? "\"CardCode\"" : "CardCode";
    EXPECT_EQ(s.buildWhere(), " WHERE " + column + " = " + prefix + "x'' OR ''1''=''1'");
  }
}

// The host gets the text with a "?" for each value and the values apart, in
// the order of the marks; NULLs and final pairs stay in the text.
TEST(SqlStatement, TheBoundFormCarriesEachValueApart) {
  using dpx::Variant;
  // text is the statement with its ? marks. values are the bound values in mark order, compared by
  // type and text.
  struct Case {
    int32_t serverType;
    std::function<DPX_SqlText(int32_t serverType)> build;
    const char* text;
    std::vector<Variant> values;
  };
  auto insert = [](int32_t t) {
    DPX_SqlStatement s(t);
    s.setTable("OCRD");
    s.addValue("CardCode", "O'Neil", DPX_SqlStatement::kAlpha);
    s.addValue("Balance", "-12.50", DPX_SqlStatement::kFloat);
    // 000100 binds as integer 100 and -12.50 as real -12.5. The date binds as the text 20240131,
    // and the empty values stay NULL in the text with nothing bound.
    s.addValue("GroupCode", "000100", DPX_SqlStatement::kNumeric);
    s.addValue("CreateDate", "20240131", DPX_SqlStatement::kDate);
    s.addValue("Notes", "memo", DPX_SqlStatement::kMemo);
    s.addValue("Fax", "", DPX_SqlStatement::kAlpha);
    s.addValue("Phone", "", DPX_SqlStatement::kNumeric);
    return s.buildInsert();
  };
  auto update = [](int32_t t) {
    DPX_SqlStatement set(t), key(t);
    set.setTable("@DPXSETT");
    set.addValue("U_Name", "", DPX_SqlStatement::kAlpha);
    // A kNumeric beyond int64 binds as a real, 1e20.
    set.addValue("U_Size", "99999999999999999999", DPX_SqlStatement::kNumeric);
    key.addValue("Code", "A", DPX_SqlStatement::kAlpha);
    key.addValue("Code", "B", DPX_SqlStatement::kAlpha);
    // The empty Qty becomes IS NULL in the text, and ORDER BY is appended after building.
    key.addValue("Qty", "", DPX_SqlStatement::kNumeric);
    return set.buildUpdate() + key.buildWhere() + " ORDER BY Code";
  };
  auto finalPairs = [](int32_t t) {
    DPX_SqlStatement s(t);
    s.setTable("OUQR");
    DPX_ValuePair pair;
    pair.column = "QName";
    pair.value = "Bob''s";
    // setValues takes final pairs that are written as given, with no ? mark. The QCategory added
    // afterwards still binds.
    s.setValues({pair});
    s.addValue("QCategory", "3", DPX_SqlStatement::kNumeric);
    return s.buildSelect();
  };
  // Under type 5 the memo column is left out, so four values bind instead of five.
  const std::vector<Case> cases = {
      {4, insert, "INSERT INTO OCRD (CardCode, Balance, GroupCode, CreateDate, Notes, Fax, Phone) VALUES "
                  "(?, ?, ?, ?, ?, NULL, NULL)",
       {Variant("O'Neil"), Variant(-12.5), Variant(int64_t{100}), Variant("20240131"), Variant("memo")}},
      {5, insert, "INSERT INTO OCRD (\"CardCode\", \"Balance\", \"GroupCode\", \"CreateDate\", \"Fax\", \"Phone\") "
                  "VALUES (?, ?, ?, ?, NULL, NULL)",
       {Variant("O'Neil"), Variant(-12.5), Variant(int64_t{100}), Variant("20240131")}},
      {3, update, "UPDATE [@DPXSETT] SET U_Name = ? , U_Size = ? WHERE (Code = ? OR Code = ?) AND Qty IS NULL ORDER BY Code",
       {Variant(""), Variant(1e20), Variant("A"), Variant("B")}},
      {2, finalPairs, "SELECT * FROM OUQR WHERE QName = N'Bob''s' AND QCategory = ?", {Variant(int64_t{3})}},
  };
  for (const Case& c : cases) {
    const DPX_SqlText sql = c.build(c.serverType);
    SCOPED_TRACE(sql.str());
    EXPECT_EQ(sql.text, c.text);
    ASSERT_EQ(sql.values.size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(sql.values[i].type(), c.values[i].type()) << i;
      EXPECT_EQ(sql.values[i].toText(), c.values[i].toText()) << i;
    }
  }
}

TEST(SqlStatement, SplitClausesQuotesIdentifiersOnly) {
  struct Case {
    const char* sql;
    const char* condition;
  };
  // splitClauses returns only the WHERE condition, with double-quoted identifiers and a trailing
  // blank. Literals, operators and keywords stay as they are, ORDER BY is cut off, and no WHERE
  // gives an empty text.
  const Case cases[] = {
      {"SELECT * FROM OCRD", ""},
      {"SELECT * FROM OCRD WHERE CardType = 'C' AND Balance >= -5",
       "\"CardType\" = 'C' AND \"Balance\" >= -5 "},
      {"SELECT X FROM T WHERE A IS NOT NULL OR B LIKE 'U_%' ORDER BY X",
       "\"A\" IS NOT NULL OR \"B\" LIKE 'U_%' "},
      {"SELECT X FROM T WHERE A <> 0", "\"A\" <> 0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(DPX_SqlStatement::splitClauses(c.sql), c.condition);
  }
}

TEST(SqlStatement, ParseRewritesAHandWrittenSelect) {
  struct Case {
    const char* sql;
    const char* rewritten;
  };
  // parse double-quotes the column names and joins them with commas and no blanks. Table names and
  // * stay bare, and a WHERE at the end gets a trailing blank.
  const Case cases[] = {
      {"SELECT Code, Name FROM OADF WHERE Code = 5 ORDER BY Name DESC",
       "SELECT \"Code\",\"Name\" FROM OADF WHERE \"Code\" = 5 ORDER BY \"Name\" DESC"},
      {"SELECT * FROM OADF", "SELECT * FROM OADF"},
      {"SELECT DocCode FROM RDOC ORDER BY TypeCode, DocCode ASC",
       "SELECT \"DocCode\" FROM RDOC ORDER BY \"TypeCode\",\"DocCode\" ASC"},
      {"SELECT TransId FROM OJDT WHERE TransType = '30'",
       "SELECT \"TransId\" FROM OJDT WHERE \"TransType\" = '30' "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(DPX_SqlStatement::parse(c.sql), c.rewritten);
  }
}

}  // namespace
