/*
 * Shows a batch run in a window while a worker thread carries it out. The worker writes into a
 * pipe, and a socket notifier lets the GUI thread read the other end and append whole lines to the
 * output. Widgets are touched on the GUI thread only: the worker posts queued calls to open a text
 * viewer or to report the end. The exit status is set only at the end and also serves as the mark
 * that the window may close.
 */
#include "aqrun/run_window.h"

#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "aqrun/run_verdict.h"
#include "platform/cp1252.h"
#include "platform_widgets/center_window.h"

namespace fs = std::filesystem;

namespace platform {

// The viewer deletes itself when closed, so it must be created with new.
TextViewer::TextViewer(const fs::path& file, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("TextViewer");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QFile::decodeName(QByteArray::fromStdString(file.filename().string())));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("ViewerText");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  if (in) bytes << in.rdbuf();
  std::string body = bytes.str();
  std::erase(body, '\r');
  // An empty file sets the fail state of bytes, not of in, so it shows as empty text; the message
  // appears only when the file could not be opened.
  text_->setPlainText(in ? from_cp1252(body)
                         : QString("The file %1 cannot be read.")
                               .arg(QFile::decodeName(QByteArray::fromStdString(file.string()))));
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Close");
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  resize(720, 520);
  // In the middle of the screen, frame and all: the window manager would
  // put it where its bottom edge can run off a small screen.
  Center_Window(this);
}

BatchRunWindow::BatchRunWindow(const fs::path& batchFile, BatchRunOptions options, RunCheck check, QWidget* parent)
    : QWidget(parent, Qt::Window), run_name_(check.run) {
  setObjectName("BatchRunWindow");
  setWindowTitle(QFile::decodeName(QByteArray::fromStdString(batchFile.filename().string())));
  output_ = new QPlainTextEdit(this);
  output_->setObjectName("Output");
  output_->setReadOnly(true);
  output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  status_ = new QLabel("Running...", this);
  status_->setObjectName("Status");
  close_ = new QPushButton("Close", this);
  close_->setObjectName("Close");
  close_->setEnabled(false);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(output_);
  auto* row = new QHBoxLayout;
  row->addWidget(status_, 1);
  row->addWidget(close_);
  layout->addLayout(row);
  resize(760, 480);
  Center_Window(this);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    // finished can run here because the widgets exist already, and it copes with having no worker
    // and no notifier.
    finished(1, false);
    output_->appendPlainText("The batch file cannot be run: no pipe for its output.");
    return;
  }
  read_fd_ = fds[0];
  // A program the batch file STARTed may hold the pipe open past the end of
  // the batch file: the window never waits on it.
  ::fcntl(read_fd_, F_SETFL, ::fcntl(read_fd_, F_GETFL) | O_NONBLOCK);
  notifier_ = std::make_unique<QSocketNotifier>(read_fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { read_output(); });

  // The worker owns this end and closes it. The options are copied into the thread below, so every
  // setting must be made before it starts.
  options.out_fd = fds[1];
  // Programs get no console input: a PAUSE goes on at once, the window stays
  // until Close.
  options.in_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  options.interactive = false;
  options.pause_prompt = "Press Close to close this window.";
  QPointer<BatchRunWindow> self(this);
  // Called on the worker thread, where no widget may be created, so the viewer is opened by a
  // queued call on the GUI thread. The batch file does not wait for it.
  options.open_text_viewer = [self](const fs::path& file) {
    QMetaObject::invokeMethod(self.data(), [self, file] {
      if (self) self->open_viewer(file);
    }, Qt::QueuedConnection);
  };
  worker_ = std::thread([this, batchFile, options, check = std::move(check), self] {
    const JudgedRun run = Run_And_Judge(batchFile, options, check);
    ::close(options.out_fd);  // the reader sees the end of the output
    if (options.in_fd >= 0) ::close(options.in_fd);
    // Queued, because finished joins this very thread and so must run on another one.
    QMetaObject::invokeMethod(self.data(), [this, run] { finished(run.status, run.failed); }, Qt::QueuedConnection);
  });
}

// The worker uses this object and must end first. The notifier goes before the descriptor it
// watches is closed.
BatchRunWindow::~BatchRunWindow() {
  if (worker_.joinable()) worker_.join();
  notifier_.reset();
  if (read_fd_ >= 0) ::close(read_fd_);
}

// Takes at most 4096 bytes a call. An empty pipe leaves the notifier on for later output; the end
// of the pipe turns it off and shows what is left in pending_.
bool BatchRunWindow::read_output() {
  char buffer[4096];
  const ssize_t n = ::read(read_fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  if (n <= 0) {
    notifier_->setEnabled(false);
    if (!pending_.empty()) output_->appendPlainText(from_cp1252(pending_));
    pending_.clear();
    return false;
  }
  pending_.append(buffer, static_cast<size_t>(n));
  const size_t last = pending_.rfind('\n');
  if (last == std::string::npos) return true;
  // The last newline is dropped because appendPlainText starts a new paragraph itself. From
  // "ab\ncd" the line "ab" is shown and "cd" waits for its end, which also keeps a line from being
  // split between two reads.
  std::string lines = pending_.substr(0, last);
  pending_.erase(0, last + 1);
  std::erase(lines, '\r');
  output_->appendPlainText(from_cp1252(lines));
  output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
  return true;
}

// The worker has already posted its last call, so the join is short. After a failed pipe there is
// no thread to join.
void BatchRunWindow::finished(int status, bool failed) {
  if (worker_.joinable()) worker_.join();
  // What the programs printed last comes before the status.
  if (notifier_) {
    // Stops at the end of the pipe or as soon as it is empty, so a started program that still
    // holds it cannot block the window.
    while (notifier_->isEnabled() && read_output()) {
    }
    // A last line without a newline would otherwise stay unseen.
    if (!pending_.empty()) output_->appendPlainText(from_cp1252(pending_));
    pending_.clear();
  }
  // From here on closeEvent lets the window go.
  exit_status_ = status;
  const QString ended = QString("Finished with exit status %1.").arg(status);
  status_->setText(failed ? QString("The %1 run failed: see the messages above. ")
                                    .arg(from_cp1252(run_name_)) + ended
                          : ended);
  close_->setEnabled(true);
  close_->setDefault(true);
  close_->setFocus();
}

void BatchRunWindow::open_viewer(const fs::path& file) {
  // Without a parent the viewer is a window of its own and may outlive this one.
  auto* viewer = new TextViewer(file);
  viewers_.push_back(viewer);
  // Takes the viewer off the list when it is deleted, so viewers() holds no dangling pointer. The
  // connection ends with this window.
  connect(viewer, &QObject::destroyed, this, [this, viewer] { std::erase(viewers_, viewer); });
  viewer->show();
}

void BatchRunWindow::closeEvent(QCloseEvent* event) {
  // The run goes on until its programs end: the window stays until then.
  if (!exit_status_) {
    // The disabled Close button does not stop the window manager's close request, so it is refused
    // here.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace platform
