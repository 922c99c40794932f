#include "platform_widgets/qt_ui.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include "programs/platform/qt_app.h"
#include "programs/platform/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

QApplication& app() { return qt_app<QApplication>(); }

// Runs action on the modal window as soon as it is shown.
template <typename Fn>
void when_modal(Fn action) {
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) action(modal);
    else when_modal(action);
  });
}

TEST(QtMessageBox, ShowsTheTextIconButtonsAndDefault) {
  app();
  const Message m{"Line one\r\nZone \xC4nderung", "Zones", Icon::Exclamation, Buttons::YesNoCancel, 2};
  auto box = make_message_box(m, nullptr);
  EXPECT_EQ(box->text(), QString::fromUtf8("Line one\nZone Änderung"));
  EXPECT_EQ(box->windowTitle(), "Zones");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
}

TEST(QtMessageBox, EveryAnswerMapsToItsButtonAndBack) {
  for (Answer a : {Answer::Ok, Answer::Cancel, Answer::Abort, Answer::Retry, Answer::Ignore,
                   Answer::Yes, Answer::No})
    EXPECT_EQ(answer_of(button_of(a)), a);
  EXPECT_EQ(answer_of(QMessageBox::NoButton), Answer::Cancel);
}

TEST(QtMessageBox, ReturnsTheButtonClicked) {
  app();
  QtUi ui;
  when_modal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(ui.message_box({"Continue anyway?", "Check", Icon::Question, Buttons::YesNo, 1}),
            Answer::No);
}

TEST(QtFileDialog, FiltersBecomeQtNameFiltersWithEveryFileForStarDotStar) {
  EXPECT_EQ(qt_name_filters("AQ models (*.aq5)|*.aq5|Data|*.dat;*.TXT|All files (*.*)|*.*"),
            (QStringList{"AQ models (*.aq5) (*.aq5)", "Data (*.dat *.TXT)", "All files (*.*) (*)"}));
}

TEST(QtFileDialog, IsSetUpFromTheRequest) {
  app();
  TempFolder dir;
  FileDialogRequest r;
  r.title = "Open Model";
  r.filter = "AQ models (*.aq5)|*.aq5|All files (*.*)|*.*";
  r.filterIndex = 2;
  r.defaultExt = "aq5";
  r.folder = dir.path();
  r.fileMustExist = true;
  QFileDialog open;
  configure_file_dialog(open, r, false);
  EXPECT_EQ(open.windowTitle(), "Open Model");
  EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open.defaultSuffix(), "aq5");
  EXPECT_EQ(chosen_filter_index(open), 2);
  EXPECT_EQ(open.directory().absolutePath().toStdString(), dir.path().string());
  EXPECT_FALSE(open.filter() & QDir::CaseSensitive);

  r.fileMustExist = false;
  r.filterIndex = 9;
  QFileDialog save;
  configure_file_dialog(save, r, true);
  EXPECT_EQ(save.fileMode(), QFileDialog::AnyFile);
  EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(chosen_filter_index(save), 1);
  // Qt's dialog never asks about an existing file itself: the question
  // comes after the caller's check of the name, or from the caller.
  EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
}

TEST(QtFileDialog, TheSizeTypeAndDateColumnsAreSeenWhole) {
  app();
  // Qt's dialog keeps its column widths in the user's settings: the test
  // starts from none.
  TempFolder settings;
  const QString user_settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings.path().string()));
  TempFolder dir;
  write_bytes(dir / "MODEL.AQ5", std::string(123456, 'x'));
  FileDialogRequest r;
  r.filter = "All files (*.*)|*.*";
  r.folder = dir.path();
  QFileDialog dialog;
  configure_file_dialog(dialog, r, false);
  dialog.show();
  auto* details = dialog.findChild<QTreeView*>("treeView");
  ASSERT_NE(details, nullptr);
  QElapsedTimer listing;
  listing.start();
  while (details->model()->rowCount(details->rootIndex()) == 0 && listing.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  QApplication::processEvents();
  ASSERT_EQ(details->model()->rowCount(details->rootIndex()), 1);
  const QHeaderView& header = *details->header();
  const QAbstractItemView& view = *details;  // the tree keeps its own hint protected
  for (int c = 1; c < header.count(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_GE(header.sectionSize(c), std::max(view.sizeHintForColumn(c), header.sectionSizeHint(c)));
  }
  dialog.close();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, user_settings);
}

