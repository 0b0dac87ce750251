/*
 * A modal dialog that shows and takes the S-N curve points of pinion and wheel: seven rows of
 * allowable stress and load cycles per gear, the material type, and boxes for limited pitting and
 * for estimating the curve. The constructor builds both bands, binds each edit to its design value
 * through fields_, and wires the handlers; each show reloads everything from the design. A field
 * exit checks the entry, stores it, reruns the estimate when the field feeds it, and takes the
 * entry back if either curve then fails sn_curve_problem. While visible, done will not close on an
 * incomplete curve.
 */
#include "sn_curve_data_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "dialog_controls.h"
#include "edit_fields.h"
#include "field_events.h"
#include "input_limits.h"
#include "material_table.h"
#include "modal_services.h"
#include "numeric.h"
#include "rating_form_support.h"
#include "window_scale.h"

namespace morvell {

// When this is set, show_sn_curve_data_dialog shows this instance rather than building a dialog of
// its own.
TSNcurveForm* SNcurveForm = nullptr;

namespace {

// Row captions indexed by row: four contact points, then three bending points. kStressLabelNames
// and kEditNames use the same row order, and fields_ and GearRows depend on it.
constexpr const char* kRowCaptions[7] = {
    "Allowable Contact Stress (Static) ", "Allowable Contact Stress (Intermediate) ",
    "Allowable Contact Stress (SigmaHlim) ", "Allowable Contact Stress (Infinite) ",
    "Allowable Bending Stress (Static) ", "Allowable Bending Stress (SigmaFlim) ",
    "Allowable Bending Stress (Infinite) "};
// Object names of the unit label after each row's stress edit, indexed [gear][row], with gear 0
// the pinion.
constexpr const char* kStressLabelNames[2][7] = {
    {"Label0", "Label1", "Label11", "Label19", "Label20", "Label21", "Label22"},
    {"Label23", "Label24", "Label25", "Label26", "Label27", "Label28", "Label29"}};
// Object names of the stress and cycles edits of each row.
constexpr const char* kEditNames[2][7][2] = {
    {{"sigmaHstat_pin_unfactorededit", "NLstat_pin_contedit"},
     {"sigmaHpit_pin_unfactorededit", "NLpit_pin_contedit"},
     {"sigmahlimpinedit", "NLlim_pin_contedit"},
     {"sigmaHinf_pinedit", "NLinf_pin_contedit"},
     {"sigmaFstat_pin_unfactorededit", "NLstat_pin_bendedit"},
     {"sigmaflimpinedit", "NLlim_pin_bendedit"},
     {"sigmaFinf_pinedit", "NLinf_pin_bendedit"}},
    {{"sigmaHstat_wheel_unfactorededit", "NLstat_wheel_contedit"},
     {"sigmaHpit_wheel_unfactorededit", "NLpit_wheel_contedit"},
     {"sigmahlimwheeledit", "NLlim_wheel_contedit"},
     {"sigmaHinf_wheeledit", "NLinf_wheel_contedit"},
     {"sigmaFstat_wheel_unfactorededit", "NLstat_wheel_bendedit"},
     {"sigmaflimwheeledit", "NLlim_wheel_bendedit"},
     {"sigmaFinf_wheeledit", "NLinf_wheel_bendedit"}}};

// Height of one gear's framed band. Bands are stacked 8 pixels apart, so the band of g = 1 starts
// at 8 + 1 * (284 + 8) = 300.
constexpr int kBandHeight = 284;
// Row pitch. The seven rows start 40 pixels below the band top and take 7 * 26 = 182 pixels. The
// two check-box rows then end at top + 270, inside the 284-pixel band.
constexpr int kRowStep = 26;

}  // namespace

// Layout at 96 pixels per inch: the pinion band above the wheel band, OK below both. The tab order runs
// through the wheel band, then OK, then the pinion band.
TSNcurveForm::TSNcurveForm(DesignData& d, QWidget* parent) : QDialog(parent), d_(d) {
  setObjectName("SNcurveForm");
  setWindowTitle("Input Fatigue Curve Data");

  // band() fills these per gear; they are then copied into the named members further down.
  QLineEdit* edits[2][7][2] = {};
  QComboBox* lists[2] = {};
  QCheckBox* pitting_boxes[2] = {};
  QCheckBox* estimate_boxes[2] = {};
  QLabel* pit_cycles_labels[2] = {};

  // Builds one gear's band: frame, material list, seven rows with their stress and cycles edits
  // and unit labels, and the two check boxes. g = 0 is the pinion and g = 1 the wheel.
  const auto band = [&](int g) {
    const int top = 8 + g * (kBandHeight + 8);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(8, top, 566, kBandHeight);
    add_label(this, g == 0 ? "Pinion Material Type " : "Wheel Material Type ", 16, top + 11, 250);
    lists[g] = new QComboBox(this);
    lists[g]->setObjectName(g == 0 ? "materialtypepin" : "materialtypewheel");
    lists[g]->setGeometry(270, top + 8, 296, 23);
    fill_material_list(lists[g]);
    int y = top + 40;
    for (int r = 0; r < 7; ++r, y += kRowStep) {
      add_label(this, kRowCaptions[r], 16, y + 3, 250);
      for (int k = 0; k < 2; ++k)
        edits[g][r][k] = add_numeric_edit(d_, this, kEditNames[g][r][k], k == 0 ? 270 : 412, y, 90, 23,
                                          {.right_aligned = true, .text = "0"});
      // The stress unit starts as MPa; FormShow relabels it for unit systems 1 and 2.
      stress_labels[g][r] = add_label(this, "MPa", 364, y + 3, 44);
      stress_labels[g][r]->setObjectName(kStressLabelNames[g][r]);
      QLabel* cycles = add_label(this, "cycles  ", 506, y + 3, 56);
      // Only the intermediate row's cycles label is kept. Set_SN_input_textboxes shows and hides
      // it together with the pitting edits.
      if (r == 1) {
        cycles->setObjectName(g == 0 ? "Label31" : "Label38");
        pit_cycles_labels[g] = cycles;
      }
    }
    add_label(this, "Allow Limited Flank Pitting ", 16, y + 5, 250);
    pitting_boxes[g] = new QCheckBox(this);
    pitting_boxes[g]->setObjectName(g == 0 ? "limitedpittingbox" : "limitedpittingboxwheel");
    pitting_boxes[g]->setGeometry(270, y + 5, 17, 17);
    y += kRowStep;
    add_label(this, "Estimate S-N Curve Data ", 16, y + 5, 250);
    estimate_boxes[g] = new QCheckBox(this);
    estimate_boxes[g]->setObjectName(g == 0 ? "SNentercheckbox" : "SNenterwheelcheckbox");
    estimate_boxes[g]->setGeometry(270, y + 5, 17, 17);
  };
  // Qt's default tab order follows creation order, so building the wheel band, then OK, then the
  // pinion band gives the tab order described above.
  band(1);
  OKbutton = new QPushButton("OK", this);
  OKbutton->setObjectName("OKbutton");
  // OK sits 8 pixels below the wheel band, which ends at 300 + 284 = 584, so its top is 592.
  OKbutton->setGeometry(250, 2 * (kBandHeight + 8) + 8, 90, 27);
  OKbutton->setDefault(true);
  band(0);
  // The fixed height is 584 + 46 = 630. That leaves 8 pixels above OK, its 27 pixels of height,
  // and 11 pixels below it.
  setFixedSize(582, 2 * (kBandHeight + 8) + 46);

  materialtypepin = lists[0];
  materialtypewheel = lists[1];
  limitedpittingbox = pitting_boxes[0];
  limitedpittingboxwheel = pitting_boxes[1];
  SNentercheckbox = estimate_boxes[0];
  SNenterwheelcheckbox = estimate_boxes[1];
  Label31 = pit_cycles_labels[0];
  Label38 = pit_cycles_labels[1];
  // Addresses of the named members in the same [gear][row][field] order as kEditNames, so the loop
  // below gives each member the edit built under its own object name.
  QLineEdit** named[2][7][2] = {
      {{&sigmaHstat_pin_unfactorededit, &NLstat_pin_contedit},
       {&sigmaHpit_pin_unfactorededit, &NLpit_pin_contedit},
       {&sigmahlimpinedit, &NLlim_pin_contedit},
       {&sigmaHinf_pinedit, &NLinf_pin_contedit},
       {&sigmaFstat_pin_unfactorededit, &NLstat_pin_bendedit},
       {&sigmaflimpinedit, &NLlim_pin_bendedit},
       {&sigmaFinf_pinedit, &NLinf_pin_bendedit}},
      {{&sigmaHstat_wheel_unfactorededit, &NLstat_wheel_contedit},
       {&sigmaHpit_wheel_unfactorededit, &NLpit_wheel_contedit},
       {&sigmahlimwheeledit, &NLlim_wheel_contedit},
       {&sigmaHinf_wheeledit, &NLinf_wheel_contedit},
       {&sigmaFstat_wheel_unfactorededit, &NLstat_wheel_bendedit},
       {&sigmaflimwheeledit, &NLlim_wheel_bendedit},
       {&sigmaFinf_wheeledit, &NLinf_wheel_bendedit}}};
  for (int g = 0; g < 2; ++g)
    for (int r = 0; r < 7; ++r)
      for (int k = 0; k < 2; ++k) *named[g][r][k] = edits[g][r][k];

  // The fields in the order of the refresh; the limit stresses and the contact limit cycles are the
  // inputs of the estimate.
  fields_ = {
      {sigmaHstat_pin_unfactorededit, &d_.sigma_h_static_pinion, true, false},
      {NLstat_pin_contedit, &d_.nl_static_contact_pinion, false, false},
      {sigmaHpit_pin_unfactorededit, &d_.sigma_h_pit_pinion, true, false},
      {NLpit_pin_contedit, &d_.nl_pit_contact_pinion, false, false},
      {sigmahlimpinedit, &d_.sigma_hlim[0], true, true, contact_stress_number_ok},
      {NLlim_pin_contedit, &d_.nl_lim_contact_pinion, false, true},
      {sigmaHinf_pinedit, &d_.sigma_h_inf_pinion, true, false},
      {NLinf_pin_contedit, &d_.nl_inf_contact_pinion, false, false},
      {sigmaFstat_pin_unfactorededit, &d_.sigma_f_static[0], true, false},
      {NLstat_pin_bendedit, &d_.nl_static_bending_pinion, false, false},
      {sigmaflimpinedit, &d_.sigma_flim[0], true, true, bending_stress_number_ok},
      {NLlim_pin_bendedit, &d_.nl_lim_bending_pinion, false, false},
      {sigmaFinf_pinedit, &d_.sigma_f_inf_pinion, true, false},
      {NLinf_pin_bendedit, &d_.nl_inf_bending_pinion, false, false},
      {sigmaHstat_wheel_unfactorededit, &d_.sigma_h_static_wheel, true, false},
      {NLstat_wheel_contedit, &d_.nl_static_contact_wheel, false, false},
      {sigmaHpit_wheel_unfactorededit, &d_.sigma_h_pit_wheel, true, false},
      {NLpit_wheel_contedit, &d_.nl_pit_contact_wheel, false, false},
      {sigmahlimwheeledit, &d_.sigma_hlim[1], true, true, contact_stress_number_ok},
      {NLlim_wheel_contedit, &d_.nl_lim_contact_wheel, false, true},
      {sigmaHinf_wheeledit, &d_.sigma_h_inf_wheel, true, false},
      {NLinf_wheel_contedit, &d_.nl_inf_contact_wheel, false, false},
      {sigmaFstat_wheel_unfactorededit, &d_.sigma_f_static[1], true, false},
      {NLstat_wheel_bendedit, &d_.nl_static_bending_wheel, false, false},
      {sigmaflimwheeledit, &d_.sigma_flim[1], true, true, bending_stress_number_ok},
      {NLlim_wheel_bendedit, &d_.nl_lim_bending_wheel, false, false},
      {sigmaFinf_wheeledit, &d_.sigma_f_inf_wheel, true, false},
      {NLinf_wheel_bendedit, &d_.nl_inf_bending_wheel, false, false},
  };

  // Every bound edit gets the same exit handler, and field_exit finds the entry by comparing edit
  // pointers.
  for (const Field& field : fields_) {
    QLineEdit* e = field.edit;
    forms::on_exit(e, [this, e] { field_exit(e); });
  }
  forms::on_choice(materialtypepin, [this] { materialtypepinChange(); });
  forms::on_choice(materialtypewheel, [this] { materialtypewheelChange(); });
  forms::on_click(SNentercheckbox, [this] { SNentercheckboxClick(); });
  forms::on_click(SNenterwheelcheckbox, [this] { SNenterwheelcheckboxClick(); });
  forms::on_click(limitedpittingbox, [this] { limitedpittingboxClick(); });
  forms::on_click(limitedpittingboxwheel, [this] { limitedpittingboxwheelClick(); });
  forms::on_click(OKbutton, [this] { OKbuttonClick(); });

  scale_window(this, d_);
  d_.edit_changed = 0;
  // The click handlers are connected above, before FormCreate sets the boxes, so a box it changes
  // already runs its handler.
  FormCreate();
}

// Each show centres the dialog, then reloads the material lists, boxes, unit labels and every
// field from the design before Qt shows the dialog.
void TSNcurveForm::showEvent(QShowEvent* event) {
  centre_on_screen(this);
  FormShow();
  QDialog::showEvent(event);
}

// A click on the dialog's background moves the focus to OK, which leaves any field being edited.
void TSNcurveForm::mousePressEvent(QMouseEvent* event) {
  FormClick();
  QDialog::mousePressEvent(event);
}

// Moving the focus to OK first leaves a field still being edited, so that entry is taken before
// the curves are checked. A hidden dialog closes without the check.
void TSNcurveForm::done(int result) {
  if (isVisible() && focusWidget() != OKbutton) OKbutton->setFocus(Qt::OtherFocusReason);
  if (isVisible() && told_incomplete_curve()) return;
  QDialog::done(result);
}

// A curve begun from one not given (a design begun without the default design file holds every point
// at 0) is entered a point at a time; the design holds only whole curves, so the window stays open
// until it is complete, naming the first value still missing and taking the focus to its field. A
// curve estimated from stress numbers not given stays not given, which is how such a curve is left.
bool TSNcurveForm::told_incomplete_curve() {
  // The pinion is checked first. Only the first problem found is reported, and the function
  // returns straight after reporting it.
  for (int g = 0; g < 2; ++g) {
    const SnCurveProblem problem = sn_curve_problem(d_, g, true);
    if (problem.ok()) continue;
    const float* value = problem.value;
    // problem.text is the value's name, a space and the reason, so removing reason.size() + 1
    // characters leaves the name alone.
    std::string name = problem.text.substr(0, problem.text.size() - problem.reason.size() - 1);
    // Without limited pitting the intermediate point, hidden, follows the knee: its stress number or
    // cycles are what is missing.
    const bool pinion = g == 0;
    if (d_.limited_pitting[g] == 0 && (value == (pinion ? &d_.sigma_h_pit_pinion : &d_.sigma_h_pit_wheel) ||
                                       value == (pinion ? &d_.nl_pit_contact_pinion : &d_.nl_pit_contact_wheel))) {
      // A stress number of 0 is reported as the missing value; otherwise the knee's contact cycles
      // are.
      const bool number = d_.sigma_hlim[g] == 0.0f;
      value = number ? &d_.sigma_hlim[g] : pinion ? &d_.nl_lim_contact_pinion : &d_.nl_lim_contact_wheel;
      name = std::string(number ? "contact stress number (" : "contact endurance cycles (") +
             (pinion ? "pinion" : "wheel") + ")";
    }
    const std::string gear = g == 0 ? "pinion" : "wheel";
    // The suffix is the gear's name plus three characters: for "wheel", 5 + 3 = 8 characters are
    // removed.
    const std::string what = name.substr(0, name.size() - gear.size() - 3);  // without " (pinion)"
    // A value of 0 is not given, so the message asks for it. A non-zero value means the points do
    // not form a curve, and the problem text is shown instead.
    const bool missing = *value == 0.0f;
    const std::string line1 = "S-N curve data of " + gear + (missing ? " is not complete" : " is not a curve");
    const std::string line2 = missing ? "Enter its " + what : problem.text;
    const char* line3 = missing ? "or choose Estimate S-N Curve Data" : " ";
    QLineEdit* edit = nullptr;
    // The focus goes to the edit bound to that value. A value with no bound edit gets a warning
    // with no field.
    for (const Field& field : fields_)
      if (field.value == value) edit = field.edit;
    if (edit) warn_field(d_, edit, line1, line2, line3);
    else warn(d_, line1, line2, line3);
    return true;
  }
  return false;
}

void TSNcurveForm::FormClick() { OKbutton->setFocus(Qt::OtherFocusReason); }

// accept runs through done above, so OK cannot close the dialog while a curve is incomplete.
void TSNcurveForm::OKbuttonClick() { accept(); }

// The check boxes from the flags (a box set to another state runs its click handler); the limited-pitting
// box of a gear is live only while its curve is estimated.
void TSNcurveForm::set_boxes_from_design() {
  QCheckBox* pitting[2] = {limitedpittingbox, limitedpittingboxwheel};
  QCheckBox* estimate[2] = {SNentercheckbox, SNenterwheelcheckbox};
  for (int g = 0; g < 2; ++g) {
    // A flag value other than 0 or 1 leaves its box as it stands.
    if (d_.limited_pitting[g] == 1) pitting[g]->setChecked(true);
    else if (d_.limited_pitting[g] == 0) pitting[g]->setChecked(false);
    if (d_.sn_estimate[g] == 1) estimate[g]->setChecked(true);
    else if (d_.sn_estimate[g] == 0) estimate[g]->setChecked(false);
    if (d_.sn_estimate[g] == 1) pitting[g]->setEnabled(true);
    else if (d_.sn_estimate[g] == 0) pitting[g]->setEnabled(false);
  }
}

void TSNcurveForm::FormCreate() { set_boxes_from_design(); }

void TSNcurveForm::FormShow() {
  OKbutton->setFocus(Qt::OtherFocusReason);
  materialtypepin->setCurrentIndex(d_.material_type[0]);
  materialtypewheel->setCurrentIndex(d_.material_type[1]);
  set_boxes_from_design();
  // Other unit systems keep whatever the labels show. Only the label text changes here; the values
  // are converted by stress_unit_factor in Set_SN_input_textboxes.
  if (d_.unit_system == 1 || d_.unit_system == 2)
    for (auto& gear : stress_labels)
      for (QLabel* label : gear) label->setText(d_.unit_system == 2 ? "psi" : "MPa");
  Set_SN_input_textboxes();
}

void TSNcurveForm::Set_SN_input_textboxes() {
  QCheckBox* pitting[2] = {limitedpittingbox, limitedpittingboxwheel};
  for (int g = 0; g < 2; ++g) {
    // For a material without limited pitting, both the box and the design's flag are cleared
    // before the fields are written.
    if (allows_limited_pitting(d_.material_type[g])) {
      pitting[g]->setEnabled(true);
    } else {
      pitting[g]->setChecked(false);
      d_.limited_pitting[g] = 0;
      pitting[g]->setEnabled(false);
    }
  }

  for (const Field& field : fields_) {
    // Stresses are shown in display units by dividing in long double: a stored 3000 with a factor
    // of 2 shows as 1500. Cycles are shown as stored.
    const float shown = field.stress ? static_cast<float>(static_cast<ld>(*field.value) /
                                                          static_cast<ld>(d_.stress_unit_factor))
                                     : *field.value;
    field.edit->setText(QString::fromStdString(format_value(d_, shown)));
    field.edit->setToolTip(field.stress ? value_hint(shown) : cycles_hint(shown));
  }

  // The edits each gear locks while its curve is estimated, and the intermediate point's edits and
  // labels. The two limit stress numbers are in neither locked list, so they stay writable whether
  // or not the curve is estimated.
  struct GearRows {
    QLineEdit* contact_locked[7];  // static, intermediate and infinite stress; the four contact cycles
    QLineEdit* pit[2];
    QLabel* pit_labels[2];
    QLineEdit* bending_locked[5];  // static and infinite stress; the three bending cycles
  };
  const GearRows rows[2] = {
      {{sigmaHstat_pin_unfactorededit, sigmaHpit_pin_unfactorededit, sigmaHinf_pinedit, NLstat_pin_contedit,
        NLpit_pin_contedit, NLlim_pin_contedit, NLinf_pin_contedit},
       {sigmaHpit_pin_unfactorededit, NLpit_pin_contedit},
       {stress_labels[0][1], Label31},
       {sigmaFstat_pin_unfactorededit, sigmaFinf_pinedit, NLstat_pin_bendedit, NLlim_pin_bendedit,
        NLinf_pin_bendedit}},
      {{sigmaHstat_wheel_unfactorededit, sigmaHpit_wheel_unfactorededit, sigmaHinf_wheeledit,
        NLstat_wheel_contedit, NLpit_wheel_contedit, NLlim_wheel_contedit, NLinf_wheel_contedit},
       {sigmaHpit_wheel_unfactorededit, NLpit_wheel_contedit},
       {stress_labels[1][1], Label38},
       {sigmaFstat_wheel_unfactorededit, sigmaFinf_wheeledit, NLstat_wheel_bendedit, NLlim_wheel_bendedit,
        NLinf_wheel_bendedit}}};
  for (int g = 0; g < 2; ++g) {
    const GearRows& r = rows[g];
    const bool estimated = d_.sn_estimate[g] == 1;
    const bool pitting_allowed = d_.limited_pitting[g] == 1;
    for (QLineEdit* e : r.contact_locked) set_locked(e, estimated);
    // When the curve is estimated, the intermediate edits are already locked above and are only
    // shown or hidden. When it is entered, they are open and visible only while limited pitting is
    // allowed.
    if (estimated) {
      for (QLineEdit* e : r.pit) e->setVisible(pitting_allowed);
      for (QLabel* l : r.pit_labels) l->setVisible(pitting_allowed);
    } else {
      for (QLineEdit* e : r.pit) {
        set_locked(e, !pitting_allowed);
        e->setVisible(pitting_allowed);
      }
    }
    for (QLineEdit* e : r.bending_locked) set_locked(e, estimated);
  }
}

void TSNcurveForm::field_exit(QLineEdit* edit) {
  const FieldValue v = read_field(d_, edit);
  if (v.changed) {
    for (const Field& field : fields_) {
      if (field.edit != edit) continue;
      // Stresses are scaled by the stress unit factor and cycles by 1. An entry that is not finite
      // ends the handling, and the design value stays as it was.
      const auto stored = finite_entry(d_, edit, static_cast<long double>(v.value) * (field.stress ? d_.stress_unit_factor : 1.0f));
      if (!stored) break;
      // The allowable stress numbers take the rating input window's ranges.
      if (field.accepted && !field.accepted(*stored)) {
        warn_field(d_, edit, "Value is out of range", " ", " ");
        break;
      }
      // A point of a curve lies above zero stress and cycles (0 stands only for a curve not given).
      if (!field.accepted && !(*stored > 0.0f)) {
        warn_field(d_, edit, "Value is out of range", "Must be greater than 0", " ");
        break;
      }
      // The previous value is kept so the entry can be taken back if it breaks either curve.
      const float before = *field.value;
      *field.value = *stored;
      // An input of the estimate reruns updateSNcurves before the check, so the derived points are
      // checked as well.
      if (field.runs_estimate) updateSNcurves(d_);
      // The points of each curve stay above zero and at rising load cycles.
      for (int g = 0; g < 2; ++g) {
        const SnCurveProblem problem = sn_curve_problem(d_, g, false);
        if (problem.ok()) continue;
        *field.value = before;
        if (field.runs_estimate) updateSNcurves(d_);
        warn_field(d_, edit, "Value is out of range", problem.text, " ");
        break;
      }
    }
  }
  // Every exit, changed or not, ends by rewriting every field and its locking.
  finish_field_exit(d_, [this] { Set_SN_input_textboxes(); });
}

void TSNcurveForm::estimate_clicked(int gear) {
  QCheckBox* box = gear == 0 ? SNentercheckbox : SNenterwheelcheckbox;
  QCheckBox* pitting = gear == 0 ? limitedpittingbox : limitedpittingboxwheel;
  if (box->isChecked()) {
    d_.sn_estimate[gear] = 1;
    // Checking the box runs the estimate straight away, so the locked fields show the estimated
    // points.
    updateSNcurves(d_);
    pitting->setEnabled(true);
  } else {
    d_.sn_estimate[gear] = 0;  // the points keep their values as the start of entry
    pitting->setEnabled(false);
  }
  Set_SN_input_textboxes();
}

void TSNcurveForm::SNentercheckboxClick() { estimate_clicked(0); }
void TSNcurveForm::SNenterwheelcheckboxClick() { estimate_clicked(1); }

void TSNcurveForm::limited_pitting_clicked(int gear) {
  QCheckBox* box = gear == 0 ? limitedpittingbox : limitedpittingboxwheel;
  d_.limited_pitting[gear] = box->isChecked() ? 1 : 0;
  // The estimate reruns on every change of the pitting flag, whether or not the curve is
  // estimated.
  updateSNcurves(d_);
  Set_SN_input_textboxes();
}

void TSNcurveForm::limitedpittingboxClick() { limited_pitting_clicked(0); }
void TSNcurveForm::limitedpittingboxwheelClick() { limited_pitting_clicked(1); }

void TSNcurveForm::material_changed(int gear, QComboBox* list) {
  take_material_type(d_, gear, list->currentIndex());
  QCheckBox* pitting = gear == 0 ? limitedpittingbox : limitedpittingboxwheel;
  // A material without limited pitting unchecks and disables the box here. The refresh below also
  // clears the design's flag.
  if (!allows_limited_pitting(d_.material_type[gear])) {
    pitting->setChecked(false);
    pitting->setEnabled(false);
  } else {
    pitting->setEnabled(true);
  }
  updateSNcurves(d_);
  Set_SN_input_textboxes();
}

void TSNcurveForm::materialtypepinChange() { material_changed(0, materialtypepin); }
void TSNcurveForm::materialtypewheelChange() { material_changed(1, materialtypewheel); }

// With an instance set, that instance is shown modally. Otherwise a dialog on the stack lives only
// for the length of the modal call.
void show_sn_curve_data_dialog(DesignData& d, QWidget* parent) {
  if (SNcurveForm) {
    forms::services().show_modal(*SNcurveForm);
    return;
  }
  TSNcurveForm dialog(d, parent);
  forms::services().show_modal(dialog);
}

}  // namespace morvell
