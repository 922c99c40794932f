/*
 * Drives the save-plot and print-plot dialogs without a user and checks what they leave in the
 * shared globals, on the widgets and on disk. Each fixture resets the globals its dialogs read
 * before a dialog is built, and a test then clicks buttons or calls handlers and reads the globals
 * back. The scripted UI stands in for message boxes and file choosers: answers are queued before
 * the click that needs them, and the log shows what was asked. The print tests go further and turn
 * the PDF into an image, so that the picture's place on the paper is measured and not just its
 * settings.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>

#include "aquon32/display/forms/plot_forms.h"
#include "aquon32/display/print_layout.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;

namespace {

class SavePlotTest : public aq_test::FormFixture {
 protected:
  // View and Plot are globals that outlive a dialog, so each test starts from the local view, DXF
  // and no path, whatever the test before it left there.
  void SetUp() override {
    FormFixture::SetUp();
    View = WorksheetView{};
    Plot.PlotFormat = "DXF";
    Plot.PlotFilePath.clear();
  }
  void TearDown() override {
    View = WorksheetView{};
    FormFixture::TearDown();
  }
  // Cuts the last four characters, so it holds only for a model path that ends in a dot and three
  // letters.
  std::string model_base() const { return CurrentModel.ModelPath.string().substr(0, CurrentModel.ModelPath.string().size() - 4); }
};

TEST_F(SavePlotTest, TheRealWorldViewOffersOnlyABitmapAndHpglProposesPgl) {
  // The mode has to be set before the dialog is built, because the expectations right after
  // construction already depend on it.
  View.mode = DisplayMode::RealWorld;
  {
    Save_Worksheet_Plot d;
    EXPECT_FALSE(d.save_format()->isEnabled());
    EXPECT_EQ(d.save_format()->currentIndex(), 2);
    EXPECT_EQ(Plot.PlotFormat, "BMP");
    EXPECT_EQ(d.Save_file()->text().toStdString(), model_base() + ".bmp");
  }
  View.mode = DisplayMode::Local;
  Save_Worksheet_Plot d;
  EXPECT_TRUE(d.save_format()->isEnabled());
  // The dialog before this one had set the format to BMP, yet the local view proposes .dxf again.
  EXPECT_EQ(d.Save_file()->text().toStdString(), model_base() + ".dxf");
  d.Save_file()->setText("typed.dxf");
  d.save_format()->setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent by
  // hand. The handler then replaces even a typed name with the proposed one.
  emit d.save_format()->activated(1);
  EXPECT_EQ(Plot.PlotFormat, "HPGL");
  EXPECT_EQ(d.Save_file()->text().toStdString(), model_base() + ".pgl");
}

// OK finds whether the file can be written without touching it (the export
// writes it whole later): a new name gets no empty file, and an existing
// file is replaced only when the user says so, No being the default.
TEST_F(SavePlotTest, OkTouchesNoFileAndAsksBeforeAnExistingOneIsReplaced) {
  {
    Save_Worksheet_Plot d;
    // The folder does not exist, so the file cannot be written: the dialog beeps and
    // DialogCancelled stays at -1, which shows that OK was not accepted. The same dialog then
    // takes a good name.
    d.Save_file()->setText(QString::fromStdString((dir / "no such folder" / "plot.dxf").string()));
    aq_test::click(d, "SavePlotButton_0");
    EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Beep).size(), 1u);
    EXPECT_EQ(Dialogs.DialogCancelled, -1);
    const std::filesystem::path fresh = dir / "fresh.dxf";
    d.Save_file()->setText(QString::fromStdString(fresh.string()));
    aq_test::click(d, "SavePlotButton_0");
    EXPECT_EQ(Dialogs.DialogCancelled, 0);
    EXPECT_EQ(Plot.PlotFilePath, fresh);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());
  }
  const std::filesystem::path file = dir / "plot.dxf";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // dialog looks at the file.
  std::ofstream(file) << "old contents";
  Save_Worksheet_Plot d;
  d.Save_file()->setText(QString::fromStdString(file.string()));
  aq_test::click(d, "SavePlotButton_0");  // no answer given: the default
  auto asked = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, file.string() + " already exists. Overwrite?");
  EXPECT_EQ(asked[0].title, "Save Plot As");
  EXPECT_EQ(asked[0].answer, platform::Answer::No);
  EXPECT_EQ(Dialogs.DialogCancelled, -1);
  // The refused dialog is still usable; the answer must be queued before the click, which asks at
  // once.
  ui.queue_answer(platform::Answer::Yes);
  aq_test::click(d, "SavePlotButton_0");
  EXPECT_EQ(Dialogs.DialogCancelled, 0);
  EXPECT_EQ(Plot.PlotFilePath, file);
  // The size is still that of the old text, so even a Yes leaves the replacing to the later
  // export.
  EXPECT_EQ(std::filesystem::file_size(file), std::string("old contents").size());
}

// The program's printer writes a PDF; a worksheet picture twice as wide as
// high.
class PrintPlotTest : public aq_test::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    PrintLayout = PrintSettings{};
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *printer_;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "page.pdf").string()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Margins of 10 mm leave 190 x 277 mm of the 210 x 297 mm A4 sheet, the numbers the tests
    // below count with.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    picture.fill(QColor(255, 0, 0));
  }
  void TearDown() override {
    PrintLayout = PrintSettings{};
    FormFixture::TearDown();
  }
  // Made once the application exists.
  std::unique_ptr<QPrinter> printer_;
  QImage picture{200, 100, QImage::Format_RGB32};
};

TEST_F(PrintPlotTest, TheFirstOpeningFitsTheWidthAndCentresOnTheSheet) {
  PrintPlot d(picture, *printer_);
  EXPECT_TRUE(d.Check1(0)->isChecked());
  EXPECT_TRUE(d.Check1(1)->isChecked());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(d.Text1(i)->isEnabled()) << i;
  // The printable width is filled: 190 wide, and 190 * 100 / 200 = 95 high, well within the 277
  // available.
  EXPECT_NEAR(PrintLayout.PrintImageWidth, 190, 0.01);
  EXPECT_NEAR(PrintLayout.PrintImageHeight, 95, 0.01);
  // A millimetre counts 56.7 twips, so the A4 sheet comes out a little short.
  EXPECT_NEAR(PrintLayout.PrintLeftMargin, 10, 0.1);
  EXPECT_NEAR(PrintLayout.PrintTopMargin, (297 - 95) / 2.0, 0.2);
  EXPECT_EQ(d.Text1(0)->text(), "190");
}

TEST_F(PrintPlotTest, TypedSizesFollowTheAspectAndCentringNeverGoesBelowZero) {
  PrintPlot d(picture, *printer_);
  d.Check1(0)->click();  // off: the size boxes open
  EXPECT_TRUE(d.Text1(0)->isEnabled());
  d.Text1(0)->setText("100");
  // setText emits no textEdited, so the handler for typing is called directly. Half of 100 goes
  // into the height box.
  d.typed(0);
  EXPECT_EQ(d.Text1(1)->text(), "50");
  // 1000 wide makes 500 high, larger than the sheet both ways. Plain centring would give (210 -
  // 1000) / 2 = -395 and (297 - 500) / 2 = -101.5, and both margins stop at 0.
  d.Text1(0)->setText("1000");
  d.typed(0);
  d.settle();
  EXPECT_EQ(PrintLayout.PrintLeftMargin, 0);
  EXPECT_EQ(PrintLayout.PrintTopMargin, 0);
}

TEST(PrintedImage, SizesAreRoundedToWholeMillimetres) {
  PrintSettings p;
  p.PrintImageWidth = 100.4f;
  p.PrintImageHeight = 50.6f;
  p.PrintLeftMargin = 30;
  p.PrintTopMargin = 40;
  // The sheet is given in twips but the printable area in millimetres. Half the difference, (210 -
  // 190) / 2 and (297 - 277) / 2, puts the printable corner 10 mm in from the sheet's, so margins
  // of 30 and 40 become 20 and 30.
  const PageGeometry a4{210 * kTwipsPerMillimetre, 297 * kTwipsPerMillimetre, 190, 277};
  const QRectF r = Printed_Image(p, a4);
  EXPECT_DOUBLE_EQ(r.width(), 100);
  EXPECT_DOUBLE_EQ(r.height(), 51);
  EXPECT_NEAR(r.left(), 20, 1e-9);  // from the printable area's corner
  EXPECT_NEAR(r.top(), 30, 1e-9);
}

TEST_F(PrintPlotTest, ThePrintedPageHoldsThePictureAtItsMargins) {
  PrintPlot d(picture, *printer_);
  // Fitting and centring are switched off first, since they set the same sizes and margins that
  // are written next.
  d.Check1(0)->click();
  d.Check1(1)->click();
  // Written past the text boxes while the dialog is open, so Print has to take the layout from the
  // global at the moment of the click.
  PrintLayout.PrintImageWidth = 100;
  PrintLayout.PrintImageHeight = 50;
  PrintLayout.PrintLeftMargin = 30;
  PrintLayout.PrintTopMargin = 40;
  d.Command1(0)->click();
  ASSERT_TRUE(std::filesystem::exists(dir / "page.pdf"));
  // One pixel a millimetre.
  QProcess p;
  // With -singlefile the tool adds only .png to the given name, without a page number.
  p.start("pdftoppm", {"-r", "25.4", "-png", "-singlefile", QString::fromStdString((dir / "page.pdf").string()),
                       QString::fromStdString((dir / "page").string())});
  // Also false when pdftoppm cannot be started, so the test needs that program installed.
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage page(QString::fromStdString((dir / "page.png").string()));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 210, 1);
  // White paper has a high red value too; only the low green tells the picture from it.
  auto red = [&](int x, int y) { return QColor(page.pixel(x, y)).red() > 200 && QColor(page.pixel(x, y)).green() < 60; };
  // The picture covers x 30..130 and y 40..90. The probes lie 2 pixels inside two opposite corners
  // and 3 outside each edge, which leaves room for blurred edges and rounding.
  EXPECT_TRUE(red(80, 65)) << "the picture's centre";
  EXPECT_TRUE(red(32, 42));
  EXPECT_TRUE(red(128, 88));
  EXPECT_FALSE(red(27, 65)) << "left of the picture";
  EXPECT_FALSE(red(80, 37)) << "above the picture";
  EXPECT_FALSE(red(133, 65)) << "right of the picture";
  EXPECT_FALSE(red(80, 93)) << "below the picture";
}

// A machine without a printer prints to a PDF file: Print asks for the
// file (a cancel prints nothing and says nothing), and the file holds one
// page with the picture where the preview puts it.
TEST_F(PrintPlotTest, WithoutAPrinterThePageGoesToTheNamedPdfFileAsThePreviewShowsIt) {
  // Takes back the file name set by the fixture, so that Print has to ask for one.
  printer_->setOutputFileName(QString());
  PrintPlotSetup setup;
  setup.pictures.push_back(picture);
  setup.pdf_file = dir / "model.pdf";
  PrintPlot d(std::move(setup), *printer_);
  // The printer setup proposes the model's PDF file and, cancelled, leaves
  // the file unnamed.
  d.Command1(2)->click();
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Print).size(), 1u);
  EXPECT_TRUE(printer_->outputFileName().isEmpty());
  // No file is queued, so the chooser counts as cancelled.
  d.Command1(0)->click();
  ASSERT_EQ(ui.logged(platform::UiRecord::Kind::SaveFile).size(), 1u);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::SaveFile)[0].title, "Print to PDF File");
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "model.pdf"));

  const std::filesystem::path pdf = dir / "chosen.pdf";
  ui.queue_file(platform::FileChoice{pdf, 1});
  d.Command1(0)->click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_TRUE(ui.logged(platform::UiRecord::Kind::Message).empty());
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(pdf.string())});
  ASSERT_TRUE(info.waitForFinished(60000));
  // The line breaks on both sides keep a count such as 12 from matching.
  EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("\\nPages: +1\\n")));
  // The preview's layout in millimetres from the sheet's corner; the page
  // at one pixel a millimetre.
  const QRectF place(PrintLayout.PrintLeftMargin, PrintLayout.PrintTopMargin, PrintLayout.PrintImageWidth,
                     PrintLayout.PrintImageHeight);
  QProcess p;
  p.start("pdftoppm", {"-r", "25.4", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                       QString::fromStdString((dir / "chosen").string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  // A failed conversion leaves no image file, and a QImage of a missing file is null, so the next
  // check catches it.
  const QImage page(QString::fromStdString((dir / "chosen.png").string()));
  ASSERT_FALSE(page.isNull());
  auto red = [&](double x, double y) {
    const QColor c(page.pixel(int(x), int(y)));
    return c.red() > 200 && c.green() < 60;
  };
  // For a layout of 190 x 95 at (10, 101) the centre probe is pixel (105, 148), and the outer ones
  // fall on rows 98 and 199.
  EXPECT_TRUE(red(place.center().x(), place.center().y()));
  EXPECT_TRUE(red(place.left() + 2, place.top() + 2));
  EXPECT_TRUE(red(place.right() - 2, place.bottom() - 2));
  EXPECT_FALSE(red(place.center().x(), place.top() - 3)) << "above the picture";
  EXPECT_FALSE(red(place.center().x(), place.bottom() + 3)) << "below the picture";
}

}  // namespace
