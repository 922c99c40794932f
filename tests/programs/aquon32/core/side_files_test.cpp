#include "aquon32/core/side_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/transport_side_files.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"

using namespace aq;

namespace {

class SideFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    model = Model_File_Defaults();
    model.Record.NCOL = 2;
    model.Record.NROW = 3;
    model.Record.NLAY = 1;
    model.Record.SHEET_X2 = 2000;
    model.Record.SHEET_Y2 = 1000;
    model.GRIDPOSITION.LEFT = 1000;
    model.GRIDPOSITION.TOP = 5000;
    Dimension_Grid(grid, 2, 3);
    grid.DELR = {0, 100, 50};
    grid.DELC = {0, 10, 20, 30};
  }
  void TearDown() override { platform::set_ui(nullptr); }

  std::vector<platform::UiRecord> messages() const {
    return ui.logged(platform::UiRecord::Kind::Message);
  }

  platform::ScriptedUi ui;
  aq_test::TempDir dir;
  std::filesystem::path base = dir / "model";
  ModelSettings model;
  GridGeometry grid;
};

}  // namespace

TEST_F(SideFilesTest, GridFileWrittenAndReadBackWithItsSummary) {
  ASSERT_TRUE(Write_Grid_File(base, model, grid).ok);
  EXPECT_EQ(platform::Profile_Get_String("DIMENSION", "NX", "", 20, dir / "model.aq5"), "2");
  EXPECT_EQ(platform::Profile_Get_String("DIMENSION", "NY", "", 20, dir / "model.aq5"), "3");
  EXPECT_EQ(platform::Profile_Get_String("DIMENSION", "NZ", "", 20, dir / "model.aq5"), "1");

  // The position in the model file wins over the one in memory.
  ASSERT_TRUE(platform::Profile_Write_String("GRIDPOSITION", "LEFT", "250m", dir / "model.aq5"));
  ASSERT_TRUE(platform::Profile_Write_String("GRIDPOSITION", "ANGLE", "30", dir / "model.aq5"));
  GridGeometry read;
  Dimension_Grid(read, 2, 3);
  ASSERT_TRUE(Read_Grid_File(base, model, read).ok);
  EXPECT_EQ(read.DELC, grid.DELC);
  EXPECT_EQ(read.X_WORLD(2, 3), 1125);  // computed with the position held before
  EXPECT_EQ(model.GRIDPOSITION.LEFT, 250);
  EXPECT_EQ(model.GRIDPOSITION.TOP, 0);  // missing key: "0"
  EXPECT_EQ(model.GRIDPOSITION.ANGLE, 30);

  const std::string grd = *Read_Whole_Text(dir / "model.grd");
  EXPECT_EQ(grd.substr(0, grd.find("\r\n")), " 3  2");
  EXPECT_NE(grd.find(" 250  0  30\r\n"), std::string::npos) << grd;
  EXPECT_NE(grd.find(" 0  0\r\n 2000  1000\r\n 1\r\n"), std::string::npos) << grd;
  EXPECT_TRUE(messages().empty());

  // What was read is written back byte for byte.
  const std::string xy = *Read_Whole_Text(dir / "model.xy");
  ASSERT_TRUE(Write_Grid_File(base, model, read).ok);
  EXPECT_EQ(*Read_Whole_Text(dir / "model.xy"), xy);
}

TEST_F(SideFilesTest, MissingGridFileChangesNothing) {
  GridGeometry read = grid;
  ASSERT_TRUE(Read_Grid_File(base, model, read).ok);
  EXPECT_EQ(read.DELR, grid.DELR);
  EXPECT_FALSE(std::filesystem::exists(dir / "model.grd"));
}

TEST_F(SideFilesTest, GridFileOfAnotherSizeIsRefusedWithAMessage) {
  ASSERT_TRUE(Write_Grid_File(base, model, grid).ok);
  model.Record.NCOL = 5;
  GridGeometry read;
  Dimension_Grid(read, 5, 3);
  const FileResult r = Read_Grid_File(base, model, read);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(read.columns(), 5);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].text.find("model.xy"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "model.grd"));

  ui.clear_log();
  EXPECT_FALSE(Read_Grid_File(base, model, read, Report::Quiet).ok);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SideFilesTest, FailedGridWriteIsReported) {
  const FileResult r = Write_Grid_File(dir / "no folder" / "model", model, grid);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].text.find("could not be written"), std::string::npos);
}

TEST_F(SideFilesTest, OpeningAModelWithoutSideFilesGivesDefaultsAndWritesThree) {
  Times.PERIOD_ACTIVE[2] = -1;
  PestList.Groups[1].GroupFlag = -1;
  ASSERT_TRUE(Read_Model_Side_Files(base, model).ok);
  EXPECT_EQ(model.Record.NPER, 1);
  EXPECT_EQ(Times.PERIOD_ACTIVE[2], 0);
  EXPECT_EQ(PestList.Groups[1].GroupFlag, 0);
  EXPECT_EQ(std::filesystem::file_size(dir / "model.ppl"), 47230u);
  EXPECT_EQ(std::filesystem::file_size(dir / "model.upl"), 24170u);
  EXPECT_EQ(std::filesystem::file_size(dir / "model.pol"), 446020u);
  EXPECT_FALSE(std::filesystem::exists(dir / "model.TRN"));
  EXPECT_TRUE(messages().empty());
}

