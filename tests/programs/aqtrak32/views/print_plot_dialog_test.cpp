// The pathline program's Print Plot dialog: which picture it offers, how the
// size follows the chosen picture, what Print and Close keep, and the page
// a PDF printer receives.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/views/forms/print_plot_dialog.h"
#include "aquon32/core/number_forms.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aqtrak32/views/views_app.h"

namespace aqtrak::test {
namespace {

// Runs the Print Plot dialog against a real QPrinter that writes PDF files, with a scripted user
// interface answering the setup and file questions. The fixture prepares a small model file, an A4
// printer and an output name; open() then hands the dialog the captures, Track, Plot and the
// printer. Tests act through the picture list, check boxes, text boxes and Command1 buttons, and
// read the outcome from Track's image settings, the Plot flags and the model file. The captures
// are solid red so that printed_width can measure the picture on a rendered page.
QImage filled(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 0));
  return image;
}

// An A4 portrait sheet with 10 mm margins on a PDF printer; the captures by
// choice: plan 2:1, with the right section, with the lower one, all.
class PrintPlotTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    views_app();
    Track.ModelSettingsPath = model_path();
    Track.OpenModelPath = model_path();
    // stored() reads this same file. It starts with the grid dimension alone, so a SavePlotAs or
    // ImageSettings entry found later was written during the test.
    write_text(model_path(), "[DIMENSION]\r\nNCOL=1\r\n");
    Plot = PlotExport{};
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    // Leaves 210 - 20 = 190 mm by 297 - 20 = 277 mm to print on, the limits behind the expected
    // sizes below.
    printer_->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // With a name set, Print writes straight to that file; the last test clears the name to reach
    // the file question.
    print_to("page.pdf");
    platform::set_ui(&ui_);
  }
  void TearDown() override {
    // ui_ dies with the fixture, so the platform must let go of its address first.
    platform::set_ui(nullptr);
    Plot = PlotExport{};
  }

  void print_to(const std::string& name) {
    printer_->setOutputFileName(QString::fromStdString((dir() / name).string()));
  }
  // The position is the row in the picture list. Height over width differs for each (0.5, 0.385,
  // 0.8, 0.615), so a fitted height tells which capture was used.
  std::vector<QImage> captures() const { return {filled(200, 100), filled(260, 100), filled(200, 160), filled(260, 160)}; }
  std::unique_ptr<forms::PrintPlot> open(bool sections_visible = true) {
    std::vector<QImage> pictures = captures();
    // The dialog then gets the plan capture alone, although its list still has four rows.
    if (!sections_visible) pictures.resize(1);
    return std::make_unique<forms::PrintPlot>(pictures, sections_visible, Track, Plot, *printer_);
  }
  std::string stored(const std::string& section, const std::string& k) {
    // The default text keeps an absent key apart from one stored with an empty value.
    return platform::Profile_Get_String(section, k, "<missing>", 100, model_path());
  }

  std::unique_ptr<QPrinter> printer_;
  platform::ScriptedUi ui_;
};

TEST_F(PrintPlotTest, TheListStartsAtThePictureSavePlotAsIncludesAndHiddenSectionsLeaveOnlyThePlanView) {
  struct Case {
    bool sections;
    std::int16_t lower, right;
    const char* shown;
    double aspect;  // of the capture the first fitting used
  };
  // The last row sets both flags but hides the sections: the flags give way and the plan view is
  // shown.
  const Case cases[] = {{true, 0, 0, "Only Plan View", 0.5},
                        {true, 0, 1, "Plan View & Right Cross-Section", 100.0 / 260},
                        {true, 1, 0, "Plan View & Lower Cross-Section", 0.8},
                        {true, 1, 1, "All", 160.0 / 260},
                        {false, 1, 1, "Only Plan View", 0.5}};
  for (const Case& c : cases) {
    // Fresh settings make each pass a first opening; otherwise the size fitted for the previous
    // case would carry over.
    Track.Settings.IMAGE = ImageSettings{};
    Plot.IncludeLowerXsection = c.lower;
    Plot.IncludeRightXsection = c.right;
    auto d = open(c.sections);
    ASSERT_NE(d->PicOption(), nullptr);
    EXPECT_EQ(d->PicOption()->count(), 4);
    EXPECT_EQ(d->PicOption()->currentItem()->text().toStdString(), c.shown) << c.lower << c.right;
    EXPECT_EQ(d->PicOption()->isEnabled(), c.sections);
    // A first opening fills the printable width (190 mm) and centres.
    const ImageSettings& im = Track.Settings.IMAGE;
    EXPECT_NEAR(im.PrintImageWidth, 190, 0.01) << c.shown;
    // For the plan view 190 x 0.5 gives 95 mm, which leaves a top margin of (297 - 95) / 2 = 101
    // mm.
    EXPECT_NEAR(im.PrintImageHeight, 190 * c.aspect, 0.01) << c.shown;
    EXPECT_NEAR(im.PrintTopMargin, (297 - 190 * c.aspect) / 2, 0.2) << c.shown;
    EXPECT_EQ(d->Command1(3), nullptr) << "no Help button";
    EXPECT_TRUE(d->Command1(0)->isDefault());
  }
}

