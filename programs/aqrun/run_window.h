#pragma once
// The batch runner's own window: the lines the batch file and its programs
// print, as they come; the exit status when the batch file has ended; a
// Close button. A NOTEPAD step opens its file in a read-only viewer window
// of its own. So a run needs no terminal program.
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "aqrun/batch_runner.h"
#include "platform/shell.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSocketNotifier;

namespace platform {

// A read-only window showing a text file (Windows-1252).
class TextViewer : public QWidget {
 public:
  explicit TextViewer(const std::filesystem::path& file, QWidget* parent = nullptr);
  QPlainTextEdit* text() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

class BatchRunWindow : public QWidget {
 public:
  // Runs batchFile with options (its out_fd, in_fd and open_text_viewer are
  // the window's own) as soon as the event loop runs, and judges the
  // finished run by check: a failed run says so in the output and the
  // status line.
  BatchRunWindow(const std::filesystem::path& batchFile, BatchRunOptions options, RunCheck check = {},
                 QWidget* parent = nullptr);
  ~BatchRunWindow() override;

  // The batch file's final ERRORLEVEL once it has ended.
  std::optional<int> exit_status() const { return exit_status_; }
  // The viewers the NOTEPAD steps opened.
  const std::vector<TextViewer*>& viewers() const { return viewers_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Takes what the pipe holds; false when it held nothing or has ended.
  bool read_output();
  void finished(int status, bool failed);
  void open_viewer(const std::filesystem::path& file);

  QPlainTextEdit* output_;
  QLabel* status_;
  QPushButton* close_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int read_fd_ = -1;
  std::string pending_;  // bytes of a line not yet complete
  std::thread worker_;
  std::optional<int> exit_status_;
  std::string run_name_;
  std::vector<TextViewer*> viewers_;
};

}  // namespace platform
