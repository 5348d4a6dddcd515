#include "tests/frontend/emulation/host_fixture.h"

namespace {

const char test_language[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
  <text><id>dsound_error</id><body>No sound</body></text>
  <text><id>din_error</id><body>No input</body></text>
  <text><id>d3d_error</id><body>No picture</body></text>
  <text><id>dsound_silent</id><body>No sound yet</body></text>
  <text><id>state_saved</id><body>Saved in </body></text>
  <text><id>state_error_save</id><body>Not saved in </body></text>
  <text><id>press_key</id><body>Press for</body></text>
  <text><id>move_mouse</id><body>Move for</body></text>
  <text><id>Trigger</id><body>the trigger</body></text>
</language>
)";

}  // namespace

HostTest::HostTest() {
  shell_test::fresh_settings();
  base.write(QStringLiteral("language/english.xml"), test_language);
  language.set_path(base.path());
  language.set_file(Language::default_file);
  host = std::make_unique<EmuHost>(&windows, fakes.make());
}