TEST_F(PrintPlotTest, AnotherPictureRefitsTheFullPageOrKeepsTheTypedWidth) {
  auto d = open();
  const ImageSettings& im = Track.Settings.IMAGE;
  d->PicOption()->setCurrentRow(2);  // 200 x 160
  EXPECT_EQ(d->PictureChoice(), 2);
  EXPECT_NEAR(im.PrintImageWidth, 190, 0.01);
  // 190 x 160 / 200 = 152 mm, well below the 277 mm available, so the width is what limits the
  // fit.
  EXPECT_NEAR(im.PrintImageHeight, 152, 0.01);
  EXPECT_EQ(d->Text1(1)->text(), "152");
  d->Check1(0)->click();  // full page off: the width stays as typed
  d->Text1(0)->setText("100");
  // QLineEdit::setText emits no textEdited signal, so the entry is reported to the dialog
  // explicitly.
  d->typed(0);
  d->PicOption()->setCurrentRow(1);  // 260 x 100
  EXPECT_NEAR(im.PrintImageWidth, 100, 0.01);
  // The typed width of 100 mm stays and the height follows the new capture: 100 x 100 / 260 =
  // 38.46 mm.
  EXPECT_NEAR(im.PrintImageHeight, 100 * 100.0 / 260, 0.01);
  EXPECT_EQ(d->Text1(1)->text().toStdString(), aq::number_text(im.PrintImageHeight));
  // Centred on the 210 mm sheet.
  EXPECT_NEAR(im.PrintLeftMargin, 55, 0.2);
}

TEST_F(PrintPlotTest, CloseHandsThePictureToSavePlotAsAndPrintLeavesItsFlags) {
  struct Case {
    int choice;
    std::int16_t lower, right;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}};
  for (const Case& c : cases) {
    // Both flags start at 1, so a 0 found afterwards can only come from closing the dialog.
    Plot.IncludeLowerXsection = Plot.IncludeRightXsection = 1;
    auto d = open();
    d->PicOption()->setCurrentRow(c.choice);
    d->Command1(1)->click();
    EXPECT_EQ(Plot.IncludeLowerXsection, c.lower) << c.choice;
    EXPECT_EQ(Plot.IncludeRightXsection, c.right) << c.choice;
    EXPECT_EQ(stored("SavePlotAs", "IncludeLowerXsection"), std::to_string(c.lower)) << c.choice;
    EXPECT_EQ(stored("SavePlotAs", "IncludeRightXsection"), std::to_string(c.right)) << c.choice;
  }
  EXPECT_EQ(stored("ImageSettings", "Width"), "190");
  EXPECT_EQ(stored("ImageSettings", "Use_full_page"), "1");

  // The flags say right section only, while the picture chosen below has the lower one only. Had
  // Print handed its choice over as Close does, both values would be reversed.
  Plot.IncludeLowerXsection = 0;
  Plot.IncludeRightXsection = 1;
  Track.Settings.IncludeLowerXsection = 0;
  Track.Settings.IncludeRightXsection = 1;
  auto d = open();
  d->PicOption()->setCurrentRow(2);
  d->Check1(0)->click();  // full page off, kept as 0
  d->Text1(0)->setText("120");
  d->typed(0);
  d->Command1(0)->click();
  EXPECT_TRUE(std::filesystem::exists(dir() / "page.pdf"));
  EXPECT_EQ(Plot.IncludeLowerXsection, 0);
  EXPECT_EQ(Plot.IncludeRightXsection, 1);
  // The last pass of the loop stored 1 here, so the 0 shows that Print writes the entry too, but
  // from the flags and not from the chosen picture.
  EXPECT_EQ(stored("SavePlotAs", "IncludeLowerXsection"), "0");
  EXPECT_EQ(stored("ImageSettings", "Width"), "120");
  // Row 2 is 200 x 160, so a width of 120 mm gives 120 x 0.8 = 96 mm.
  EXPECT_EQ(stored("ImageSettings", "Height"), "96");
  EXPECT_EQ(stored("ImageSettings", "Use_full_page"), "0");
  EXPECT_EQ(stored("ImageSettings", "Center_on_page"), "1");
}

