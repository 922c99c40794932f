// The road through File > Save Plot As on the worksheet: the dialog's OK
// touches no file and asks before an existing one is replaced, and the
// picture is written whole or not at all.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cerrno>

#include "aquon32/display/forms/plot_forms.h"
#include "demo_window.h"
#include "programs/aquon32/core/model_folder.h"

namespace {

using aq::test::read_bytes;

class SavePlotRoad : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    window->command("Tools_presentation")->trigger();
    ASSERT_TRUE(window->command("file_save_plot_as")->isEnabled());
  }
  void TearDown() override {
    platform::set_file_write_fault({});
    DemoWindowTest::TearDown();
  }
  // File > Save Plot As with a format entry and a file name typed, left by
  // OK, or by Cancel when OK keeps it open.
  void save_plot(int entry, const std::filesystem::path& file) {
    QTimer::singleShot(0, [entry, file] {
      auto* d = dynamic_cast<aq::forms::Save_Worksheet_Plot*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->save_format()->setCurrentIndex(entry);
      emit d->save_format()->activated(entry);
      d->Save_file()->setText(QString::fromStdString(file.string()));
      d->SavePlotButton(0)->click();
      if (d->isVisible()) d->SavePlotButton(1)->click();
    });
    window->command("file_save_plot_as")->trigger();
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
  static constexpr int kBitmap = 2;
};

// A bitmap that cannot be written whole (a file-size limit stands for a
// full disk, and a failing write) leaves the old file byte for byte and a
// new name without a file; one that can replaces it.
TEST_F(SavePlotRoad, ABitmapThatCannotBeWrittenWholeKeepsTheOldFileAndANewNameGetsNone) {
  const std::filesystem::path file = dir.path() / "plot.bmp", fresh = dir.path() / "new.bmp";
  const std::vector<std::uint8_t> old(51200, 'o');
  aq::test::write_bytes(file, old);
  ui.queue_answer(platform::Answer::Yes);
  aq::test::with_file_size_limit(20480, [&] {
    save_plot(kBitmap, file);
    save_plot(kBitmap, fresh);
    return 0;
  });
  EXPECT_EQ(read_bytes(file), old);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  const std::string failed = "The file " + file.string() + " could not be written completely.";
  EXPECT_EQ(messages(), (std::vector<std::string>{file.string() + " already exists. Overwrite?", failed,
                                                  "The file " + fresh.string() + " could not be written completely."}));

  ui.queue_answer(platform::Answer::Yes);
  platform::set_file_write_fault([](const std::filesystem::path&) { return ENOSPC; });
  save_plot(kBitmap, file);
  platform::set_file_write_fault({});
  EXPECT_EQ(read_bytes(file), old);
  EXPECT_EQ(messages().back(), failed);

  ui.queue_answer(platform::Answer::Yes);
  save_plot(kBitmap, file);
  const auto written = read_bytes(file);
  ASSERT_GT(written.size(), 2u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 2), "BM");
  EXPECT_TRUE(ui.all_answers_used());
}

// No, and the question's default, keep an existing file of any format.
TEST_F(SavePlotRoad, NoKeepsAnExistingFileOfEveryFormat) {
  for (int entry : {0, 1, kBitmap}) {
    const std::filesystem::path file = dir.path() / ("theirs" + std::to_string(entry));
    aq::test::write_bytes(file, {'t', 'h', 'e', 'i', 'r', 's'});
    ui.clear_log();
    if (entry == 1) ui.queue_answer(platform::Answer::No);
    save_plot(entry, file);
    EXPECT_EQ(messages(), std::vector<std::string>{file.string() + " already exists. Overwrite?"}) << entry;
    EXPECT_EQ(read_bytes(file), (std::vector<std::uint8_t>{'t', 'h', 'e', 'i', 'r', 's'})) << entry;
  }
}

}  // namespace