TEST_F(SideFilesTest, DamagedSideFilesAreShownTogether) {
  ASSERT_EQ(Replace_File(dir / "model.TRN", "2 1\r\n-1 1 1"), "");
  ASSERT_EQ(Replace_File(dir / "model.l", ""), "");
  EXPECT_FALSE(Read_Model_Side_Files(base, model).ok);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].text.find("model.TRN"), std::string::npos);
  EXPECT_NE(messages()[0].text.find("model.l "), std::string::npos);
}

// A side file that exists but cannot be read is not taken for a missing one:
// the program says so, uses the defaults and leaves the file as it is (the
// borehole file and the parameter lists are not replaced by defaults, the
// stream table does not lose its other periods).
TEST_F(SideFilesTest, UnreadableSideFilesAreReportedAndKept) {
  using Reader = std::function<std::string(const std::filesystem::path&)>;
  const struct {
    const char* name;
    Reader read;
  } cases[] = {
      {"model.pol", [](auto& p) { return Read_Borehole_File(Boreholes, p); }},
      {"model.ppl", [](auto& p) { return Load_Model_Pest_List(PestList, p); }},
      {"model.upl", [](auto& p) { return Load_Model_Ucode_List(UcodeList, p); }},
      {"model.TRN", [](auto& p) { return Read_Time_File(Times, p); }},
      {"model.l", [](auto& p) { return Read_Layer_Options(Layers, p); }},
      {"model.spe", [](auto& p) { return Read_Species_File(Species, p); }},
      {"model.che", [](auto& p) { return Read_Reaction_File(Reaction, 3, p); }},
      {"model.STH", [](auto& p) { return Read_Stream_Table(Streams, 2, p); }},
      {"model.STH", [](auto& p) { return Write_Stream_Table(Streams, 2, p); }},
      {"model.{d}", [](auto& p) { return Read_Digitized_Points(Digitized, p); }},
      {"model.xy",
       [this](auto&) { return Read_Grid_File(base, model, grid, Report::Quiet).message; }},
  };
  // Root reads every file whatever its mode, so there a folder of the file's
  // name stands for a file that cannot be read.
  const bool root = ::geteuid() == 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / c.name;
    if (root) {
      std::filesystem::create_directory(path);
    } else {
      ASSERT_EQ(Replace_File(path, "kept"), "");
      std::filesystem::permissions(path, std::filesystem::perms::none);
    }
    Times.PERIOD_ACTIVE[2] = -1;
    const std::string message = c.read(path);
    EXPECT_NE(message.find("The file " + path.string() + " could not be read"), std::string::npos)
        << message;
    EXPECT_EQ(Times.PERIOD_ACTIVE[2], c.name == std::string("model.TRN") ? 0 : -1);
    if (root) {
      EXPECT_TRUE(std::filesystem::is_directory(path));
      std::filesystem::remove(path);
    } else {
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      EXPECT_EQ(*Read_Whole_Text(path), "kept");
      std::filesystem::remove(path);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              0);
  }
  EXPECT_EQ(Boreholes.Boreholes[7].name, "7       ");
  EXPECT_EQ(PestList.Control.RLAMBDA1, 10);
}

namespace {

// The message of a file that could not be written gives the reason in
// brackets when there is one, and no empty brackets when there is none.
TEST(WriteFailedMessage, GivesTheReasonWhereThereIsOne) {
  const std::filesystem::path file = "/m/DEMO.grd";
  EXPECT_EQ(Write_Failed_Message(file, "Permission denied"),
            "The file /m/DEMO.grd could not be written (Permission denied).");
  EXPECT_EQ(Write_Failed_Message(file, ""), "The file /m/DEMO.grd could not be written.");
  EXPECT_EQ(Write_Failed_Message(file), "The file /m/DEMO.grd could not be written.");
}

// A read that a signal interrupts before any data came is made again: the
// copy is whole, and no "Interrupted system call" is reported. The source
// is a named pipe, whose read waits for its writer.
TEST(WholeFileCopy, AReadInterruptedByASignalIsMadeAgain) {
  using namespace std::chrono_literals;
  aq_test::TempDir dir;
  const std::filesystem::path pipe = dir / "data.pipe", copy = dir / "copy.dat";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct sigaction action {}, old {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the waiting read returns EINTR
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
  // A copy that gave up would leave the writer without a reader.
  const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);
  const pthread_t reader = ::pthread_self();
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    std::this_thread::sleep_for(200ms);
    ::pthread_kill(reader, SIGUSR1);
    std::this_thread::sleep_for(50ms);
    const ssize_t written = ::write(fd, "whole", 5);
    (void)written;
    ::close(fd);
  });
  const std::string reason = Copy_Whole_File(pipe, copy);
  writer.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  std::signal(SIGPIPE, old_pipe);
  EXPECT_EQ(reason, "");
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "whole");
}

}  // namespace