TEST_F(PrintPlotTest, PrinterSetupFitsThePictureToTheNewPageAgain) {
  auto d = open();
  d->PicOption()->setCurrentRow(0);  // 2:1, 190 x 95 on the portrait page
  const ImageSettings& im = Track.Settings.IMAGE;
  // The sheet turned in the setup dialog, then its Cancel: the page is laid
  // out again either way.
  for (const bool accepted : {true, false}) {
    // Puts the portrait width back before the second pass, so that 277 must come from a new layout
    // and is not left from the first.
    Track.Settings.IMAGE.PrintImageWidth = 190;
    printer_->setPageOrientation(QPageLayout::Landscape);
    // Nothing is queued for the second pass, which makes the scripted setup dialog end as
    // cancelled.
    if (accepted) ui_.queue_print(platform::PrintChoice{"PDF", 1, true});
    d->Command1(2)->click();
    // The log is not emptied between the passes, hence one record and then two.
    EXPECT_EQ(ui_.logged(platform::UiRecord::Kind::Print).size(), accepted ? 1u : 2u);
    // 277 x 190 mm printable: the 2:1 picture fills the width.
    EXPECT_NEAR(im.PrintImageWidth, 277, 0.01) << accepted;
    EXPECT_NEAR(im.PrintImageHeight, 138.5, 0.01) << accepted;
    EXPECT_NEAR(im.PrintTopMargin, (210 - 138.5) / 2, 0.2) << accepted;
    EXPECT_EQ(d->Text1(0)->text(), "277");
    EXPECT_GT(d->Paper()->width(), d->Paper()->height()) << "the preview sheet lies landscape";
  }
}

// The red span of the printed page's middle row, in tenths of a millimetre.
int printed_width(const std::filesystem::path& pdf, const std::filesystem::path& png_base) {
  QProcess p;
  // At 254 dots per inch a millimetre is 10 pixels, so pixel counts are tenths of a millimetre.
  // With -singlefile the image is named after the base plus .png, without a page number.
  p.start("pdftoppm", {"-r", "254", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                       QString::fromStdString(png_base.string())});
  // A missing or failing pdftoppm gives -1 and a page without red gives 0, so callers need a
  // result above 0 before they compare widths.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
  const QImage page(QString::fromStdString(png_base.string() + ".png"));
  if (page.isNull()) return -1;
  // A 100 mm wide picture is at least 38 mm high for each of the captures, so it reaches from 40
  // mm to beyond 78 mm.
  const int y = 600;  // 60 mm down: inside the picture at 40 mm
  int first = -1, last = -1;
  for (int x = 0; x < page.width(); ++x) {
    const QColor c(page.pixel(x, y));
    // White paper has full red as well; the low green is what marks the picture.
    if (c.red() > 200 && c.green() < 60) {
      if (first < 0) first = x;
      last = x;
    }
  }
  // Both end pixels count: red from 300 to 1299 is 1000 tenths.
  return first < 0 ? 0 : last - first + 1;
}

TEST_F(PrintPlotTest, TheWidthIsPrintedRoundedToWholeMillimetresHalvesToEven) {
  struct Case {
    const char* typed;
    int millimetres;
  };
  // 100.5 would give 101 if halves went up, and 100.6 would give 100 if the fraction were cut off.
  const Case cases[] = {{"100.5", 100}, {"101.5", 102}, {"100.6", 101}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "width" + std::to_string(n++);
    print_to(name + ".pdf");
    // Restores the defaults, with both check boxes on, so that a single click below turns each off
    // and the typed width and margins hold.
    Track.Settings.IMAGE = ImageSettings{};
    auto d = open();
    d->Check1(0)->click();
    d->Check1(1)->click();
    d->Text1(0)->setText(c.typed);
    d->typed(0);
    d->Text1(2)->setText("30");
    d->typed(2);
    d->Text1(3)->setText("40");
    d->typed(3);
    d->Command1(0)->click();
    const int tenths = printed_width(dir() / (name + ".pdf"), dir() / name);
    ASSERT_GT(tenths, 0) << c.typed;
    // The tolerance of 0.3 mm is smaller than the 0.4 mm between 100.6 and 101, so an unrounded
    // width fails as well.
    EXPECT_NEAR(tenths, c.millimetres * 10, 3) << c.typed;
  }
}

// Without a printer Print asks for the PDF file and writes one page into
// it, the picture at the width the dialog shows.
TEST_F(PrintPlotTest, WithoutAPrinterPrintWritesOnePageToTheNamedPdfFile) {
  printer_->setOutputFileName(QString());
  Track.Settings.IMAGE = ImageSettings{};
  auto d = open(false);
  d->Check1(0)->click();
  d->Check1(1)->click();
  d->Text1(0)->setText("100");
  d->typed(0);
  d->Text1(2)->setText("30");
  d->typed(2);
  d->Text1(3)->setText("40");
  d->typed(3);
  const std::filesystem::path pdf = dir() / "plan.pdf";
  // The answer must be queued before the click, because Print asks for the file while handling it.
  ui_.queue_file(platform::FileChoice{pdf, 1});
  d->Command1(0)->click();
  ASSERT_EQ(ui_.logged(platform::UiRecord::Kind::SaveFile).size(), 1u);
  EXPECT_EQ(ui_.logged(platform::UiRecord::Kind::SaveFile)[0].title, "Print to PDF File");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(pdf.string())});
  ASSERT_TRUE(info.waitForFinished(60000));
  // The line breaks on both sides keep a count such as 10 from matching.
  EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("\\nPages: +1\\n")));
  EXPECT_NEAR(printed_width(pdf, dir() / "plan"), 1000, 3);
}

}  // namespace
}  // namespace aqtrak::test
