/*
 * Lets the user plan an animation and plays finished frames back. The dialog fills its controls
 * from the model and the session, and its OK handler checks the entry, asks its questions, deletes
 * old frames if agreed and only then writes PlannedAnimation, from which the frames are to be
 * made. FramePlayer is independent of the dialog: start shows a frame and arms a timer, each
 * timeout runs step again, and an application-wide event filter watches for the key that leads to
 * stop.
 */
#include "aquon32/display/forms/animation_form.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/display/animation.h"
#include "aquon32/results/result_names.h"
#include "platform/ui.h"
#include "platform_widgets/path_label.h"

namespace aq::forms {

namespace {
constexpr long kAnimationHelp = 12;
// Position of the entry in kResultTypes for which a species can be chosen. It has to move along if
// that list is reordered.
constexpr int kMt3dmsEntry = 3;
}  // namespace

Animation::Animation(QWidget* parent) : FlowForm("Animation", kAnimationHelp, &Dialogs.DialogCancelled, parent) {
  setObjectName("Animation");
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  auto* layout = new QVBoxLayout(this);
  auto* file_row = new QHBoxLayout;
  auto* label2 = new QLabel("Frame File:", this);
  label2->setObjectName("Label2");
  label5_ = new platform::PathLabel(kNoFrameFile, this);
  label5_->setObjectName("Label5");
  label5_->setFrameShape(QFrame::Box);
  label5_->setStyleSheet("background-color: white;");
  open_ = new QToolButton(this);
  open_->setObjectName("LoadMatrixOpenFile");
  open_->setText("...");
  file_row->addWidget(label2);
  file_row->addWidget(label5_, 1);
  file_row->addWidget(open_);
  layout->addLayout(file_row);
  auto* frames = new QGroupBox(this);
  frames->setObjectName("Frames");
  auto* form = new QFormLayout(frames);
  check1_ = new QCheckBox("Create New Frames", frames);
  check1_->setObjectName("Check1");
  form->addRow(check1_);
  result_type_ = new QComboBox(frames);
  result_type_->setObjectName("Result_type");
  for (const char* t : kResultTypes) result_type_->addItem(t);
  form->addRow("Result Type:", result_type_);
  species_ = new QComboBox(frames);
  species_->setObjectName("MT3DMS_SpeciesNr");
  label4_ = new QLabel("Species Number:", frames);
  label4_->setObjectName("Label4");
  form->addRow(label4_, species_);
  auto* time = new QLineEdit(frames);
  time->setObjectName("ValueEdit");
  // The first entry of fields_, which ValueEdit() and text_of(0) rely on. A box added before it
  // would shift both.
  fields_.push_back(time);
  form->addRow("Display Time (s):", time);
  layout->addWidget(frames);
  add_buttons(layout);

  auto species_enabled = [this] {
    const bool on = result_type_->currentIndex() == kMt3dmsEntry;
    species_->setEnabled(on);
    label4_->setEnabled(on);
  };
  connect(result_type_, &QComboBox::currentIndexChanged, this, species_enabled);
  connect(check1_, &QCheckBox::toggled, result_type_, &QWidget::setEnabled);
  // The species number is kept as item data because the list holds only species with results, so
  // position and number differ: with results for species 2 and 5, the second entry has index 1 but
  // stores 5. The count test keeps an empty list from storing 0.
  connect(species_, &QComboBox::currentIndexChanged, this, [this] {
    if (species_->count() > 0) Editor.CurrentSpecies = static_cast<std::int16_t>(species_->currentData().toInt());
  });
  connect(open_, &QToolButton::clicked, this, [this] { choose_frame_file(); });

  result_type_->setCurrentIndex(0);
  // Called by hand because the first added item is already current, so setCurrentIndex(0) reports
  // no change and the species box would keep its initial enabled state.
  species_enabled();
  check1_->setChecked(true);
  time->setText(to_q(signed_text(Model.Animation.display_time)));
  for (int s : Species_With_Results(CurrentModel.ModelFolder)) species_->addItem(to_q(Species_Entry(Species, s)), s);
  if (species_->count() > 0) {
    species_->setCurrentIndex(0);
    // Stored directly, since selecting an entry that is already current sends no signal. With no
    // species in the list, Editor.CurrentSpecies keeps its earlier value.
    Editor.CurrentSpecies = static_cast<std::int16_t>(species_->currentData().toInt());
  }
}

void Animation::choose_frame_file() {
  const std::string shown = from_q(label5_->text());
  // The dialog starts from the file shown; while the label still holds the placeholder, it starts
  // from the frame base of the previous plan.
  const std::filesystem::path folder =
      Frame_Dialog_Folder(shown != kNoFrameFile ? shown : PlannedAnimation.FrameBase, CurrentModel.ModelFolder);
  // The choice names the frames to come, so a file that does not exist yet
  // may be named; old frames of that name are asked about when OK makes the
  // new ones. The frame base keeps its letter case (another case names
  // another file here).
  while (true) {
    const BaseDialogOutcome choice = Show_Open_Dialog_Base("", "Save File", "", folder);
    // Cancelling leaves the label as it was, even after one or more refused folders.
    if (!choice.ok) return;
    // New frames cannot go into the model folder: said at once, and the
    // dialog opens again for another folder.
    if (check1_->isChecked()) {
      if (const Check refused = Frame_Folder_Check(choice.basePath.string(), CurrentModel.ModelFolder)) {
        Show_Refusal(*refused);
        continue;
      }
    }
    label5_->setText(to_q(choice.basePath.string()));
    return;
  }
}

// Nothing is written to PlannedAnimation or the model until the checks have passed and the
// questions are answered with Yes. Each early return leaves the dialog open with its entries
// intact.
void Animation::ok() {
  AnimationEntry e;
  e.result_type = result_type_->currentIndex();
  e.species = Editor.CurrentSpecies;
  e.frame_base = from_q(label5_->text());
  e.display_time = text_of(0);
  e.create_frames = check1_->isChecked();
  float time = 0;
  // The check also fills time from the text, so time is usable only after it passes.
  if (const Check refused = Animation_Check(e, CurrentModel.ModelFolder, time)) {
    Show_Refusal(*refused);
    if (refused->field == kResultTypeField) result_type_->setFocus();
    if (refused->field == kDisplayTimeField) ValueEdit()->setFocus();
    return;
  }
  if (e.create_frames) {
    if (const auto question = Contours_Off_Question(Contours, Model.GRID_APPEARANCE))
      if (platform::ui().message_box(*question) != platform::Answer::Yes) return;
    // Asked after the contour question, so that answering No there cannot cost the user any old
    // frames. Deletion is the one step that cannot be taken back, and if it fails part way the
    // plan stays unchanged but the frames already removed are gone.
    if (const auto question = Old_Frames_Question(e.frame_base)) {
      platform::ui().beep();
      if (platform::ui().message_box(*question) != platform::Answer::Yes) return;
      if (!Delete_Frames(e.frame_base)) {
        Show_Refusal(Refuse(-1, "The existing frames could not all be deleted.", "Error", platform::Icon::Critical));
        return;
      }
    }
  }
  PlannedAnimation.ResultType = static_cast<std::int16_t>(e.result_type);
  PlannedAnimation.Layer = Editor.CurrentLayer;
  PlannedAnimation.FrameBase = e.frame_base;
  PlannedAnimation.DisplayTime = time;
  PlannedAnimation.CreateFrames = e.create_frames ? 1 : 0;
  // Kept in the model as well as in the plan, because the constructor fills the time box from here
  // when the dialog is next opened.
  Model.Animation.display_time = time;
  confirm();
}

bool Run_Animation_Dialog(QWidget* parent) {
  Animation d(parent);
  d.exec();
  return Dialogs.DialogCancelled != 0;
}

// ---------------------------------------------------------------- FramePlayer

FramePlayer::FramePlayer(std::string base, float display_time, std::function<void(const QImage&, int)> show,
                         std::function<void()> ended)
    : base_(std::move(base)), interval_ms_(static_cast<int>(std::lround(display_time * 1000))),
      show_(std::move(show)), ended_(std::move(ended)) {
  // One shot per step: the next wait starts only after a frame has been loaded and shown, so slow
  // loading stretches the play instead of piling up timeouts. The wait is rounded to whole
  // milliseconds, 0.25 s giving 250.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

FramePlayer::~FramePlayer() {
  // Destroying a player during play removes the filter but does not call ended_; only stop does
  // that.
  if (playing_) qApp->removeEventFilter(this);
}

void FramePlayer::start() {
  // Frames are counted once per play. With n_ at 0 the first step moves to frame 1, and it runs
  // directly, so that picture is shown before start returns.
  count_ = Count_Frames(base_);
  n_ = 0;
  playing_ = true;
  qApp->installEventFilter(this);
  step();
}

void FramePlayer::stop() {
  // Makes repeated calls harmless: ended_ runs once per play. The flag, timer and filter are all
  // settled before ended_ is called, so the callback finds the player stopped and input working
  // again.
  if (!playing_) return;
  playing_ = false;
  timer_.stop();
  qApp->removeEventFilter(this);
  if (ended_) ended_();
}

void FramePlayer::step() {
  // Also catches the case where show_ itself stops the play: step still arms the timer after that
  // call, and the timeout then ends here.
  if (!playing_) return;
  // The next frame that exists; a round without any waits and looks again.
  for (int tries = 0; tries < count_; ++tries) {
    // Keeps n_ within 1..count_. With three frames and n_ at 3 the next is 1; if file 2 cannot be
    // loaded, the loop goes from 1 to 3 without a wait. At most count_ tries visit each number
    // once.
    n_ = n_ >= count_ ? 1 : n_ + 1;
    const QImage frame(QString::fromStdString(Frame_Path(base_, n_).string()));
    if (frame.isNull()) continue;
    if (show_) show_(frame, n_);
    timer_.start(interval_ms_);
    return;
  }
  timer_.start(interval_ms_);
}

bool FramePlayer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop();
      // Returning true stops the event from reaching its target, and this holds for Esc too, so
      // the key that ends the play does not also close a dialog. Events not listed, such as timers
      // and painting, pass through and keep the play running.
      return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride: return true;
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace aq::forms
