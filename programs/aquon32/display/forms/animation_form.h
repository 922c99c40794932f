#pragma once
// File > Animation: the dialog that chooses the result, the frame files and
// the display time, and the player that shows the frames one after another
// until Esc.
#include <functional>
#include <string>

#include <QImage>
#include <QObject>
#include <QTimer>

#include "aquon32/flow_dialogs/forms/flow_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace aq::forms {

class Animation final : public FlowForm {
 public:
  explicit Animation(QWidget* parent = nullptr);
  QLabel* Label5() const { return label5_; }
  QCheckBox* Check1() const { return check1_; }
  QComboBox* Result_type() const { return result_type_; }
  QComboBox* MT3DMS_SpeciesNr() const { return species_; }
  QLineEdit* ValueEdit() const { return fields_.at(0); }
  QToolButton* LoadMatrixOpenFile() const { return open_; }
  void choose_frame_file();

 protected:
  void ok() override;

 private:
  QLabel* label5_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QComboBox* result_type_ = nullptr;
  QComboBox* species_ = nullptr;
  QLabel* label4_ = nullptr;
  QToolButton* open_ = nullptr;
};

// Shows the dialog over the main window; true when cancelled.
bool Run_Animation_Dialog(QWidget* parent);

// The play: a state machine on a timer. Each step shows the next frame that
// exists (1 to the frame count, then again from 1) and waits the display
// time; missing frames are passed over at once. Esc, and nothing else, ends
// it: every other key and mouse input of the program is swallowed meanwhile.
class FramePlayer final : public QObject {
 public:
  // show: a frame's picture and number; ended: after Esc.
  FramePlayer(std::string base, float display_time, std::function<void(const QImage&, int)> show,
              std::function<void()> ended);
  ~FramePlayer() override;
  void start();
  void stop();
  bool playing() const { return playing_; }
  int frame_count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void step();
  std::string base_;
  int interval_ms_;
  std::function<void(const QImage&, int)> show_;
  std::function<void()> ended_;
  QTimer timer_;
  int count_ = 0, n_ = 0;
  bool playing_ = false;
};

}  // namespace aq::forms
