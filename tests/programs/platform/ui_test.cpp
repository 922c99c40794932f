/*
 * Checks the rules behind message boxes, file dialogs and help without opening a window. Plain
 * functions come first, tested from tables: default buttons, file filters, the check of a chosen
 * name and the default extension. ScriptedUi then plays the user: answers are queued beforehand,
 * the dialogs take them in order, and a log keeps what was shown. The last tests install such an
 * object with set_ui, which is shared by the whole process and so has to be reset.
 */
#include <gtest/gtest.h>

#include "platform/help.h"
#include "platform/scripted_ui.h"
#include "platform/ui.h"
#include "programs/platform/temp_folder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The default button is counted from 1 in the order of the buttons, so 2 of AbortRetryIgnore is
// Retry. A number out of range, such as 0, or 3 for two buttons, falls back to the first.
TEST(MessageAnswers, DefaultButtonCountsTheButtonsInOrder) {
  struct Case {
    Buttons buttons;
    int defaultButton;
    Answer expected;
  };
  const Case cases[] = {{Buttons::Ok, 1, Answer::Ok},
                        {Buttons::YesNo, 2, Answer::No},
                        {Buttons::YesNoCancel, 3, Answer::Cancel},
                        {Buttons::AbortRetryIgnore, 2, Answer::Retry},
                        {Buttons::RetryCancel, 1, Answer::Retry},
                        {Buttons::OkCancel, 3, Answer::Ok},  // out of range: the first
                        {Buttons::YesNo, 0, Answer::Yes}};
  for (const Case& c : cases)
    EXPECT_EQ(default_answer({"t", "", Icon::None, c.buttons, c.defaultButton}), c.expected)
        << static_cast<int>(c.buttons) << " " << c.defaultButton;
}

// Descriptions and patterns take turns between the bars. Patterns are split at semicolons and lose
// the blank in front, so "*.dat; *.TXT" gives two, with their case kept.
TEST(FileFilters, ParseDescriptionsAndPatterns) {
  const auto filters =
      parse_file_filter("AQ models (*.aq5)|*.aq5|Data (*.dat;*.txt)|*.dat; *.TXT|All files (*.*)|*.*");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, "AQ models (*.aq5)");
  EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.aq5"});
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.dat", "*.TXT"}));
  EXPECT_EQ(filters[2].patterns, std::vector<std::string>{"*.*"});
  EXPECT_TRUE(parse_file_filter("").empty());
}

// A pattern has to cover the whole name, so *.aq5 does not take model.aq50. A question mark stands
// for exactly one character: grid?.xy takes GRID1.XY but not grid12.xy. *.* takes README as well,
// though it has no dot.
TEST(FileFilters, MatchWithoutRegardToCase) {
  struct Case {
    const char* patterns;
    const char* name;
    bool matches;
  };
  const Case cases[] = {{"*.aq5", "MODEL.AQ5", true},     {"*.aq5", "model.aq50", false},
                        {"*.TRN", "demo.trn", true},      {"*.trn", "a.trn.bak", false},
                        {"*.*", "README", true},          {"grid?.xy", "GRID1.XY", true},
                        {"grid?.xy", "grid12.xy", false}, {"*.dat;*.txt", "notes.TXT", true},
                        {"a*b*c", "AxxBxxC", true},       {"a*b*c", "axxbxx", false},
                        {"*.bln", "\xC4nderung.BLN", true}};
  for (const Case& c : cases) {
    // The "d|" puts a description in front, since a filter is a pair of description and patterns.
    const auto f = parse_file_filter(std::string("d|") + c.patterns);
    EXPECT_EQ(matches_file_filter(f.at(0), c.name), c.matches) << c.patterns << " " << c.name;
  }
}

