// The configuration window: each panel number opens its page, an open window
// comes forward without being hidden, the literal items keep their texts.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include "frontend/config_window/cgui.h"
#include "tests/frontend/config_window/config_fixture.h"

namespace {

using config_test::with_text;

// Counts the hide events of a watched window.
class HideCounter : public QObject {
 public:
  int hides = 0;
  // Returns false, so the hide event is only counted and still goes on to the window.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++hides;
    return false;
  }
};

class CGuiTest : public ConfigTest {
 protected:
  CGuiTest() { cgui.build(); }
  // The window is hidden again so it does not stay shown after the test.
  ~CGuiTest() override { cgui.hide(); }

  // What the page shown now is, told by a control only it has.
  QString shown() const {
    const QWidget* page = cgui.current_page();
    // The cheats page has both a tree and a line edit, and the input page has only the tree. So
    // the tree is checked first, and a line edit alone means paths.
    if (page->findChild<QTreeWidget*>()) return page->findChild<QLineEdit*>() ? "cheats" : "input";
    if (page->findChild<QLineEdit*>()) return "paths";
    if (with_text<QRadioButton>(page, "AV")) return "video";
    if (with_text<QLabel>(page, "A:volume")) return "audio";
    if (page->findChild<QListWidget*>()) return "options";
    return "?";
  }

  config_test::MainWindowStub main_window;
  CGui cgui{&main_window};
};

TEST_F(CGuiTest, EachPanelOpensItsPage) {
  EXPECT_EQ(cgui.page_list()->currentItem(), nullptr);
  // No list row is current yet, yet the stack already shows its first page.
  EXPECT_EQ(shown(), "paths");  // the first page on the stack until one is chosen
  const std::pair<int, const char*> panels[] = {{CGui::Video, "video"}, {CGui::Input, "input"},
                                                {CGui::Audio, "audio"}, {CGui::Options, "options"},
                                                {CGui::Paths, "paths"}, {CGui::Cheats, "cheats"}};
  for (const auto& [panel, page] : panels) {
    cgui.open_page(panel);
    EXPECT_EQ(cgui.page_list()->currentRow(), panel);
    EXPECT_EQ(shown(), page) << panel;
    EXPECT_TRUE(cgui.isVisible());
  }
  cgui.open_page(CGui::Audio);
  // Numbers outside 0 to 5 are ignored, and the page shown stays audio.
  for (int outside : {-1, 6, 99}) {
    cgui.open_page(outside);
    EXPECT_EQ(shown(), "audio") << outside;
  }
}

TEST_F(CGuiTest, AnOpenWindowComesForwardWithoutBeingHidden) {
  cgui.open_page(CGui::Video);
  HideCounter counter;
  cgui.installEventFilter(&counter);
  QSignalSpy rows(cgui.page_list(), &QListWidget::currentRowChanged);
  // Reopening the current page changes no row. Switching pages changes exactly one, and the window
  // is never hidden in between.
  cgui.open_page(CGui::Video);
  EXPECT_EQ(rows.count(), 0);  // the page that is current stays
  cgui.open_page(CGui::Options);
  EXPECT_EQ(rows.count(), 1);
  EXPECT_EQ(counter.hides, 0);
  EXPECT_TRUE(cgui.isVisible());
  EXPECT_TRUE(cgui.isWindow());
  cgui.removeEventFilter(&counter);
}

TEST_F(CGuiTest, LiteralItemsKeepTheirTextsAfterALanguageChange) {
  const auto texts = [&] {
    QStringList t;
    for (int i = 0; i < CGui::panel_count; ++i) t << cgui.page_list()->item(i)->text();
    return t;
  };
  // Cheats, Video and Audio are fixed texts that no language file changes. The main window is
  // retranslated once by retranslate_all.
  EXPECT_EQ(texts(), (QStringList{"A:input", "Cheats", "A:paths", "Video", "Audio", "A:options"}));
  EXPECT_EQ(cgui.windowTitle(), "A:config");
  language.set_file("other.xml");
  cgui.retranslate_all();
  EXPECT_EQ(texts(), (QStringList{"B:input", "Cheats", "B:paths", "Video", "Audio", "B:options"}));
  EXPECT_EQ(cgui.windowTitle(), "B:config");
  EXPECT_EQ(main_window.retranslations, 1);
}

TEST_F(CGuiTest, LoadingThePagesShowsTheStoredValues) {
  // load_pages fills every page from the stored settings before any page is opened.
  cgui.load_pages();
  cgui.open_page(CGui::Audio);
  EXPECT_TRUE(with_text<QLabel>(cgui.current_page(), "50 %"));
  cgui.open_page(CGui::Video);
  EXPECT_TRUE(with_text<QRadioButton>(cgui.current_page(), "AV")->isChecked());
}

}  // namespace
