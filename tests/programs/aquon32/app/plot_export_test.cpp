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

#include "aquon32/core/model_settings.h"
#include "aquon32/display/forms/plot_forms.h"
#include "aquon32/display/plot_export.h"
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
  const std::string failed = "The file " + file.string() + " could not be written completely";
  EXPECT_EQ(messages(),
            (std::vector<std::string>{file.string() + " already exists. Overwrite?", failed + " (File too large).",
                                      "The file " + fresh.string() + " could not be written completely (File too large)."}));

  ui.queue_answer(platform::Answer::Yes);
  platform::set_file_write_fault([](const std::filesystem::path&) { return ENOSPC; });
  save_plot(kBitmap, file);
  platform::set_file_write_fault({});
  EXPECT_EQ(read_bytes(file), old);
  EXPECT_EQ(messages().back(), failed + " (No space left on device).");

  ui.queue_answer(platform::Answer::Yes);
  save_plot(kBitmap, file);
  const auto written = read_bytes(file);
  ASSERT_GT(written.size(), 2u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 2), "BM");
  EXPECT_TRUE(ui.all_answers_used());
}

// A DXF or HPGL file that cannot be written whole says why, and leaves no
// file of the name.
TEST_F(SavePlotRoad, AVectorPlotThatCannotBeWrittenSaysWhy) {
  for (int entry : {0, 1}) {
    const std::filesystem::path file = dir.path() / ("plot" + std::to_string(entry));
    ui.clear_log();
    aq::test::with_file_size_limit(100, [&] {
      save_plot(entry, file);
      return 0;
    });
    EXPECT_EQ(messages(), std::vector<std::string>{"The file " + file.string() +
                                                   " could not be written completely (File too large)."})
        << entry;
    EXPECT_FALSE(std::filesystem::exists(file)) << entry;
  }
}

// A name that cannot be written as a plot file: OK beeps and keeps the
// dialog open, and nothing is written or reported. A folder of the name,
// through the dialog; a read-only file, or a file in a read-only folder, for
// a user who is not root.
TEST_F(SavePlotRoad, ANameThatCannotBeWrittenBeepsAndKeepsTheDialogOpen) {
  const std::filesystem::path folder = dir.path() / "a folder";
  std::filesystem::create_directory(folder);
  save_plot(kBitmap, folder);
  EXPECT_TRUE(messages().empty()) << messages().front();
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Beep).size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  const std::filesystem::path shut = dir.path() / "shut";
  std::filesystem::create_directory(shut);
  aq::test::write_bytes(shut / "theirs.bmp", {'t'});
  aq::test::write_bytes(folder / "read-only.bmp", {'r'});
  std::filesystem::permissions(folder / "read-only.bmp", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
  aq::test::set_folder_writable(shut, false);
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  const std::string writable = aq::test::run_unprivileged([&] {
    std::string text;
    for (const auto& name : {folder / "read-only.bmp", shut / "theirs.bmp", shut / "new.bmp", folder / "new.bmp"})
      text += aq::Plot_File_Writable(name) ? "1" : "0";
    return text;
  });
  aq::test::set_folder_writable(shut, true);
  EXPECT_EQ(writable, "0001");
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

// A plot named as a file of the open model (its model file, also spelt in
// another case, its grid, layer and data files) is refused with a message
// that names it, before the replace question, the dialog stays open and
// the file is kept: the model still opens.
TEST_F(SavePlotRoad, APlotNamedAsAFileOfTheOpenModelIsRefusedAndTheFileKept) {
  const std::filesystem::path folder = dir.path() / "demo";
  const int ncol = aq::Model.Record.NCOL;
  ASSERT_GT(ncol, 0);
  for (const char* name : {"DEMO.aq5", "demo.AQ5", "DEMO.grd", "DEMO.l", "DEMO.ibd", "DEMO.xy"}) {
    for (int entry : {0, kBitmap}) {
      SCOPED_TRACE(std::string(name) + ", format " + std::to_string(entry));
      const std::filesystem::path file = folder / name;
      const std::filesystem::path stored = std::string(name) == "demo.AQ5" ? folder / "DEMO.aq5" : file;
      const std::vector<std::uint8_t> before = read_bytes(stored);
      ASSERT_FALSE(before.empty());
      ui.clear_log();
      ui.queue_answer(platform::Answer::Yes);  // the answer to an overwrite question, were one asked
      save_plot(entry, file);
      EXPECT_EQ(messages(), std::vector<std::string>{"The file " + file.string() +
                                                     " is a file of the open model and cannot be replaced by an "
                                                     "export. Choose another file name."});
      EXPECT_EQ(read_bytes(stored), before);
      EXPECT_TRUE(ui.all_answers_used());
    }
  }
  // A plot of the model's own name beside it is written.
  ui.clear_log();
  save_plot(kBitmap, folder / "DEMO.bmp");
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(read_bytes(folder / "DEMO.bmp").empty());
  window.reset();
  aq::Model.Record.NCOL = 0;
  aq::StartupOptions options;
  options.programFolder = dir.path();
  options.splashMilliseconds = 0;
  window = aq::Main((folder / "DEMO.aq5").string(), options);
  EXPECT_EQ(aq::CurrentModel.ModelPath, folder / "DEMO.aq5");
  EXPECT_EQ(aq::Model.Record.NCOL, ncol);
}

}  // namespace
