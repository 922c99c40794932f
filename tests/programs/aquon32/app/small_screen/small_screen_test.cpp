// The main window and its dialogs on a screen of 1024 x 768, with a model
// whose path is 250 characters long: what shows a path keeps within the
// screen and shows the whole path in its tooltip, the stream editor's status
// row keeps room for every value, and the units of the cell dialogs' prompts
// stay whole. Every window is reached through its menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "aquon32/app/startup.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/status_field.h"
#include "aquon32/worksheet/worksheet_layout.h"
#include "platform/cp1252.h"
#include "platform/scripted_ui.h"
#include "platform_widgets/center_window.h"
#include "platform_widgets/path_label.h"
#include "programs/aquon32/app/screen_app.h"
#include "programs/aquon32/app/transport_data.h"
#include "programs/aquon32/core/temp_dir.h"
#include "programs/platform/qt_app.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kModelPathLength = 250;

// The application on an offscreen screen of 1024 x 768.
void small_screen_app() { aq_test::app_on_screen("small", 1024, 768); }

// A folder below base whose model file DEMO.aq5 has a path of `length`
// characters: two long folder names without blanks, which no line can
// break.
fs::path long_folder(const fs::path& base, std::size_t length) {
  const std::string file = "/DEMO.aq5";
  const std::size_t rest = length - file.size() - base.string().size();
  const std::string name =
      "groundwater_model_of_the_upper_valley_aquifer_calibrated_against_the_heads_of_the_spring_campaign_";
  std::string first = name, second = name;
  first.resize(rest / 2 - 1, 'x');
  second.resize(rest - rest / 2 - 1, 'y');
  return base / first / second;
}

class SmallScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    small_screen_app();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 768));
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    platform::set_ui(&ui);
    aq::CurrentModel = {};
    folder = long_folder(dir.path(), kModelPathLength);
    ASSERT_EQ(aq::Write_Demo_Model(folder), "");
    model = (folder / "DEMO.aq5").string();
    ASSERT_EQ(model.size(), kModelPathLength);
    aq::StartupOptions options;
    options.programFolder = dir.path();
    options.splashMilliseconds = 0;
    window = aq::Main(model, options);
    ASSERT_TRUE(window);
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    platform::set_ui(nullptr);
    aq::CurrentModel = {};
  }

  // Runs the command, hands its modal window to `look` once it shows, and
  // closes it; the window's name, empty when none opened.
  std::string with_modal(const char* command, const std::function<void(QWidget&)>& look) {
    std::string shown;
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        shown = dialog->objectName().toStdString();
        look(*dialog);
        if (dialog->isVisible()) dialog->close();
      }
    });
    window->command(command)->trigger();
    QApplication::processEvents();
    return shown;
  }

  // The layout requests that a new text posts, and the resizes they lead to.
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static QRect on_screen(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

  aq_test::TempDir dir;
  platform::ScriptedUi ui;
  fs::path folder;
  std::string model;
  std::unique_ptr<aq::aquon> window;
};

// ------------------------------------------------------------ paths

// Each window that shows a path, with the road that puts the path into it:
// the window and every button on it lie on the screen, the label shows the
// path cut in its middle, and its tooltip shows the whole path.
TEST_F(SmallScreen, TheWindowsThatShowAPathStayWithinTheScreenAndShowItWholeInTheirTooltip) {
  const std::string frames = (folder / "frame").string();
  const struct Case {
    const char* command;
    const char* window;
    const char* label;
    std::string path;
    std::function<void(QWidget&)> show_path;
  } cases[] = {
      {"file_model_information", "Model_information", "Text2", model, [](QWidget&) {}},
      {"file_animation", "Animation", "Label5", frames,
       [this, frames](QWidget& d) {
         d.findChild<QCheckBox*>("Check1")->setChecked(false);  // old frames: the model folder will do
         ui.queue_file(platform::FileChoice{frames + ".bmp", 1});
         d.findChild<QToolButton*>("LoadMatrixOpenFile")->click();
       }},
  };
  window->command("Tools_presentation")->trigger();  // File > Animation is offered for the presentation values
  ASSERT_EQ(aq::Editor.CurrentDataType, 83);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    const std::string shown = with_modal(c.command, [&](QWidget& d) {
      c.show_path(d);
      settle();
      EXPECT_TRUE(screen().contains(d.frameGeometry())) << d.frameGeometry().x() << ", " << d.frameGeometry().width();
      for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        EXPECT_TRUE(screen().contains(on_screen(*b))) << b->objectName().toStdString();
      }

      auto* label = d.findChild<platform::PathLabel*>(c.label);
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(label->text().contains(QString::fromStdString(c.path)));
      EXPECT_TRUE(label->elided());
      EXPECT_TRUE(label->shown_text().contains(QChar(0x2026)));
      const QPoint inside(label->width() / 2, label->height() / 2);
      QHelpEvent hover(QEvent::ToolTip, inside, label->mapToGlobal(inside));
      QApplication::sendEvent(label, &hover);
      EXPECT_TRUE(QToolTip::text().contains(QString::fromStdString(c.path))) << QToolTip::text().toStdString();
      QToolTip::hideText();
      if (c.window == std::string("Model_information")) {
        EXPECT_EQ(d.frameGeometry().topLeft(),
                  platform::centered_position(window->frameGeometry(), d.frameGeometry().size()));
      }
    });
    EXPECT_EQ(shown, c.window);
  }
}

