#include "platform_widgets/qt_ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTreeView>

#include "platform/cp1252.h"

namespace platform {
namespace {

QString text(const std::string& bytes) {
  QString t = from_cp1252(bytes);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

QString native(const std::filesystem::path& p) {
  return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

std::filesystem::path path_of(const QString& p) {
  return std::filesystem::path(QFile::encodeName(p).toStdString());
}

QMessageBox::Icon icon_of(Icon icon) {
  switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QMessageBox::StandardButton button_of(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

Answer answer_of(QMessageBox::StandardButton button) {
  for (Answer a : {Answer::Ok, Answer::Cancel, Answer::Abort, Answer::Retry, Answer::Ignore,
                   Answer::Yes, Answer::No})
    if (button_of(a) == button) return a;
  return Answer::Cancel;  // the box was closed another way
}

std::unique_ptr<QMessageBox> make_message_box(const Message& message, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(icon_of(message.icon));
  box->setWindowTitle(text(message.title));
  box->setText(text(message.text));
  box->setTextFormat(Qt::PlainText);
  QMessageBox::StandardButtons buttons;
  for (Answer a : answers_of(message.buttons)) buttons |= button_of(a);
  box->setStandardButtons(buttons);
  box->setDefaultButton(button_of(default_answer(message)));
  return box;
}

QStringList qt_name_filters(const std::string& filter) {
  QStringList out;
  for (const FileFilter& f : parse_file_filter(filter)) {
    QStringList patterns;
    // "*.*" takes every file, as where these filters come from; Qt's "*.*"
    // would skip names without a point.
    for (const std::string& p : f.patterns) patterns << (p == "*.*" ? QStringLiteral("*") : text(p));
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    out << text(f.description) + " (" + patterns.join(u' ') + ")";
  }
  return out;
}

void configure_file_dialog(QFileDialog& dialog, const FileDialogRequest& request, bool saving) {
  // Qt's own dialog, so that the filters match names without regard to case
  // on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setOption(QFileDialog::HideNameFilterDetails);  // the descriptions show the patterns
  dialog.setWindowTitle(text(request.title));
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The question about an existing file comes after the caller's check of
  // the name (file_dialog), never before it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix(text(request.defaultExt));
  const QStringList filters = qt_name_filters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                          ? request.filterIndex - 1
                          : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.folder.empty()) dialog.setDirectory(native(request.folder));
  if (!request.fileName.empty()) dialog.selectFile(text(request.fileName));
  // Qt gives the size, type and date columns the widths of sample texts
  // with no room for the cell margins, so the desktop font cuts them: they
  // follow their texts, and the name takes the rest.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
}

int chosen_filter_index(const QFileDialog& dialog) {
  // With the details hidden Qt names the chosen filter without its patterns.
  const QString chosen = dialog.selectedNameFilter();
  const QStringList filters = dialog.nameFilters();
  for (int i = 0; i < filters.size(); ++i)
    if (filters[i] == chosen || filters[i].left(filters[i].lastIndexOf(" (")) == chosen) return i + 1;
  return 1;
}

QWidget* QtUi::parent() const { return parent_ ? parent_.data() : QApplication::activeWindow(); }

Answer QtUi::message_box(const Message& message) {
  auto box = make_message_box(message, parent());
  box->exec();
  return answer_of(box->standardButton(box->clickedButton()));
}

std::optional<int> QtUi::choice_box(const ChoiceRequest& request) {
  // A dialog of its own rather than a message box: a message box without an
  // escape button cannot be closed by its window's button.
  QDialog box(parent(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  box.setWindowTitle(text(request.title));
  auto* layout = new QVBoxLayout(&box);
  auto* label = new QLabel(text(request.text), &box);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  std::optional<int> chosen;
  for (std::size_t i = 0; i < request.buttons.size(); ++i) {
    auto* button = new QPushButton(text(request.buttons[i]), &box);
    button->setObjectName(QStringLiteral("Choice_%1").arg(i));
    if (static_cast<int>(i) == request.defaultButton) button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &box, [&box, &chosen, i] {
      chosen = static_cast<int>(i);
      box.accept();
    });
    row->addWidget(button);
  }
  box.exec();
  return chosen;  // empty: closed by the window's button
}

void QtUi::beep(BeepKind) { QApplication::beep(); }

std::optional<FileChoice> QtUi::file_dialog(const FileDialogRequest& request, bool saving) {
  QFileDialog dialog(parent());
  configure_file_dialog(dialog, request, saving);
  while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    // The path as chosen, in its own letter case.
    const auto chosen =
        with_default_extension(path_of(dialog.selectedFiles().front()), request.defaultExt);
    const FileCheck check = check_file_choice(request, chosen, saving);
    if (check == FileCheck::Refused) continue;  // the caller said why
    if (check == FileCheck::AskOverwrite &&
        QMessageBox::warning(&dialog, dialog.windowTitle(),
                             native(chosen.filename()) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      continue;
    if (check == FileCheck::Accept || check == FileCheck::AskOverwrite)
      return FileChoice{chosen, chosen_filter_index(dialog)};
    QMessageBox::warning(&dialog, dialog.windowTitle(),
                         native(chosen) + "\n" +
                             (check == FileCheck::FileMissing
                                  ? QStringLiteral("File not found.\nCheck the file name and try again.")
                                  : QStringLiteral("Path does not exist.\nCheck the path and try again.")));
  }
  return std::nullopt;
}

std::optional<FileChoice> QtUi::open_file_dialog(const FileDialogRequest& request) {
  return file_dialog(request, false);
}

std::optional<FileChoice> QtUi::save_file_dialog(const FileDialogRequest& request) {
  return file_dialog(request, true);
}

std::optional<Colour> QtUi::colour_dialog(std::optional<Colour> initial) {
  QColor start = Qt::white;
  if (initial) start = QColor(*initial & 0xFF, (*initial >> 8) & 0xFF, (*initial >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(start, parent());
  if (!chosen.isValid()) return std::nullopt;
  return chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
}

QPrinter& program_printer() {
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    // Without a printer set up the pages go to a PDF file.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) p->setOutputFormat(QPrinter::PdfFormat);
    return p;
  }();
  return *printer;
}

void configure_print_dialog(QPrintDialog& dialog, const PrintRequest& request) {
  // Printing to a PDF file stays offered beside the system's printers.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (request.setup) {
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  }
}

std::optional<PrintChoice> QtUi::print_dialog(const PrintRequest& request) {
  QPrinter& printer = program_printer();
  printer.setCopyCount(request.copies);
  printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, parent());
  configure_print_dialog(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return PrintChoice{to_cp1252(printer.printerName()), printer.copyCount(),
                     printer.pageLayout().orientation() == QPageLayout::Landscape};
}

}  // namespace platform