TEST(QtFileDialog, ReturnsTheChosenPathInItsOwnCase) {
  app();
  TempFolder dir;
  write_bytes(dir / "MyModel.AQ5", "");
  FileDialogRequest r;
  r.filter = "AQ models (*.aq5)|*.aq5|All files (*.*)|*.*";
  r.folder = dir.path();
  r.fileMustExist = true;
  when_modal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->selectNameFilter(dialog->nameFilters().at(1));
    dialog->selectFile(QString::fromStdString((dir / "MyModel.AQ5").string()));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QtUi ui;
  const auto chosen = ui.open_file_dialog(r);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, dir / "MyModel.AQ5");
  EXPECT_EQ(chosen->filterIndex, 2);
}

// A save dialog checks the name chosen before anything is asked: a name
// the caller refuses is never the subject of the question about an
// existing file, and the dialog stays for another name, which is asked
// about and returned.
TEST(QtFileDialog, ASaveDialogChecksTheNameBeforeItAsksAboutAnExistingFile) {
  app();
  TempFolder dir;
  write_bytes(dir / "model.aq5", "m");
  write_bytes(dir / "plot.bmp", "p");
  std::vector<std::string> seen;  // the names checked and the questions asked, in their order
  FileDialogRequest r;
  r.filter = "All files (*.*)|*.*";
  r.folder = dir.path();
  r.refuse = [&](const fs::path& p) {
    seen.push_back("check " + p.filename().string());
    return p.filename() == "model.aq5";
  };
  std::vector<std::string> names = {"model.aq5", "plot.bmp"};
  std::function<void(QWidget*)> answer = [&](QWidget* w) {
    if (!w->isVisible()) return when_modal(answer);  // closed, not yet shown again
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      seen.push_back("ask " + box->text().toStdString());
      box->button(QMessageBox::Yes)->click();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(names.empty());
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(names.front()));
    names.erase(names.begin());
    // The next window once this one is closed: the dialog again, or the
    // question.
    QObject::connect(dialog, &QDialog::finished, dialog, [&] { when_modal(answer); }, Qt::SingleShotConnection);
    QMetaObject::invokeMethod(dialog, "accept");
  };
  when_modal(answer);
  QtUi ui;
  const auto chosen = ui.save_file_dialog(r);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, dir / "plot.bmp");
  EXPECT_EQ(seen, (std::vector<std::string>{"check model.aq5", "check plot.bmp",
                                            "ask plot.bmp already exists.\nDo you want to replace it?"}));
}

// Where the system has no printer, the program's printer is a PDF file from
// the start: a Print command before any print dialog has its pages written
// into a file rather than to a printer that is not there. (ctest runs each
// test in a process of its own, so no other test has chosen it first.)
TEST(QtPrintDialog, WithoutPrintersTheProgramPrinterIsAPdfFileBeforeAnyDialog) {
  app();
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this system has printers";
  EXPECT_EQ(program_printer().outputFormat(), QPrinter::PdfFormat);
  // A page printed with only the file's name given is a PDF file.
  TempFolder dir;
  const fs::path pdf = dir / "page.pdf";
  program_printer().setOutputFileName(QString::fromStdString(pdf.string()));
  {
    QPainter page;
    ASSERT_TRUE(page.begin(&program_printer()));
    page.drawLine(0, 0, 100, 100);
  }
  std::ifstream file(pdf, std::ios::binary);
  std::string head(5, '\0');
  file.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST(QtPrintDialog, ThePrinterSetupOffersAPdfFileBesideThePrinters) {
  app();
  TempFolder dir;
  QPrintDialog configured(&program_printer());
  configure_print_dialog(configured, PrintRequest{1, false, true});
  EXPECT_TRUE(configured.testOption(QAbstractPrintDialog::PrintToFile));
  EXPECT_FALSE(configured.testOption(QAbstractPrintDialog::PrintPageRange));
  EXPECT_FALSE(configured.testOption(QAbstractPrintDialog::PrintSelection));

  const fs::path pdf = dir / "page.pdf";
  QStringList entries;
  when_modal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    auto* printers = dialog->findChild<QComboBox*>("printers");
    auto* file = dialog->findChild<QLineEdit*>("filename");
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < printers->count(); ++i) entries << printers->itemText(i);
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(QString::fromStdString(pdf.string()));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QtUi ui;
  EXPECT_TRUE(ui.print_dialog(PrintRequest{1, false, true}));
  EXPECT_TRUE(entries.contains("Print to File (PDF)")) << entries.join(", ").toStdString();
  EXPECT_EQ(program_printer().outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(program_printer().outputFileName().toStdString(), pdf.string());
}

}  // namespace
