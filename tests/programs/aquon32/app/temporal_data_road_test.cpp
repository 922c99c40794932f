// Leave Editor's period table (Temporal Data) answered with keys through the
// main window, on the example model made transient with two stress periods.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_dialogs/forms/temporal_forms.h"
#include "aquon32/flow_dialogs/temporal_data.h"
#include "demo_window.h"

namespace {

std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TemporalDataRoad : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    // A second stress period whose wells have data of their own, in use.
    aq::Times.PERIOD_ACTIVE[2] = -1;
    aq::Times.PERLEN[2] = aq::Times.NSTP[2] = aq::Times.TSMULT[2] = 1;
    aq::Model.Record.NPER = 2;
    const aq::FileContext ctx = aq::File_Context(aq::CurrentModel.base(), aq::Model.Record);
    std::vector<float> wells(std::size_t(aq::Model.Record.NCOL) * aq::Model.Record.NROW, 0.0f);
    wells[3] = -100;
    ASSERT_TRUE(aq::Write_Layer_Data(ctx, 11, 2, 2, wells, aq::Report::Quiet).ok);
    wells_file = aq::Data_Type_File_Path(aq::CurrentModel.base(), 11);
    ui.queue_choice(0);  // Edit the active package
    window->command("packages_wel1")->trigger();
    ASSERT_EQ(aq::Editor.EditorMode, 1);
    ASSERT_EQ(aq::Editor.EditShortName, "Wells");
  }

  // File > Leave Editor with `act` run on the period table once it shows.
  void leave_editor(const std::function<void(aq::forms::Transient_data&)>& act) {
    bool shown = false;
    int waited = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* table = qobject_cast<aq::forms::Transient_data*>(QApplication::activeModalWidget());
      if (!table) return;
      if (!shown) {
        shown = true;
        act(*table);
      } else if (++waited == 100) {
        ADD_FAILURE() << "Temporal Data stayed open";
        table->done(QDialog::Rejected);
      }
    });
    look.start(5);
    window->command("File_Leave_Editor")->trigger();
    look.stop();
    ASSERT_TRUE(shown) << "Temporal Data was not shown";
  }
  static void click_use_mark(aq::forms::Transient_data& d, int row) {
    QTableWidget* t = d.table();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(row, 2)).center());
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }

  std::filesystem::path wells_file;
};

// Esc is Cancel: back to the editor without the question whether to save,
// the mark switched in the table not written, and the table shows the
// marks of the file when it opens again.
TEST_F(TemporalDataRoad, EscGoesBackToTheEditorWithTheMarksAsTheyWere) {
  const std::string before = bytes_of(wells_file);
  QString mark_switched;
  leave_editor([&](aq::forms::Transient_data& d) {
    click_use_mark(d, 1);
    mark_switched = d.table()->item(1, 2)->text();
    QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
  });
  EXPECT_EQ(mark_switched, aq::forms::Period_Use_Symbol(-2));
  EXPECT_EQ(aq::TemporalData.TemporalDataChoice, 3);
  EXPECT_EQ(aq::Editor.EditorMode, 1) << "back in the editor";
  EXPECT_TRUE(messages().empty()) << messages().front();
  EXPECT_EQ(bytes_of(wells_file), before);

  QString mark_again;
  leave_editor([&](aq::forms::Transient_data& d) {
    mark_again = d.table()->item(1, 2)->text();
    d.findChild<QPushButton*>("Cancel")->click();
  });
  EXPECT_EQ(mark_again, aq::forms::Period_Use_Symbol(-1));
  EXPECT_EQ(aq::Editor.EditorMode, 1);
  EXPECT_TRUE(messages().empty()) << messages().front();
}

}  // namespace