// Each run dialog's table of the files it writes, as it opens and after a
// Generate tick is switched with the space bar: the dialog keeps within the
// screen, each destination in the model's folder keeps its file name in view
// (its cell lies within the table and loses the middle of the path), and its
// tooltip shows the whole path. The transport models' dialogs, which size
// themselves to their paths, open no wider than two thirds of the screen.
TEST_F(SmallScreen, EachRunDialogShowsItsDestinationsFileNamesAndTheWholePathInTheirTooltip) {
  aq_test::Enter_Transport_Data();
  const struct {
    const char* command;
    const char* window;
    bool capped;  // opens at most two thirds of the screen wide, or 640 pixels
  } cases[] = {
      {"run_modflow", "AboutRunningModflow", false},
      {"run_mt3d", "AboutRunningMT3D", true},
      {"run_mt3dms", "AboutRunningMT3DMS", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string shown = with_modal(c.command, [&](QWidget& d) {
      settle();
      auto* table = d.findChild<QTableWidget*>("TDBGrid1");
      ASSERT_NE(table, nullptr);
      ASSERT_GT(table->rowCount(), 0);
      const QModelIndex cell = table->model()->index(0, 2);
      const QString path = cell.data().toString();
      ASSERT_TRUE(path.startsWith(QString::fromStdString(folder.string()))) << path.toStdString();
      EXPECT_EQ(table->textElideMode(), Qt::ElideMiddle);
      EXPECT_FALSE(table->wordWrap());
      const auto look = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(screen().contains(d.frameGeometry()))
            << d.frameGeometry().x() << ", " << d.frameGeometry().width();
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
          if (!b->isVisible()) continue;
          EXPECT_TRUE(screen().contains(on_screen(*b))) << b->objectName().toStdString();
        }
        const QRect at = table->visualRect(cell);
        EXPECT_TRUE(table->viewport()->rect().contains(at))
            << "the cell is " << at.x() << " + " << at.width() << " in a view of " << table->viewport()->width();
        ASSERT_LT(at.width(), table->fontMetrics().horizontalAdvance(path)) << "a path that fits would test nothing";
        QHelpEvent hover(QEvent::ToolTip, at.center(), table->viewport()->mapToGlobal(at.center()));
        QApplication::sendEvent(table->viewport(), &hover);
        EXPECT_EQ(QToolTip::text(), path);
        QToolTip::hideText();
      };
      look("opened");
      if (c.capped) EXPECT_LE(d.width(), std::max(640, screen().width() * 2 / 3));
      table->setCurrentCell(0, 0);
      QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
      QApplication::sendEvent(table, &space);
      settle();
      look("ticked");
    });
    EXPECT_EQ(shown, c.window);
  }
}

// The dialogs that a narrower screen makes smaller keep their normal size
// where it fits: the period table its 820 x 480, the parameter lists the
// size their layout asks for.
TEST_F(SmallScreen, TheWideDialogsKeepTheirNormalSizeWhereItFits) {
  const struct {
    const char* command;
    const char* window;
    QSize size;  // empty: the layout's
  } cases[] = {
      {"parameters_time", "Temporal_Discretization", {820, 480}},
      {"estimation_parameter_list", "Pest_list", {}},
      {"models_ucode_parameter_list", "Ucode_list", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const std::string shown = with_modal(c.command, [&](QWidget& d) {
      settle();
      EXPECT_EQ(d.size(), c.size.isEmpty() ? d.sizeHint() : c.size);
      EXPECT_TRUE(screen().contains(d.frameGeometry()));
    });
    EXPECT_EQ(shown, c.window);
  }
}

// ------------------------------------------------------------ status row

// The stream editor's eleven values: each keeps room for the widest text
// it shows (segment and reach numbers of four digits, the others of eight
// characters or the exponent form with its sign), the title is shown
// whole beside them, and the window keeps within the screen. Where the
// window is too narrow for the title, it loses its last words.
TEST_F(SmallScreen, TheStreamEditorsStatusRowKeepsRoomForEveryValueAndItsTitle) {
  window->command("packages_str1")->trigger();
  ASSERT_EQ(aq::Editor.EditSetCount, 11);
  settle();
  EXPECT_LE(window->width(), screen().width());
  for (int i = 0; i < 11; ++i) {
    aq::StatusField* field = window->value_display(i);
    ASSERT_TRUE(field->isVisible()) << i;
    const char* widest = i < 2 ? "9999" : "-1.234E+05";
    EXPECT_GE(field->contentsRect().width(), field->fontMetrics().horizontalAdvance(widest)) << i;
  }
  aq::StatusField* title = window->status_edit(3);
  EXPECT_EQ(title->text(), "Streamflow-Routing Package");
  EXPECT_EQ(title->shown_text(), title->text());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen().contains(on_screen(*window->status_edit(i)))) << i;
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(screen().contains(on_screen(*window->value_display(i)))) << i;

  // A window made narrower cuts the title after a whole word.
  window->resize(560, window->height());
  settle();
  EXPECT_EQ(title->shown_text(), "Streamflow-Routing" + QString(QChar(0x2026)));
}

// ------------------------------------------------------------ prompts

// The recharge package's cell dialog through Value > Reset Matrix: each
// prompt is on one line, its unit whole.
TEST_F(SmallScreen, TheRechargeCellDialogShowsEachPromptWithItsUnitOnOneLine) {
  window->command("packages_rch1")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  std::vector<QString> prompts;
  const std::string shown = with_modal("value_matrix_reset", [&](QWidget& d) {
    settle();
    EXPECT_TRUE(screen().contains(d.frameGeometry()));
    for (QLabel* label : d.findChildren<QLabel*>()) {
      if (!label->isVisible() || !label->text().contains('[')) continue;
      prompts.push_back(label->text());
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
      EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << label->text().toStdString();
    }
  });
  EXPECT_FALSE(shown.empty());
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Recharge Flux [L/T]:"), prompts.end());
}

}  // namespace
