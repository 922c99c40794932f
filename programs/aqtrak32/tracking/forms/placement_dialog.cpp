/*
 * Asks for particle counts, a retardation factor and a colour, then lays new particles in the
 * cells framed on the plan view. Place_Particles_In_Window opens the dialog only when the frame
 * selects cells. The dialog fills its boxes from a PlacementChoice owned by the caller and writes
 * back to it only once Read_Placement_Boxes has accepted the texts. The accepted values then go to
 * Place_Particles, whose refusal, if there is one, is shown to the user.
 */
#include "aqtrak32/tracking/forms/placement_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "aqtrak32/tracking/forms/dialog_buttons.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aquon32/core/number_forms.h"
#include "platform/ui.h"

namespace aqtrak::forms {

namespace {
QString q(const std::string& s) { return QString::fromLatin1(s.c_str()); }
const char* const kI = "No. of particles in the I direction";
const char* const kJ = "No. of particles in the J direction";
const char* const kK = "No. of particles in the K direction";
}  // namespace

// The choice is held by reference and must outlive the dialog. The colour is copied because its
// button has no text to hold an unconfirmed value; the other edits wait in their boxes until OK.
PlacementDialog::PlacementDialog(PlacementChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice), color_(choice.color) {
  setObjectName("Particle_placement");
  setWindowTitle("Add New Particles");
  auto* layout = new QVBoxLayout(this);
  // Boxes 0 to 11 are the face pairs, 12 to 14 the lattice within a cell and 15 to 17 the circles.
  // The text arrays exchanged with Placement_Box_Texts and Read_Placement_Boxes use the same
  // numbers, so a box cannot change its place here alone.
  for (std::size_t b = 0; b < boxes_.size(); ++b) {
    boxes_[b] = new QLineEdit;
    boxes_[b]->setObjectName(QString("particle_spin_edit_%1").arg(b));
  }
  auto* faces = new QGroupBox("Particles on cell faces");
  auto* face_grid = new QGridLayout(faces);
  const char* rows[] = {"Face 1 (NI x NK)=", "Face 2 (NI x NK)=", "Face 3 (NJ x NK)=",
                        "Face 4 (NJ x NK)=", "Face 5 (NI x NJ)=", "Face 6 (NI x NJ)="};
  const char* tips[6][2] = {{kI, kK}, {kI, kK}, {kJ, kK}, {kJ, kK}, {kI, kJ}, {kI, kJ}};
  for (int r = 0; r < 6; ++r) {
    face_grid->addWidget(new QLabel(rows[r]), r, 0);
    for (int c = 0; c < 2; ++c) {
      // Two boxes to a face: the second box of Face 3 (r = 2, c = 1) is box 5, its NK.
      QLineEdit* b = boxes_[std::size_t(2 * r + c)];
      b->setToolTip(tips[r][c]);
      face_grid->addWidget(b, r, 1 + c);
    }
  }
  auto* within = new QGroupBox("Particles within cells");
  auto* within_layout = new QHBoxLayout(within);
  const char* within_labels[] = {"NI=", "NJ=", "NK="};
  const char* within_tips[] = {"No. of particles in the I-direction", "No. of particles in the J-direction",
                               "Number of planes"};
  for (int c = 0; c < 3; ++c) {
    within_layout->addWidget(new QLabel(within_labels[c]));
    boxes_[std::size_t(12 + c)]->setToolTip(within_tips[c]);
    within_layout->addWidget(boxes_[std::size_t(12 + c)]);
  }
  auto* circles = new QGroupBox("Particles on circles");
  auto* circle_layout = new QHBoxLayout(circles);
  boxes_[15]->setToolTip("Number of particles on a circle");
  boxes_[16]->setToolTip("Radius");
  boxes_[17]->setToolTip("Number of planes");
  circle_layout->addWidget(boxes_[15]);
  circle_layout->addWidget(new QLabel("R="));
  circle_layout->addWidget(boxes_[16]);
  circle_layout->addWidget(new QLabel("NK="));
  circle_layout->addWidget(boxes_[17]);
  auto* props = new QGridLayout;
  retardation_ = new QLineEdit;
  retardation_->setObjectName("retardation_factor_edit");
  color_button_ = new QPushButton;
  color_button_->setObjectName("Select_color");
  props->addWidget(new QLabel("Retardation factor for new particles:"), 0, 0);
  props->addWidget(retardation_, 0, 1);
  props->addWidget(new QLabel("Color of new particles:"), 1, 0);
  props->addWidget(color_button_, 1, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{faces, within, circles}) layout->addWidget(w);
  layout->addLayout(props);
  ok_ = Add_Ok_Cancel(this, layout, [this] { return accept_values(); });
  connect(color_button_, &QPushButton::clicked, this, &PlacementDialog::pick_color);

  const std::array<std::string, 18> texts = Placement_Box_Texts(choice_.table);
  for (std::size_t b = 0; b < boxes_.size(); ++b) boxes_[b]->setText(q(texts[b]));
  retardation_->setText(q(aq::number_text(choice_.retardation)));
  show_color();
}

void PlacementDialog::show_color() { Show_Button_Colour(color_button_, color_); }

void PlacementDialog::pick_color() {
  const std::optional<platform::Colour> chosen = platform::ui().colour_dialog(color_);
  if (!chosen) return;
  color_ = *chosen;
  show_color();
  ok_->setFocus();
}

// Touches choice_ only past the refusal, so a wrong box leaves the caller's values as they were
// and the dialog open.
bool PlacementDialog::accept_values() {
  std::array<std::string, 18> texts;
  for (std::size_t b = 0; b < boxes_.size(); ++b) texts[b] = boxes_[b]->text().toLatin1().toStdString();
  const PlacementEntry e = Read_Placement_Boxes(texts, retardation_->text().toLatin1().toStdString());
  // The field number decides where the focus goes: 18 is the retardation box, any other number
  // indexes boxes_ directly.
  if (!e.message.empty()) {
    platform::ui().beep();
    platform::ui().message_box({e.message, e.title, platform::Icon::Exclamation});
    (e.field == 18 ? retardation_ : boxes_[std::size_t(e.field)])->setFocus();
    return false;
  }
  choice_.table = e.table;
  choice_.retardation = e.retardation;
  choice_.color = color_;
  return true;
}

bool Place_Particles_In_Window(const TrackModel& model, ParticleSet& set, const SelectionBox& box, int layer,
                               PlacementChoice& choice, QWidget* parent) {
  if (!Cells_Selected(model, box, layer)) return false;
  PlacementDialog dialog(choice, parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (accepted) {
    // The colour is written before the placement, so it is kept even when Place_Particles refuses;
    // the answer is still true then.
    Write_Particle_Color(model.ModelSettingsPath, choice.color);
    NewParticles props;
    props.color = choice.color;
    props.line_width = set.PathLineWidth;
    props.retardation = choice.retardation;
    props.layer = layer;
    if (std::string refused = Place_Particles(model, set, box, choice.table, props); !refused.empty())
      platform::ui().message_box({refused, "Error", platform::Icon::Exclamation});
  }
  // Reached after Cancel as well; only a frame without selected cells returns before the particles
  // are reset.
  Reset_Particle_Positions(set);
  Reset_Particle_Times(set);
  return accepted;
}

}  // namespace aqtrak::forms
