/*
 * Checks the mapping between error texts and numeric codes, and the details that follow a
 * semicolon.
 */
#include <gtest/gtest.h>

#include "lib/arc/arc_error.h"

namespace {

struct Code_Case {
  const char* text;
  int code;
  const char* details;
};

TEST(ArcErrors, CodesAndDetailsOfTexts) {
  // Text after "; " is the details, and a bare trailing semicolon leaves them empty. A text the
  // table does not know gets code 1, with its own words minus the leading blank as details.
  const Code_Case cases[] = {
      {nullptr, 0, ""},
      {" operation failed", 1, ""},
      {" out of memory", 2, ""},
      {" internal usage bug", 3, ""},
      {" internal bug", 4, ""},
      {" exceeded limitation", 5, ""},
      {" file not found", 32, ""},
      {" couldn't open file", 33, ""},
      {" read/write error", 35, ""},
      {" truncated file", 37, ""},
      {" wrong file type", 48, ""},
      {" unsupported file feature", 50, ""},
      {" corrupt file", 51, ""},
      {" unsupported file feature; compression method", 50, "compression method"},
      {" corrupt file;", 51, ""},
      {" not one of ours", 1, "not one of ours"},
  };
  for (const Code_Case& c : cases) {
    EXPECT_EQ(arc_error_code(c.text), c.code) << (c.text ? c.text : "null");
    EXPECT_STREQ(arc_error_details(c.text), c.details) << (c.text ? c.text : "null");
  }
}

TEST(ArcErrors, TextsForCodes) {
  EXPECT_EQ(arc_error_for_code(0), nullptr);
  EXPECT_STREQ(arc_error_for_code(51), " corrupt file");
  EXPECT_STREQ(arc_error_for_code(37), " truncated file");
  EXPECT_STREQ(arc_error_for_code(7), " operation failed");
  // Codes with no text of their own, negative ones included, fall back to operation failed.
  EXPECT_STREQ(arc_error_for_code(-1), " operation failed");
}

TEST(ArcErrors, TextWithoutLeadingBlank) {
  // Null, which means success, gives an empty string rather than null.
  EXPECT_STREQ(arc_error_text(nullptr), "");
  EXPECT_STREQ(arc_error_text(arc_err_file_corrupt), "corrupt file");
  EXPECT_STREQ(arc_error_text(" unsupported file feature; x"), "unsupported file feature; x");
}

}  // namespace