TEST(FileChoiceCheck, AppliesTheDialogFlags) {
  TempFolder dir;
  write_bytes(dir / "there.aq5", "");
  FileDialogRequest mustExist;
  mustExist.fileMustExist = true;
  FileDialogRequest pathMustExist;
  pathMustExist.pathMustExist = true;
  FileDialogRequest overwrite;  // a save dialog asks unless told not to
  overwrite.pathMustExist = true;
  FileDialogRequest silent;
  silent.overwritePrompt = false;
  // The caller's check of a name to save comes before the question.
  FileDialogRequest guarded = overwrite;
  // Refuses every name but new.aq5. As there.aq5 exists and would otherwise lead to AskOverwrite,
  // the result Refused proves which check comes first.
  guarded.refuse = [&](const fs::path& p) { return p.filename() != "new.aq5"; };
  struct Case {
    const FileDialogRequest* request;
    fs::path chosen;
    bool saving;
    FileCheck expected;
  };
  // A missing folder is reported before a missing file, also when only fileMustExist is set, and a
  // folder chosen as the file counts as a missing file. The overwrite question and the caller's
  // refusal belong to saving: with saving false the same existing name is accepted.
  const Case cases[] = {
      {&mustExist, dir / "there.aq5", false, FileCheck::Accept},
      {&mustExist, dir / "gone.aq5", false, FileCheck::FileMissing},
      {&mustExist, dir / "nofolder" / "x.aq5", false, FileCheck::FolderMissing},
      {&mustExist, dir.path(), false, FileCheck::FileMissing},
      {&pathMustExist, dir / "new.aq5", false, FileCheck::Accept},
      {&pathMustExist, dir / "nofolder" / "x.aq5", true, FileCheck::FolderMissing},
      {&overwrite, dir / "there.aq5", true, FileCheck::AskOverwrite},
      {&overwrite, dir / "there.aq5", false, FileCheck::Accept},
      {&pathMustExist, dir / "there.aq5", true, FileCheck::AskOverwrite},
      {&silent, dir / "there.aq5", true, FileCheck::Accept},
      {&guarded, dir / "there.aq5", true, FileCheck::Refused},
      {&guarded, dir / "new.aq5", true, FileCheck::Accept},
      {&guarded, dir / "there.aq5", false, FileCheck::Accept},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_file_choice(*c.request, c.chosen, c.saving), c.expected) << c.chosen;
}

// Only the last part of the path counts: the dot in dir.x does not keep model from getting .aq5,
// while model.old keeps its own extension. An empty default adds nothing, not even a dot.
TEST(FileChoiceCheck, DefaultExtensionGoesOnlyOnANameWithout) {
  EXPECT_EQ(with_default_extension("dir/model", "aq5"), fs::path("dir/model.aq5"));
  EXPECT_EQ(with_default_extension("dir.x/model", "aq5"), fs::path("dir.x/model.aq5"));
  EXPECT_EQ(with_default_extension("dir/model.old", "aq5"), fs::path("dir/model.old"));
  EXPECT_EQ(with_default_extension("dir/model", ""), fs::path("dir/model"));
}

TEST(ScriptedUiTest, MessageBoxesTakeQueuedAnswersThenTheirDefaultButton) {
  ScriptedUi ui;
  // One answer for two boxes: the first takes No, and the second finds the queue empty and falls
  // back to button 1, Yes.
  ui.queue_answer(Answer::No);
  const Message ask{"Continue anyway?", "Check", Icon::Question, Buttons::YesNo, 1};
  EXPECT_EQ(ui.message_box(ask), Answer::No);
  EXPECT_EQ(ui.message_box(ask), Answer::Yes);
  ui.beep(BeepKind::Default);
  ui.beep(BeepKind::Simple);
  // Beeps go into the same log as the boxes, so two of each make four records and the second beep
  // is at index 3.
  ASSERT_EQ(ui.log().size(), 4u);
  EXPECT_EQ(ui.log()[0].text, "Continue anyway?");
  EXPECT_EQ(ui.log()[0].icon, Icon::Question);
  EXPECT_EQ(ui.log()[1].answer, Answer::Yes);
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_EQ(ui.log()[3].beep, BeepKind::Simple);
  EXPECT_TRUE(ui.all_answers_used());
}

TEST(ScriptedUiTest, ColourAndPrintDialogs) {
  ScriptedUi ui;
  ui.queue_colour(255);
  EXPECT_EQ(ui.colour_dialog(65280), 255);
  // With the queue empty the dialog acts as if cancelled and returns no colour. The log keeps the
  // colour a dialog started from, here 65280, and not the chosen 255.
  EXPECT_EQ(ui.colour_dialog(std::nullopt), std::nullopt);
  EXPECT_EQ(ui.logged(UiRecord::Kind::Colour)[0].text, "65280");
  ui.queue_print(PrintChoice{"lp0", 2, true});
  EXPECT_EQ(ui.print_dialog({})->copies, 2);
  EXPECT_EQ(ui.print_dialog({}), std::nullopt);
}

