/*
 * Checks how message boxes are titled and routed. Boxes go to a recorder or to a sink installed
 * with set_sink, and each title is the given name, or "Vantrel", followed by the kind.
 * Exception::show turns a non-empty message into one error box. A box that throws is replaced by a
 * fixed fallback text, and with no QApplication the box is printed to standard error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/support/exception.h"
#include "frontend/support/msg_box.h"

namespace {

using shell_test::BoxRecorder;

TEST(MsgBox, TitlesAndKinds) {
  BoxRecorder boxes;
  MsgBox::error("disk on fire", "");
  MsgBox::warning("low on cheese", "");
  // A non-empty second argument replaces the program name in the title.
  MsgBox::warning("named", "Paths");
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Error);
  EXPECT_EQ(boxes.boxes[0].title, "Vantrel Error");
  EXPECT_EQ(boxes.boxes[0].text, "disk on fire");
  EXPECT_EQ(boxes.boxes[1].kind, MsgBox::Kind::Warning);
  EXPECT_EQ(boxes.boxes[1].title, "Vantrel Warning");
  EXPECT_EQ(boxes.boxes[2].title, "Paths Warning");
}

TEST(Exception, ShowGivesOneErrorBoxUnlessEmpty) {
  BoxRecorder boxes;
  EXPECT_FALSE(Exception("").show());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(Exception("Setting name: x is not found").show());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Error);
  EXPECT_EQ(boxes.boxes[0].title, "Vantrel Error");
  EXPECT_EQ(boxes.boxes[0].text, "Setting name: x is not found");
}

TEST(Exception, AFailingBoxGivesTheLastResortText) {
  std::vector<QString> shown;
  bool fail = true;
  MsgBox::set_sink([&](MsgBox::Kind, const QString&, const QString& text) {
    if (fail) {
      fail = false;
      throw std::runtime_error("box failed");
    }
    shown.push_back(text);
  });
  EXPECT_TRUE(Exception("real message").show());
  // The sink captures locals by reference, so it is removed before they go out of scope.
  MsgBox::set_sink(nullptr);
  EXPECT_EQ(shown, std::vector<QString>{"Unhandled error! Here goes nothing!"});
}

// Before any QApplication exists a box cannot be shown: the text goes to
// standard error so a start-up failure still reaches the user.
TEST(MsgBox, WithoutAnApplicationTheBoxGoesToStandardError) {
  testing::internal::CaptureStderr();
  MsgBox::error("standard language plugin not found", "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vantrel Error: standard language plugin not found\n");
}

}  // namespace
