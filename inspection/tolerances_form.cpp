/*
 * Runs the Tolerances dialog over a shared DesignData. It shows the pinion and wheel ISO quality
 * grades, a read-only table of that grade's ISO 1328 deviations, and a set of hidden size-limit
 * boxes. On each programmatic show, FormShow sets the geometry-manager override, fills default
 * limits while the default box is ticked, snapshots eighteen design values and both addenda, and
 * fills the fields through Set_textboxes. Set_textboxes restores that snapshot before anything
 * else, so each field exit (grade_exit, limit_exit) edits the design and then redraws from the
 * saved values. Closing runs through done into FormClose, which clears the override and restores
 * the snapshot.
 */
#include "tolerances_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QPushButton>
#include <QShowEvent>

#include <cmath>
#include <vector>

#include "dialog_controls.h"
#include "edit_fields.h"
#include "field_events.h"
#include "input_limits.h"
#include "numeric.h"
#include "report_columns.h"
#include "results_pane.h"
#include "tolerances.h"
#include "window_scale.h"

namespace morvell {

// Starts null; no code in this file assigns it.
TTolerancesform* Tolerancesform = nullptr;

namespace {

using ld = long double;

// The hidden limit boxes in the order of TTolerancesform::limit_edit: pinion then wheel of each pair,
// the two centre-distance boxes (upper, lower) between the edge chamfers and the thicknesses.
enum class Limit { TipMax, TipMin, ChamferMax, ChamferMin, FaceMax, FaceMin, EdgeMax, EdgeMin, CentreMax,
                   CentreMin, ThicknessMax, ThicknessMin };

// Ties one hidden edit box, by its object name, to the limit kind it edits and to a gear index, 0
// for the pinion and 1 for the wheel; both centre-distance entries use 0 because that limit is
// shared.
struct LimitBox {
  const char* name;
  Limit kind;
  int gear;
};

// The index k into this table is also the index into limit_edits_, into the constructor's named
// pointers and into the k each box's exit handler captures, so the orders must match. The
// constructor puts box k in row k / 2 and picks the pinion or wheel column from gear.
const LimitBox kLimitBoxes[TTolerancesform::kLimitEdits] = {
    {"Pintipdiaedit", Limit::TipMax, 0},          {"Wheeltipdiaedit", Limit::TipMax, 1},
    {"Pintipdiaedit2", Limit::TipMin, 0},         {"Wheeltipdiaedit2", Limit::TipMin, 1},
    {"pinchamedit", Limit::ChamferMax, 0},        {"wheelchamedit", Limit::ChamferMax, 1},
    {"pinchamedit2", Limit::ChamferMin, 0},       {"wheelchamedit2", Limit::ChamferMin, 1},
    {"Pinfacewidthedit", Limit::FaceMax, 0},      {"Wheelfacewidthedit", Limit::FaceMax, 1},
    {"Pinfacewidthedit2", Limit::FaceMin, 0},     {"Wheelfacewidthedit2", Limit::FaceMin, 1},
    {"Pinedgechamedit", Limit::EdgeMax, 0},       {"Wheeledgechamedit", Limit::EdgeMax, 1},
    {"Pinedgechamedit2", Limit::EdgeMin, 0},      {"Wheeledgechamedit2", Limit::EdgeMin, 1},
    {"Centredistedit", Limit::CentreMax, 0},      {"Centredistedit2", Limit::CentreMin, 0},
    {"Pinfinthick", Limit::ThicknessMax, 0},      {"Wheelfinthick", Limit::ThicknessMax, 1},
    {"Pinfinthick2", Limit::ThicknessMin, 0},     {"Wheelfinthick2", Limit::ThicknessMin, 1},
};

// Twelve captions, one per 24-pixel row below the table, hidden along with the boxes.
const char* const kLimitCaptions[] = {"Outside Diameter (max) ", "Outside Diameter (min) ",
                                      "Outside Diameter Chamfer (max) ", "Outside Diameter Chamfer (min) ",
                                      "Facewidth (max) ", "Facewidth (min) ", "Edge Chamfer (max) ",
                                      "Edge Chamfer (min)", "Centre Distance (max) ", "Centre Distance (min) ",
                                      "Finished Thickness (max) ", "Finished Thickness (min) "};

// The limit a box holds; for the thickness boxes the normal one (the transverse one follows it).
float& limit_of(DesignData& d, const LimitBox& box) {
  const int i = box.gear;
  switch (box.kind) {
    case Limit::TipMax: return d.tol_tip_diameter_max[i];
    case Limit::TipMin: return d.tol_tip_diameter_min[i];
    case Limit::ChamferMax: return d.tol_tip_chamfer_max[i];
    case Limit::ChamferMin: return d.tol_tip_chamfer_min[i];
    // The face-width limits are separate pinion and wheel fields rather than arrays, so the gear
    // picks the field.
    case Limit::FaceMax: return i == 0 ? d.tol_face_width_max_pinion : d.tol_face_width_max_wheel;
    case Limit::FaceMin: return i == 0 ? d.tol_face_width_min_pinion : d.tol_face_width_min_wheel;
    case Limit::EdgeMax: return d.tol_edge_chamfer_max[i];
    case Limit::EdgeMin: return d.tol_edge_chamfer_min[i];
    case Limit::CentreMax: return d.tol_centre_distance_max;
    case Limit::CentreMin: return d.tol_centre_distance_min;
    case Limit::ThicknessMax: return d.tol_normal_thickness_max[i];
    case Limit::ThicknessMin: return d.tol_normal_thickness_min[i];
  }
  // Reached only by a kind the switch does not list; it gives the function a return on every path.
  return d.tol_centre_distance_min;
}

// Only meaningful for the two thickness kinds; any other kind falls to the transverse minimum.
// Both callers therefore check is_thickness first or are inside the thickness case.
float& transverse_limit_of(DesignData& d, const LimitBox& box) {
  return box.kind == Limit::ThicknessMax ? d.tol_transverse_thickness_max[box.gear]
                                         : d.tol_transverse_thickness_min[box.gear];
}

bool is_thickness(const LimitBox& box) { return box.kind == Limit::ThicknessMax || box.kind == Limit::ThicknessMin; }

// The eighteen values the window holds, in the order of tolerances_backup.
float* held_value(DesignData& d, int k) {
  // The table is rebuilt on every call, and k must lie in 0..17, the range take_snapshot and
  // restore_snapshot loop over.
  float* const values[18] = {&d.tip_diameter[0],
                             &d.tip_diameter[1],
                             &d.tip_chamfer[0],
                             &d.tip_chamfer[1],
                             &d.face_width[0],
                             &d.face_width[1],
                             &d.edge_chamfer[0],
                             &d.edge_chamfer[1],
                             &d.centre_distance,
                             &d.thickness_finished_normal[0],
                             &d.thickness_finished_normal[1],
                             &d.thickness_finished_transverse[0],
                             &d.thickness_finished_transverse[1],
                             &d.backlash_transverse_circular,
                             &d.backlash_normal,
                             &d.backlash_radial,
                             &d.backlash_transverse,
                             &d.backlash_distribution};
  return values[k];
}

}  // namespace

void set_default_tolerance_limits(DesignData& d) {
  // Cosine of the helix angle; a transverse thickness is the normal thickness divided by it.
  const ld cos_beta = std::cos(deg_to_rad_double_pi(d.helix_angle));
  for (int i = 0; i < 2; ++i) {
    const ld da = d.tip_diameter[i];
    d.tol_tip_diameter_max[i] = float(da);
    // Example: a tip diameter of 50 gives a minimum of 49.873, and one of 20 gives 19.9238.
    d.tol_tip_diameter_min[i] = float(da <= 25.4L ? da - 0.0762L : da - 0.127L);
    const ld chamfer = d.tip_chamfer[i];
    d.tol_tip_chamfer_max[i] = float(chamfer);
    // The chamfer minimum shrinks by half the diameter band, since the band spans both sides. With
    // da 50 and chamfer 0.5 this gives 0.5 - 0.0635 = 0.4365; a negative result is clamped to 0.
    const ld chamfer_min = chamfer - (da - ld(d.tol_tip_diameter_min[i])) * 0.5L;
    d.tol_tip_chamfer_min[i] = float(chamfer_min < 0 ? 0 : chamfer_min);
    const ld edge = d.edge_chamfer[i];
    d.tol_edge_chamfer_max[i] = float(edge);
    d.tol_edge_chamfer_min[i] = float(edge - 0.125L < 0 ? 0 : edge - 0.125L);

    const ld ref = d.reference_diameter[i];
    // The band depends on the reference diameter: 0.015 below 20, 0.02 below 500, 0.03 otherwise.
    // Example: a finished normal thickness of 3.10 at diameter 100 gives limits 3.12 and 3.08,
    // which at 20 degrees helix are about 3.3202 and 3.2777 transverse.
    const ld band = ref < 20 ? 0.015L : ref < 500 ? 0.02L : 0.03L;
    const ld finished = d.thickness_finished_normal[i];
    d.tol_normal_thickness_max[i] = float(finished + band);
    d.tol_normal_thickness_min[i] = float(finished - band);
    d.tol_transverse_thickness_max[i] = float(ld(d.tol_normal_thickness_max[i]) / cos_beta);
    d.tol_transverse_thickness_min[i] = float(ld(d.tol_normal_thickness_min[i]) / cos_beta);
    // A band reaching above the nominal thickness moves down, keeping its width.
    const ld nominal = d.thickness_nominal_transverse[i];
    if (ld(d.tol_transverse_thickness_max[i]) > nominal) {
      // Continuing the example with a nominal transverse of 3.30: the width is about 0.0425, so
      // the limits become 3.30 and 3.2575, and the normal limits are recomputed from them as about
      // 3.1010 and 3.0610.
      const float width = d.tol_transverse_thickness_max[i] - d.tol_transverse_thickness_min[i];
      d.tol_transverse_thickness_max[i] = float(nominal);
      d.tol_transverse_thickness_min[i] = float(nominal - width);
      d.tol_normal_thickness_max[i] = float(cos_beta * ld(d.tol_transverse_thickness_max[i]));
      d.tol_normal_thickness_min[i] = float(cos_beta * ld(d.tol_transverse_thickness_min[i]));
    }
  }
  d.tol_face_width_max_pinion = float(ld(d.face_width[0]) + 0.25L);
  d.tol_face_width_min_pinion = float(ld(d.face_width[0]) - 0.25L);
  d.tol_face_width_max_wheel = float(ld(d.face_width[1]) + 0.25L);
  d.tol_face_width_min_wheel = float(ld(d.face_width[1]) - 0.25L);
  const ld a = d.centre_distance;
  d.tol_centre_distance_min = float(a);
  // The centre-distance band is one-sided, above the design value. Example: 150 gives a minimum of
  // 150 and a maximum of 150.2.
  d.tol_centre_distance_max = float(a <= 100 ? a + 0.15L : a <= 200 ? a + 0.2L : a + 0.25L);
}

// Layout designed at 96 pixels per inch; the window scale sizes it.
TTolerancesform::TTolerancesform(DesignData& d, QWidget* parent) : QDialog(parent), d_(d) {
  setObjectName("Tolerancesform");
  setWindowTitle("Tolerances");
  gradelabel = add_label(this, "ISO Quality Grade ", 8, 34, 150);
  gradelabel->setObjectName("gradelabel");
  gradelabel->setToolTip("ISO 6336 quality grade");
  // The headings and the grade boxes stand over the table's columns, wherever the table's font puts them
  // (place_headings_over_columns).
  pinionheading = add_label(this, "PINION  ", 176, 8, 80);
  pinionheading->setObjectName("pinionheading");
  wheelheading = add_label(this, "WHEEL  ", 272, 8, 80);
  wheelheading->setObjectName("wheelheading");
  // The two grade boxes share the heading columns; their x is replaced once the table is laid out.
  ISOgradepinedit = add_numeric_edit(d_, this, "ISOgradepinedit", 176, 32);
  ISOgradewheeledit = add_numeric_edit(d_, this, "ISOgradewheeledit", 272, 32);

  mainresults = new QTextEdit(this);
  mainresults->setObjectName("mainresults");
  mainresults->setReadOnly(true);
  mainresults->setAcceptRichText(false);
  mainresults->setLineWrapMode(QTextEdit::NoWrap);
  // A small fixed-pitch font; every line's tab stops are set from its columns in the scaled font.
  QFont small = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  small.setPointSize(8);
  mainresults->setFont(small);
  // The table lies between the grade row and the OK button.
  mainresults->setGeometry(8, 64, 600, 232);

  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  // With auto-default off, pressing Enter in a field does not press OK through the dialog's
  // default-button handling.
  Button1->setAutoDefault(false);
  Button1->setGeometry(270, 306, 75, 25);
  // The window is 340 pixels high, so the hidden limit rows placed from y 340 downward lie below
  // its visible area anyway.
  setFixedSize(616, 340);

  // The size limits: hidden in the layout, and nothing shows them.
  for (int k = 0; k < kLimitEdits; ++k) {
    QLineEdit* edit =
        add_numeric_edit(d_, this, kLimitBoxes[k].name, 160 + 96 * kLimitBoxes[k].gear, 340 + 24 * (k / 2));
    edit->hide();
    // Each box's exit handler carries its index k, which limit_exit uses to find the limit kind
    // and the gear in kLimitBoxes.
    forms::on_exit(edit, [this, k] { limit_exit(k); });
    limit_edits_[k] = edit;
  }
  // The caption labels are created only to exist by layout; no pointer to them is kept.
  for (int row = 0; row < 12; ++row) add_label(this, kLimitCaptions[row], 8, 342 + 24 * row, 150)->hide();
  for (int k = 0; k < 13; ++k) {
    // Object names run units1..units11, then units13 and units14: k 10 gives 11, k 11 gives 13, k
    // 12 gives 14.
    const int number = k < 11 ? k + 1 : k + 2;
    unit_labels[k] = new QLabel("mm", this);
    unit_labels[k]->setObjectName(QString("units%1").arg(number));
    unit_labels[k]->setGeometry(352, 342 + 24 * k, 40, 17);
    unit_labels[k]->hide();
  }
  QLineEdit** named[kLimitEdits] = {&Pintipdiaedit,     &Wheeltipdiaedit,     &Pintipdiaedit2,  &Wheeltipdiaedit2,
                                    &pinchamedit,       &wheelchamedit,       &pinchamedit2,    &wheelchamedit2,
                                    &Pinfacewidthedit,  &Wheelfacewidthedit,  &Pinfacewidthedit2,
                                    &Wheelfacewidthedit2, &Pinedgechamedit,   &Wheeledgechamedit,
                                    &Pinedgechamedit2,  &Wheeledgechamedit2,  &Centredistedit,  &Centredistedit2,
                                    &Pinfinthick,       &Wheelfinthick,       &Pinfinthick2,    &Wheelfinthick2};
  // These named members are aliases of the same widgets as limit_edits_, filled in kLimitBoxes
  // order.
  for (int k = 0; k < kLimitEdits; ++k) *named[k] = limit_edits_[k];
  radcompedit = new QLineEdit(this);
  radcompedit->setObjectName("radcompedit");
  radcompedit->setReadOnly(true);
  radcompedit->setToolTip("Total radial composite deviation taken fron quality grade");
  radcompedit->hide();
  finthicknessComboBox = new QComboBox(this);
  finthicknessComboBox->setObjectName("finthicknessComboBox");
  finthicknessComboBox->addItems({"Normal", "Transverse"});
  finthicknessComboBox->setToolTip("Transverse circular or normal circular");
  finthicknessComboBox->hide();
  defaultcheckbox = new QCheckBox("Use Default Tolerances ", this);
  defaultcheckbox->setObjectName("defaultcheckbox");
  // Ticked from the start, so FormShow fills default limits and Set_textboxes disables the limit
  // boxes.
  defaultcheckbox->setChecked(true);
  defaultcheckbox->hide();

  forms::on_exit(ISOgradepinedit, [this] { ISOgradepineditExit(); });
  forms::on_exit(ISOgradewheeledit, [this] { ISOgradewheeleditExit(); });
  forms::on_click(Button1, [this] { Button1Click(); });
  forms::on_click(defaultcheckbox, [this] { defaultcheckboxClick(); });
  forms::on_choice(finthicknessComboBox, [this] { finthicknessComboBoxChange(); });

  scale_window(this, d_);
  d_.edit_changed = 0;
}

void TTolerancesform::showEvent(QShowEvent* event) {
  // Qt marks shows coming from the window system, such as restoring a minimized window, as
  // spontaneous. Only shows from show() or exec() rerun FormShow, so those other shows do not
  // retake the snapshot.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TTolerancesform::take_snapshot() {
  // Only the design values go into the snapshot; the tol_ limits do not, which is why
  // Set_textboxes regenerates them from the restored values while defaults are on.
  for (int k = 0; k < 18; ++k) d_.tolerances_backup[k] = *held_value(d_, k);
  addendum_backup_[0] = d_.addendum[0];
  addendum_backup_[1] = d_.addendum[1];
}

void TTolerancesform::restore_snapshot() {
  for (int k = 0; k < 18; ++k) *held_value(d_, k) = d_.tolerances_backup[k];
  // The addenda as they were, to the last bit: worked out again from the tip diameters they could differ
  // in the last digit, and a window closed without an entry changes nothing of the design.
  d_.addendum[0] = addendum_backup_[0];
  d_.addendum[1] = addendum_backup_[1];
}

void TTolerancesform::FormShow() {
  // Set for as long as the dialog is open; FormClose sets it back to 0.
  d_.geometry_manager_override = 1;
  d_.geometry_manager_mode = 0;
  // Each showing starts with thickness limits shown as normal thickness.
  finthicknessComboBox->setCurrentIndex(0);
  for (QLabel* label : unit_labels) label->setText(d_.unit_system == 2 ? "inch" : "mm");
  // Defaults are computed before the snapshot, so the snapshot holds the design values those
  // limits were derived from.
  if (defaultcheckbox->isChecked()) set_default_tolerance_limits(d_);
  take_snapshot();
  Set_textboxes();
  ISOgradepinedit->setFocus(Qt::OtherFocusReason);
  field_enter(d_, ISOgradepinedit);
}

void TTolerancesform::Set_textboxes() {
  // Puts the held values and addenda back to their state at show time before anything is
  // displayed, so the default limits below are derived from those values.
  restore_snapshot();
  const bool defaults = defaultcheckbox->isChecked();
  if (defaults) set_default_tolerance_limits(d_);

  QLineEdit* const grade_boxes[2] = {ISOgradepinedit, ISOgradewheeledit};
  for (int i = 0; i < 2; ++i) {
    // Shown left-aligned with no decimals; the tooltip gives the same grade as an integer.
    grade_boxes[i]->setText(QString::fromStdString(format_line("%-10.0f", double(d_.iso_grade[i]))));
    grade_boxes[i]->setToolTip(QString::fromStdString(format_line("%-d", d_.iso_grade[i])));
  }

  // Stored lengths are divided by this factor for display; limit_exit multiplies entries by it
  // before storing.
  const ld lf = d_.length_unit_factor;
  const bool transverse = finthicknessComboBox->currentIndex() == 1;
  for (int k = 0; k < kLimitEdits; ++k) {
    const LimitBox& box = kLimitBoxes[k];
    // When the combo shows Transverse, the thickness boxes show the transverse limit instead of
    // the normal one.
    const float limit = is_thickness(box) && transverse ? transverse_limit_of(d_, box) : limit_of(d_, box);
    const float shown = float(ld(limit) / lf);
    limit_edits_[k]->setText(QString::fromStdString(format_length(d_, shown)));
    limit_edits_[k]->setToolTip(
        QString::fromStdString(format_line(is_thickness(box) ? "%10.5f" : "%-10.5f", double(shown))));
  }
  // The pinion's and wheel's total radial composite deviations are summed and scaled by 0.001.
  // Example: 30 and 25 give 0.055 when the unit factor is 1.
  const float radial = float(0.001L * (ld(d_.iso1328_deviations[0].F_i2) + d_.iso1328_deviations[1].F_i2) / lf);
  radcompedit->setText(QString::fromStdString(format_length(d_, radial)));

  const bool english = d_.unit_system == 2;
  // Deviations are scaled by 0.001 for display, and in the inch system also divided by the unit
  // factor. Example: a stored 20 shows as 0.020 in mm.
  const ld scale = english ? 0.001L / lf : 0.001L;
  struct Row {
    const char* caption;  // with "%s" for the unit and the tabs after it
    // A pointer to member, so one row can read the same deviation from the pinion's and the
    // wheel's record.
    float GearDeviations::*field;
  };
  const Row rows[12] = {
      {" Single radial composite deviation (%s)\t", &GearDeviations::f_i2},
      {" Total radial composite deviation (%s)\t", &GearDeviations::F_i2},
      {" Single pitch deviation (%s) \t\t", &GearDeviations::f_pt},
      {" Total cumulative pitch deviation (%s) \t", &GearDeviations::F_p},
      {" Single tangential comp. deviation (%s)\t", &GearDeviations::f_i1},
      {" Total tangential comp. deviation (%s)\t", &GearDeviations::F_i1},
      {" Profile form deviation (%s) \t\t", &GearDeviations::f_f_alpha},
      {" Profile slope deviation (%s) \t\t", &GearDeviations::f_H_alpha},
      {" Total profile deviation (%s) \t\t", &GearDeviations::F_alpha},
      {" Helix form deviation (%s) \t\t", &GearDeviations::f_f_beta},
      {" Helix slope deviation (%s) \t\t", &GearDeviations::f_H_beta},
      {" Total helix deviation (%s) \t\t", &GearDeviations::F_beta},
  };
  QStringList lines;
  lines << QString::fromStdString(
      format_line(" ISO Quality grade \t\t\t%-d\t\t%-d", d_.iso_grade[0], d_.iso_grade[1]));
  // Inch values get four decimals and mm values three, each left-aligned in sixteen characters and
  // followed by a tab.
  const char* const values = english ? "%-16.4f\t%-16.4f" : "%-16.3f\t%-16.3f";
  for (const Row& row : rows) {
    // The caption's "%s" takes the unit name, and its trailing tabs follow the unit, so each line
    // reaches the value columns.
    const std::string caption = format_line(row.caption, english ? "inch" : "mm");
    const double pinion = double(ld(d_.iso1328_deviations[0].*row.field) * scale);
    const double wheel = double(ld(d_.iso1328_deviations[1].*row.field) * scale);
    lines << QString::fromStdString(caption + format_line(values, pinion, wheel));
  }
  mainresults->setPlainText(lines.join('\n'));
  // The values of every line under each other, in the pinion's and the wheel's column, whatever the font.
  lay_out_report_columns(mainresults->document());
  // This has to run after the columns are laid out, because the heading positions are read from
  // the laid-out tab stops.
  place_headings_over_columns();

  // While defaults are on, the limit boxes are disabled, since this method would recompute their
  // values anyway.
  for (QLineEdit* edit : limit_edits_) edit->setEnabled(!defaults);
}

void TTolerancesform::place_headings_over_columns() {
  // Where the first line's values start in the laid-out table, in the window's pixels.
  QTextDocument* doc = mainresults->document();
  // The first block is the quality-grade line. It has exactly two value columns, and they line up
  // with the pinion and wheel columns of every row below it.
  const QTextBlock first = doc->begin();
  const QRectF box = doc->documentLayout()->blockBoundingRect(first);  // lays the line out
  // With no laid-out line there is nothing to measure, and the headings keep their constructor
  // positions.
  if (!first.layout() || first.layout()->lineCount() == 0) return;
  const QTextLine line = first.layout()->lineAt(0);
  const QString text = first.text();
  // The origin maps the viewport's left edge into dialog pixels, adds the block's own offset and
  // subtracts the horizontal scroll, so a scrolled table still places the headings over the
  // visible columns.
  const int origin = mainresults->viewport()->mapTo(this, QPoint(0, 0)).x() + int(std::lround(box.x())) -
                     mainresults->horizontalScrollBar()->value();
  std::vector<int> columns;
  // A column starts at each character that ends a run of tabs. In " ISO Quality grade
  // \t\t\t8\t\t9" those are the 8 and the 9, giving two x positions.
  for (int i = 1; i < text.size(); ++i)
    if (text[i - 1] == QChar('\t') && text[i] != QChar('\t'))
      columns.push_back(origin + int(std::lround(line.cursorToX(i))));
  // Any other count means the line does not have the expected shape, so nothing is moved.
  if (columns.size() != 2) return;
  QWidget* const placed[2][2] = {{pinionheading, ISOgradepinedit}, {wheelheading, ISOgradewheeledit}};
  for (int gear = 0; gear < 2; ++gear)
    for (QWidget* w : placed[gear]) w->move(columns[gear], w->y());
}

void TTolerancesform::grade_exit(int i) {
  QLineEdit* box = i == 0 ? ISOgradepinedit : ISOgradewheeledit;
  const FieldValue v = read_field(d_, box);
  if (v.changed) {
    // The current grade is kept so that a rejected entry can be put back.
    d_.edit_old_value = float(d_.iso_grade[i]);
    // Truncated to a whole grade; checked before the conversion, so that no entry is too large for it.
    const double grade = std::trunc(v.value);
    if (accuracy_grade_ok(grade)) {
      d_.iso_grade[i] = int32_t(grade);
    } else {
      warn_field(d_, box, "Value is out of range", format_line("Quality grade can be 0 to %d", int(kCoarsestAccuracyGrade)), " ");
      // A rejected entry restores the previous grade, so the recomputation below still runs, on
      // the old grade.
      d_.iso_grade[i] = int32_t(d_.edit_old_value);
    }
    // The pitch deviation is recomputed from the grade, the gear's reference diameter and face
    // width and the pair's module and contact ratios; the last argument numbers the gears from 1.
    const float f_pt = accuracy_grade_tolerances(d_, d_.reference_diameter[i], d_.iso_grade[i], d_.normal_module,
                                                 d_.axial_contact_ratio, d_.transverse_contact_ratio,
                                                 d_.face_width[i], i + 1);
    // The flag picks which of the two fields receives the value.
    if (d_.pitch_error_from_grade == 1)
      d_.base_pitch_error[i] = f_pt;
    else
      d_.pitch_deviation_from_grade[i] = f_pt;
  }
  // The redraw callback goes to finish_field_exit, and Set_textboxes rebuilds every field from the
  // design.
  finish_field_exit(d_, [this] { Set_textboxes(); });
}

void TTolerancesform::limit_exit(int k) {
  const LimitBox& box = kLimitBoxes[k];
  QLineEdit* edit = limit_edits_[k];
  const FieldValue v = read_field(d_, edit);
  if (v.changed) {
    const int i = box.gear;
    const ld mn = d_.normal_module;
    // A reference into DesignData, so each check below writes straight into the design and refuse
    // or adjust overwrite it again.
    float& limit = limit_of(d_, box);
    d_.edit_old_value = limit;
    // The entry is typed in display units and multiplied by the unit factor into stored units.
    const float value = float(v.value * double(d_.length_unit_factor));
    // Warns and restores the value held before the entry.
    const auto refuse = [&](const char* line1, const char* line2, const char* line3) {
      warn_field(d_, edit, line1, line2, line3);
      limit = d_.edit_old_value;
    };
    // Stores a clamped value and warns; this differs from refuse, which puts the old value back.
    const auto adjust = [&](float adjusted, std::string_view line1, std::string_view line2) {
      limit = adjusted;
      warn_field(d_, edit, line1, line2, " ");
    };
    switch (box.kind) {
      case Limit::TipMax:
      case Limit::TipMin: {
        limit = value;
        // A maximum below the stored minimum, or a minimum above the stored maximum, is refused.
        const bool crossed = box.kind == Limit::TipMax ? limit < d_.tol_tip_diameter_min[i]
                                                       : limit > d_.tol_tip_diameter_max[i];
        if (crossed)
          refuse("Value is out of range",
                 box.kind == Limit::TipMax ? "Maximum tolerance must be greater than minimum"
                                           : "Minimum tolerance must be less than maximum ",
                 " ");
        const ld da = d_.tip_diameter[i];
        // The limit must lie within half a normal module of the design tip diameter; da 50 with
        // module 2 allows 49 to 51. The negated form also refuses a NaN entry.
        if (!(ld(limit) >= da - 0.5L * mn && ld(limit) <= da + 0.5L * mn)) refuse("Value is out of range", "", " ");
        break;
      }
      case Limit::ChamferMax:
      case Limit::ChamferMin: {
        limit = value;
        const ld lower = least_tip_chamfer(d_.thickness_nominal_normal[i], d_.thickness_finished_normal[i]);
        const ld v_ld = limit;
        // A zero chamfer is always accepted. Any other value must be at least least_tip_chamfer's
        // result and must pass per_module_ok.
        if (limit != 0 && (v_ld < lower || !per_module_ok(limit, kChamferPerModule, d_.normal_module))) refuse("Value is out of range", " ", " ");
        break;
      }
      case Limit::FaceMax:
      case Limit::FaceMin: {
        limit = value;
        const ld b = d_.face_width[i];
        // The limit must stay within 2 percent of the design face width; a width of 40 allows 39.2
        // to 40.8.
        if (!(ld(limit) >= 0.98L * b && ld(limit) <= 1.02L * b)) refuse("Value is out of range", " ", " ");
        // This cap runs even after a refusal, on whichever value is then stored.
        if (limit > kLargestFaceWidth) {
          const std::string line = format_line(" must be less than %g mm", double(kLargestFaceWidth));
          if (box.kind == Limit::FaceMax)
            adjust(kLargestFaceWidth, "Face width" + line, "Value of face width has been adjusted");
          else
            adjust(kLargestFaceWidth, "Face width2" + line, "Value of face width2 has been adjusted");
        }
        break;
      }
      case Limit::EdgeMax:
      case Limit::EdgeMin:
        limit = value;
        // The two clamps run in turn: a negative entry becomes 0, and anything above the
        // module-based share is clamped down to it.
        if (limit < 0) adjust(0, "Chamfer cannot be less than zero", "Value has been adjusted");
        if (limit > module_share(kChamferPerModule, d_.normal_module))
          adjust(module_share(kChamferPerModule, d_.normal_module),
                 format_line("Chamfer cannot be greater than %g*Mn", double(kChamferPerModule)), "Value has been adjusted");
        break;
      case Limit::CentreMax:
      case Limit::CentreMin: {
        limit = value;
        const ld a = d_.centre_distance;
        // The limit must stay within 1 percent of the design centre distance; 120 allows 118.8 to
        // 121.2. The same message is given for both limits.
        if (!(ld(limit) >= a - 0.01L * a && ld(limit) <= a + 0.01L * a))
          refuse("Minimum value of centre distance has been exceeded", " ", " ");
        break;
      }
      case Limit::ThicknessMax:
      case Limit::ThicknessMin: {
        float& transverse = transverse_limit_of(d_, box);
        const float old_transverse = transverse;
        const ld cos_beta = std::cos(deg_to_rad_double_pi(d_.helix_angle));
        // The entry is read in whichever form the combo shows, and the other form follows through
        // the helix cosine. Example: a transverse entry of 3.20 at 20 degrees stores a normal
        // limit of about 3.007.
        if (finthicknessComboBox->currentIndex() == 1) {
          transverse = value;
          limit = float(cos_beta * ld(value));
        } else {
          limit = value;
          transverse = float(ld(value) / cos_beta);
        }
        const ld nominal = d_.thickness_nominal_normal[i];
        // Reverts both the normal and the transverse limit, since both were written above.
        const auto refuse_both = [&](const std::string& line1) {
          warn_field(d_, edit, line1, " ", " ");
          limit = d_.edit_old_value;
          transverse = old_transverse;
        };
        // The range test always uses the normal value, from smallest_finished_thickness of the
        // nominal up to 1.15 times it; a nominal of 3.14 gives an upper bound of 3.611.
        if (!(limit >= smallest_finished_thickness(d_.thickness_nominal_normal[i]) && ld(limit) <= 1.15L * nominal)) {
          refuse_both("Value is out of range");
        } else if (box.kind == Limit::ThicknessMax) {
          // Judged, and told, as the field shows the thickness: normal or transverse, in the unit typed and
          // with the decimals of the fields.
          const bool shown_transverse = finthicknessComboBox->currentIndex() == 1;
          const ld shown_nominal = (shown_transverse ? ld(d_.thickness_nominal_transverse[i]) : nominal) /
                                   ld(d_.length_unit_factor);
          // An entry is taken to six decimals: one that stands for the nominal thickness is not above it.
          if (ld(v.value) > shown_nominal + 5e-7L)
            refuse_both(std::string("Value must be less than nominal ") + (shown_transverse ? "transverse" : "normal") +
                        " thickness " + format_length(d_, float(shown_nominal)));
        }
        break;
      }
    }
  }
  finish_field_exit(d_, [this] { Set_textboxes(); });
}

// accept ends in done, so OK closes through the same path as any other close.
void TTolerancesform::Button1Click() { accept(); }

void TTolerancesform::FormClose() {
  // Moving focus to OK first takes it off whichever field holds it.
  Button1->setFocus(Qt::OtherFocusReason);
  d_.geometry_manager_override = 0;
  // Closing leaves the held design values as they were when the dialog was shown.
  restore_snapshot();
}

void TTolerancesform::done(int result) {
  // accept, reject and a close from the window all end here; the visibility test runs FormClose
  // once for each showing.
  if (isVisible()) FormClose();
  QDialog::done(result);
}

}  // namespace morvell