TEST(ScriptedUiTest, FileDialogsKeepTheCaseOfTheChosenPathAndApplyTheirFlags) {
  TempFolder dir;
  write_bytes(dir / "MyModel.AQ5", "");
  ScriptedUi ui;
  FileDialogRequest open;
  open.title = "Open Model";
  open.filter = "AQ models (*.aq5)|*.aq5";
  open.defaultExt = "aq5";
  open.fileMustExist = true;
  // This file does not exist, so fileMustExist refuses it, and the same dialog call goes on to the
  // next queued choice. The refusal is logged.
  ui.queue_file(FileChoice{dir / "missing.aq5", 1});
  ui.queue_file(FileChoice{dir / "MyModel.AQ5", 1});
  const auto chosen = ui.open_file_dialog(open);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, dir / "MyModel.AQ5");
  ASSERT_EQ(ui.logged(UiRecord::Kind::Refused).size(), 1u);
  EXPECT_EQ(ui.logged(UiRecord::Kind::OpenFile)[0].title, "Open Model");

  FileDialogRequest save;
  save.defaultExt = "AQ5";
  save.pathMustExist = true;
  save.overwritePrompt = true;
  ui.queue_file(FileChoice{dir / "MyModel", 1});  // becomes MyModel.AQ5, which exists
  // Answering No to the overwrite question leads back to the choice of a file. The second choice
  // is answered with Yes and is the one returned, as its filter index 2 shows.
  ui.queue_answer(Answer::No);
  ui.queue_file(FileChoice{dir / "MyModel", 2});
  ui.queue_answer(Answer::Yes);
  const auto saved = ui.save_file_dialog(save);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->path, dir / "MyModel.AQ5");
  EXPECT_EQ(saved->filterIndex, 2);
  EXPECT_EQ(ui.logged(UiRecord::Kind::Message).size(), 2u);
  EXPECT_TRUE(ui.all_answers_used());

  // Both queues are used up, so this dialog is cancelled: no value comes back and the log records
  // an empty result.
  EXPECT_EQ(ui.save_file_dialog(save), std::nullopt);
  EXPECT_EQ(ui.logged(UiRecord::Kind::SaveFile).back().result, "");
}

TEST(CurrentUi, IsTheInstalledOneOrAStandIn) {
  ScriptedUi mine;
  set_ui(&mine);
  ui().beep();
  EXPECT_EQ(mine.beeps(), 1);
  // set_ui was given the address of a local object, so it has to be cleared before mine goes out
  // of scope. Afterwards ui() still returns a working object, which answers with the default
  // button: 2 of OkCancel is Cancel.
  set_ui(nullptr);
  ui().beep();
  EXPECT_EQ(mine.beeps(), 1);
  EXPECT_EQ(ui().message_box({"x", "", Icon::None, Buttons::OkCancel, 2}), Answer::Cancel);
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override { set_ui(&shown); }
  // The user interface and the viewer outlive a test, but shown ends with the fixture and a viewer
  // may refer to variables of the test body, so both are taken out here.
  void TearDown() override {
    set_ui(nullptr);
    set_help_viewer({});
  }
  ScriptedUi shown;
  TempFolder dir;
};

// Three ways to fail follow: no viewer is set, the file is missing although the viewer would
// accept, and the viewer itself returns false. Each returns false and shows one message.
TEST_F(HelpTest, WithoutViewerOrFileAMessageSaysTheTopicIsNotAvailable) {
  write_bytes(dir / "Aquon.hlp", "");
  EXPECT_FALSE(show_help_context(dir / "Aquon.hlp", 1));
  set_help_viewer([](const fs::path&, const HelpTopic&) { return true; });
  EXPECT_FALSE(show_help_search(dir / "other.hlp"));
  set_help_viewer([](const fs::path&, const HelpTopic&) { return false; });
  EXPECT_FALSE(show_help_context(dir / "Aquon.hlp", 1));
  const auto messages = shown.logged(UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 3u);
  for (const auto& m : messages) EXPECT_EQ(m.text, "The help topic is not available.");
}

TEST_F(HelpTest, TheViewerGetsTheFileAndTheTopic) {
  write_bytes(dir / "Aquon.hlp", "");
  std::vector<std::pair<fs::path, HelpTopic>> calls;
  // The viewer keeps its arguments in calls, so the test can check what reached it; returning true
  // reports the topic as shown.
  set_help_viewer([&](const fs::path& f, const HelpTopic& t) {
    calls.emplace_back(f, t);
    return true;
  });
  EXPECT_TRUE(show_help_context(dir / "Aquon.hlp", 1));
  EXPECT_TRUE(show_help_search(dir / "aquon.hlp"));  // the name in another case
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].second.context, 1);
  EXPECT_FALSE(calls[0].second.search);
  // The viewer gets the name as it is spelt on disk, not as the caller wrote it.
  EXPECT_EQ(calls[1].first, dir / "Aquon.hlp");
  EXPECT_TRUE(calls[1].second.search);
  // No message may appear once the viewer has accepted the topic.
  EXPECT_TRUE(shown.log().empty());
}

}  // namespace
