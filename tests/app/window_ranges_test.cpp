// One range per value, as a property over the design file's fields that the windows other than the main
// window take: the rating input, load-case, S-N data, chamfer, face-offset, constraints, measurement and
// tolerances windows. For each bound a field's window names (in each unit system where the window
// converts, each hardness scale, each choice of the base pitch error and of the S-N estimate), a value
// just inside and one just outside it, typed as a user types it (at most twelve characters, at most six
// decimals):
//   - Just inside: the window takes the value as typed, the design then saves, and the saved file opens
//     without a refusal or a remark.
//   - Just outside: the window refuses it, and a design file holding it (everything else as the window
//     left the design) is refused by the reader, which names that field. Where another entry or a
//     derivation of the program gives the same stored value (a wheel speed entered gives the pinion a
//     speed above the entry range, the material list gives hardnesses below it), the file opens, and the
//     table says why.
// The bounds are worked out from the design shown and the windows' own words (their warnings and
// captions), the measurement bounds from the tooth shown (its form circle, end of active profile, root
// circle and finished thickness) by the standard formulas of balls and spans.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>

#include "chamfer_form.h"
#include "constraints_form.h"
#include "design_data.h"
#include "design_file.h"
#include "design_refresh.h"
#include "entry_value.h"
#include "face_offset_form.h"
#include "field_events.h"
#include "geometry_pass.h"
#include "hardness.h"
#include "iso_rating_input_form.h"
#include "load_case_form.h"
#include "material_table.h"
#include "measurement.h"
#include "measurement_fit.h"
#include "metrology_form.h"
#include "modal_services.h"
#include "program_design.h"
#include "property.h"
#include "scripted_modal_services.h"
#include "shown_figures.h"
#include "sn_curve_data_form.h"
#include "startup_values.h"
#include "test_support.h"
#include "tolerances_form.h"

using namespace morvell;
using forms::ScriptedModalServices;
using morvell::testing::program_design;

namespace {

enum class Window { rating, load_cases, sn_data, chamfers, face_offset, constraints, measurement, tolerances };

std::unique_ptr<QDialog> make_window(Window w, DesignData& d) {
  switch (w) {
    case Window::rating: return std::make_unique<TISO_rating_input_form>(d);
    case Window::load_cases: return std::make_unique<Tloadcasemultipleform>(d);
    case Window::sn_data: return std::make_unique<TSNcurveForm>(d);
    case Window::chamfers: return std::make_unique<TChamferform>(d);
    case Window::face_offset: return std::make_unique<Tfaceoffsetform>(d);
    case Window::constraints: return std::make_unique<TConstraintsform>(d);
    case Window::measurement: return std::make_unique<Tmetrologyform>(d);
    case Window::tolerances: return std::make_unique<TTolerancesform>(d);
  }
  return nullptr;
}

// How a design is prepared before its window opens (units, scale, modes) and what is chosen in the
// window before the entry (a (Calculate) box, the Rz list).
struct Mode {
  const char* name;
  std::function<void(DesignData&)> design;
  std::function<void(QDialog&)> window;
};

// The program's design (the shipped design file, the start-up's mode 1) in a window of its own, shown
// and active, with scripted modal services.
struct Session {
  Session(Window which, const Mode& mode) {
    d = program_design();
    if (mode.design) mode.design(*d);
    set_unit_factors(*d);
    calc_gear_geometry(*d);
    use = std::make_unique<forms::ScopedServices>(scripted);
    w = make_window(which, *d);
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == "OK") ok = b;
    if (mode.window) mode.window(*w);
    scripted.clear();
  }
  ~Session() {
    w.reset();
    use.reset();
  }

  QLineEdit* edit(const char* name) const { return w->findChild<QLineEdit*>(name); }

  // Types the text into the field and leaves it for OK; a refused value brings the focus back, and the
  // field is then left once more.
  void enter(QLineEdit* e, const QString& text) {
    ASSERT_TRUE(e && e->isEnabled() && !e->isReadOnly());
    e->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(forms::active_control(w.get()), e) << e->objectName().toStdString();
    e->setText(text);
    ok->setFocus(Qt::TabFocusReason);
    if (w->focusWidget() == e) ok->setFocus(Qt::TabFocusReason);
  }

  std::unique_ptr<DesignData> d;
  ScriptedModalServices scripted;
  std::unique_ptr<forms::ScopedServices> use;
  std::unique_ptr<QDialog> w;
  QPushButton* ok = nullptr;
};

void choose(QDialog& w, const char* list, int index) {
  auto* combo = w.findChild<QComboBox*>(list);
  ASSERT_NE(combo, nullptr) << list;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void check(QDialog& w, const char* box, bool checked) {
  auto* b = w.findChild<QCheckBox*>(box);
  ASSERT_NE(b, nullptr) << box;
  if (b->isChecked() != checked) b->click();
}

enum class Side { lowest, lowest_above, highest, highest_below };  // included or excluded bound
enum class Outside { refused, opens };

// A stored value of the design, read and written as a number.
struct Value {
  std::function<double(const DesignData&)> get;
  std::function<void(DesignData&, double)> set;
};
using Number = std::function<double(const DesignData&)>;

struct Bound {
  const char* what;
  Window window;
  const char* edit;
  int field;       // the design file's field; load-case values count on from 130
  Value held;      // the value the entry stores
  Number bound;    // the bound, in stored units
  Side side;
  Number factor = nullptr;  // stored units per display unit
  // The stored value of an entry (in stored units, after the display factor): the held value the
  // window makes of it (a wheel's speed gives the pinion's, an Rz roughness the Ra).
  std::function<double(const DesignData&, double)> held_of = nullptr;
  // The file's value that the entry gives, when it is not the held value (the running time of a
  // number of cycles, the torque of a power).
  std::function<void(DesignData&, double)> to_file = nullptr;
  Outside outside = Outside::refused;
  const char* why_it_opens = "";  // the entry or derivation that gives the value outside
  bool zero_not_given = false;     // 0 stands for a value not given: the value outside lies below it
  int decimals = 6;                // of the entry (the pinion's minimum root diameter is taken to three)
  double step = 0;  // the step past a bound the program measures, both ways (0: a millionth of the bound)
  bool whole = false;              // a whole number (grade, teeth spanned)
  // The field the reader names for the value outside, when not `field`: of two points of an S-N curve
  // out of order, the earlier one.
  int named_field = 0;
};

QString typed_text(double v, int decimals) {
  char text[64];
  int k = decimals;
  for (;; --k) {
    std::snprintf(text, sizeof text, "%.*f", k, v);
    if (std::strlen(text) <= 12 || k == 0) break;
  }
  return text;
}

int decimals_of(const QString& text) {
  const int dot = int(text.indexOf('.'));
  return dot < 0 ? 0 : int(text.size()) - dot - 1;
}

double one(const DesignData&) { return 1.0; }
double length(const DesignData& d) { return d.length_unit_factor; }
double stress(const DesignData& d) { return d.stress_unit_factor; }
double torque(const DesignData& d) { return d.torque_unit_factor; }
double power_unit(const DesignData& d) { return d.power_unit_factor; }
double module(const DesignData& d) { return d.normal_module; }

Number at(double v) {
  return [v](const DesignData&) { return v; };
}

// --- The measurement bounds, from the standard formulas of balls and spans on the finished tooth ---

struct Tooth {
  double z, m_n, cos_alpha_n, d, d_b, beta_b, inv_alpha_t, s_t, form, eap, root;
};

double involute(double a) { return std::tan(a) - a; }

Tooth tooth_of(const DesignData& d, int g) {
  const double pi = std::numbers::pi;
  const double beta = d.helix_angle * pi / 180, alpha_n = d.normal_pressure_angle * pi / 180;
  const double alpha_t = std::atan(std::tan(alpha_n) / std::cos(beta));
  const double ref = d.teeth[g] * d.normal_module / std::cos(beta);
  return {double(d.teeth[g]), d.normal_module, std::cos(alpha_n), ref, ref * std::cos(alpha_t),
          std::asin(std::sin(beta) * std::cos(alpha_n)),
          involute(alpha_t), d.thickness_finished_transverse[g], flank_form_diameter(d, g), d.eap_diameter[g],
          d.root_diameter[g]};
}

// The angle whose involute is v.
double inverse_involute(double v) {
  double a = std::cbrt(3 * v);
  for (int i = 0; i < 50; ++i) a -= (involute(a) - v) / (std::tan(a) * std::tan(a));
  return a;
}

// Diameters of the ball's centre and of its contact with the flank, for a ball of diameter D: the
// centre at inv alpha_M = s_t / d + inv alpha_t + D / (z m_n cos alpha_n) - pi / z, the contact half a
// ball along the flank's normal, whose transverse part is D cos beta_b / 2.
struct Ball {
  double centre, contact;
};
Ball ball_on(const Tooth& t, double D) {
  const double pi = std::numbers::pi;
  const double alpha_m =
      inverse_involute(t.s_t / t.d + t.inv_alpha_t + D / (t.z * t.m_n * t.cos_alpha_n) - pi / t.z);
  const double roll = std::tan(alpha_m) - D * std::cos(t.beta_b) / t.d_b;  // below 0: no involute there
  return {t.d_b / std::cos(alpha_m), roll >= 0 ? t.d_b / std::cos(std::atan(roll)) : NAN};
}

// The ball at which `f` (rising with the ball) crosses zero, among the balls that reach the flanks: a
// smaller ball drops between them onto the base circle (no angle has the involute its centre needs).
double ball_where(const Tooth& t, const std::function<double(const Ball&, double)>& f) {
  const double reaching =
      (std::numbers::pi / t.z - t.s_t / t.d - t.inv_alpha_t) * t.z * t.m_n * t.cos_alpha_n * (1 + 1e-12);
  double lo = std::max(0.2, reaching), hi = 5 * t.d / t.z;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (f(ball_on(t, mid), mid) >= 0 ? hi : lo) = mid;
  }
  return (lo + hi) / 2;
}

double smallest_ball(const DesignData& d, int g) {
  const Tooth t = tooth_of(d, g);
  const double to_form = ball_where(t, [&](const Ball& b, double) { return b.contact - t.form; });
  const double clear_of_root = ball_where(t, [&](const Ball& b, double D) { return b.centre - D - t.root; });
  return std::max(to_form, clear_of_root);
}

double largest_ball(const DesignData& d, int g) {
  const Tooth t = tooth_of(d, g);
  return ball_where(t, [&](const Ball& b, double) { return b.contact - t.eap; });
}

// The diameter at which a span over k teeth touches the flank: the span W (normal to the flanks) is the
// base tangent length of the transverse section times cos beta_b, and the contacts lie W cos beta_b / 2
// either side of the foot of the base radius.
double span_contact(const DesignData& d, int g, int k) {
  const Tooth t = tooth_of(d, g);
  const double transverse = (k - 1) * std::numbers::pi * t.d_b / t.z + t.d_b * (t.s_t / t.d + t.inv_alpha_t);
  const double w = transverse * std::cos(t.beta_b) * std::cos(t.beta_b);
  return std::sqrt(t.d_b * t.d_b + w * w);
}

double fewest_span_teeth(const DesignData& d, int g) {
  int k = 1;
  while (span_contact(d, g, k) < flank_form_diameter(d, g)) ++k;
  return k;
}

double most_span_teeth(const DesignData& d, int g) {
  int k = 1;
  while (k < d.teeth[g] && span_contact(d, g, k + 1) <= d.eap_diameter[g]) ++k;
  return k;
}

// --- Modes ---

const Mode kMetric{"metric", nullptr, nullptr};
const Mode kEnglish{"English units", [](DesignData& d) { d.unit_system = 2; }, nullptr};
Mode typed_pitch_error(int units) {
  return {units == 2 ? "typed pitch error, English units" : "typed pitch error", [units](DesignData& d) {
            d.unit_system = units;
            d.pitch_error_from_grade = 0;
          },
          nullptr};
}
Mode hardness_scale(int scale) {
  static const char* const names[3] = {"HRC", "Brinell", "Vickers"};
  return {names[scale], [scale](DesignData& d) {
            d.hardness_scale = scale;
            // The material's hardness in the scale, as the list gives it, with the curves that follow.
            material_properties(d, 0);
            material_properties(d, 1);
            updateSNcurves(d);
          },
          nullptr};
}
Mode rz(int units) {
  return {units == 2 ? "Rz, English units" : "Rz", [units](DesignData& d) { d.unit_system = units; },
          [](QDialog& w) {
            choose(w, "RaComboBox", 1);
            choose(w, "RafillComboBox", 1);
          }};
}
// Power and cycles entered: speed and time calculated.
Mode power_and_cycles(int units) {
  return {units == 2 ? "power and cycles entered, English units" : "power and cycles entered",
          [units](DesignData& d) { d.unit_system = units; },
          [](QDialog& w) { check(w, "speedcheckbox", true); }};
}
// The time entered, the cycles calculated.
const Mode kTimeEntered{"time entered", nullptr, [](QDialog& w) { check(w, "Cyclescheckbox", true); }};
// The S-N curves entered, limited pitting on or off for the pinion (case-hardened, which allows it).
Mode curves_entered(bool limited_pitting, int units = 1) {
  return {limited_pitting ? (units == 2 ? "curves entered, limited pitting, English units"
                                        : "curves entered, limited pitting")
                          : "curves entered",
          [=](DesignData& d) {
            d.unit_system = units;
            for (int g = 0; g < 2; ++g) {
              // Limited pitting on a material that allows it: case-hardened where another is drawn.
              if (limited_pitting && !allows_limited_pitting(d.material_type[g])) d.material_type[g] = 7;
              d.sn_estimate[g] = 1;
              d.limited_pitting[g] = limited_pitting ? 1 : 0;
            }
            updateSNcurves(d);
            d.sn_estimate[0] = d.sn_estimate[1] = 0;
          },
          nullptr};
}
// A load case not given: speed, torque and running time 0, as a design begun without the default design
// file holds it.
Mode load_not_given(bool time_entered) {
  return {time_entered ? "load not given, time entered" : "load not given",
          [](DesignData& d) {
            d.load_case_table[0].speed = d.load_case_table[0].torque = d.load_case_table[0].life_hours = 0;
          },
          [time_entered](QDialog& w) {
            if (time_entered) check(w, "Cyclescheckbox", true);
          }};
}
const Mode kOwnConstraints{"own constraints", [](DesignData& d) { d.constraints_use_defaults = 0; }, nullptr};
const Mode kOwnConstraintsEnglish{"own constraints, English units", [](DesignData& d) {
                                    d.constraints_use_defaults = 0;
                                    d.unit_system = 2;
                                  },
                                  nullptr};
Mode own_measurement(int units) {
  return {units == 2 ? "own balls and spans, English units" : "own balls and spans", [units](DesignData& d) {
            d.unit_system = units;
            // The balls and spans the defaults give this design, kept as typed.
            d.default_ball_diameter = 1;
            d.default_span_teeth = 1;
            set_unit_factors(d);
            calc_gear_geometry(d);
            d.default_ball_diameter = 0;
            d.default_span_teeth = 0;
          },
          nullptr};
}

// --- Running one bound ---

double held_value(const Bound& b, const DesignData& d, double stored) {
  return b.held_of ? b.held_of(d, stored) : stored;
}

void check_bound(const Bound& b, const Mode& mode, bool inside) {
  Session s(b.window, mode);
  DesignData& d = *s.d;
  const double factor = b.factor ? b.factor(d) : 1.0;
  const double edge = b.bound(d) / factor;  // in display units
  const bool upper = b.side == Side::highest || b.side == Side::highest_below;
  const bool excluded = b.side == Side::lowest_above || b.side == Side::highest_below;
  const double out = upper ? 1 : -1;
  // A step past the bound of a millionth of it, at least one unit of the last decimal typed.
  int k = b.whole ? 0 : decimals_of(typed_text(edge, b.decimals));
  double step = b.whole ? 1 : std::pow(10.0, -k);
  const double wanted = b.step ? b.step / factor : std::fabs(edge) * 1e-6;
  while (step < wanted) step *= 10;
  double value;
  // A bound the program measures (a ball's) is known to the measurement's precision: a step inside it.
  if (inside) value = excluded || b.step ? edge - out * step : edge;
  else value = excluded && !b.zero_not_given ? edge : edge + out * step;
  // The bound excluded is typed as the entry nearest it on its outer side.
  if (!inside && excluded && !b.zero_not_given && !b.whole) {
    const double unit = std::pow(10.0, -k);
    value = upper ? std::ceil(edge / unit - 1e-9) * unit : std::floor(edge / unit + 1e-9) * unit;
  }
  QString text = b.whole ? QString::number(std::llround(value)) : typed_text(value, b.decimals);
  // An entry outside an included bound stands for no number within it: every number its span holds (the
  // windows' rule of what an entry typed in another unit stands for) lies past the bound by the step.
  if (!inside && !excluded && !b.whole) {
    const auto stands_past = [&](const QString& t) {
      const EntrySpan span = entry_span(t.toDouble(), float(factor));
      return upper ? span.lowest / factor >= edge + wanted : span.highest / factor <= edge - wanted;
    };
    for (int more = 0; more < 10 && !stands_past(text); ++more) {
      value += out * step;
      text = typed_text(value, b.decimals);
    }
    ASSERT_TRUE(stands_past(text)) << text.toStdString();
  }
  SCOPED_TRACE(::testing::Message() << "typed \"" << text.toStdString() << "\" for the bound " << edge);
  const double entry = text.toDouble();
  const double expected = held_value(b, d, entry * factor);
  // An entry stands for the numbers within half a unit of its last decimal.
  const double tolerance =
      std::max(std::fabs(expected) * 2e-7, 0.5 * std::pow(10.0, -decimals_of(text)) * factor *
                                               std::fabs(held_value(b, d, 1.0) - held_value(b, d, 0.0)));
  const double before = b.held.get(d);
  auto as_shown = std::make_unique<DesignData>(d);
  as_shown->history_mode = 0;
  const std::string file_before = design_file_text(*as_shown);
  s.enter(s.edit(b.edit), text);
  const double now = b.held.get(d);
  const bool taken = std::fabs(now - expected) <= tolerance;
  if (inside) {
    EXPECT_TRUE(taken) << now << " stored for " << expected;
    EXPECT_EQ(s.scripted.warnings().join("|").toStdString(), "");
    EXPECT_EQ(unsavable_after_refresh(d), "");
    auto saved = std::make_unique<DesignData>(d);
    saved->history_mode = 0;
    const std::string file = design_file_text(*saved);
    auto opened = std::make_unique<DesignData>(d);
    const DesignFileResult r = read_design_text(*opened, file, "inside.mvl");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.note, "");
    // Opened again, the design is rated as the window left it.
    // (The main window rates every refresh from its first show on.)
    auto shown = std::make_unique<DesignData>(d);
    shown->rating_enabled = opened->rating_enabled = 1;
    refresh_design(*shown);
    refresh_design(*opened);
    EXPECT_TRUE(morvell::testing::same_figures(*shown, *opened, 2e-6, "form diameter", 1e-4));
    return;
  }
  EXPECT_FALSE(taken) << now << " stored for " << expected;
  EXPECT_EQ(now, before) << "a refused entry brings the value back";
  // The whole design as it was, and the current load that stands for the load case shown.
  {
    auto after = std::make_unique<DesignData>(d);
    after->history_mode = 0;
    EXPECT_EQ(design_file_text(*after), file_before) << "a refused entry leaves the design as it was";
    for (float DesignData::*v : {&DesignData::speed, &DesignData::torque, &DesignData::power, &DesignData::life_hours,
                                 &DesignData::load_cycles_pinion, &DesignData::load_cycles_wheel, &DesignData::f_beta_x})
      EXPECT_EQ(d.*v, (*as_shown).*v) << "a refused entry leaves the current load as it was";
    EXPECT_EQ(d.load_data_fixed_for, as_shown->load_data_fixed_for);
  }
  EXPECT_FALSE(s.scripted.warnings().isEmpty()) << "refused without a word";
  // The window's design with the value outside put into its file.
  auto file = std::make_unique<DesignData>(d);
  file->history_mode = 0;
  if (b.to_file) b.to_file(*file, expected);
  else b.held.set(*file, expected);
  const std::string text_of_file = design_file_text(*file);
  auto opened = std::make_unique<DesignData>(d);
  const DesignFileResult r = read_design_text(*opened, text_of_file, "outside.mvl");
  if (b.outside == Outside::opens) {
    EXPECT_TRUE(r.ok()) << r.message << " (" << b.why_it_opens << ")";
    return;
  }
  EXPECT_EQ(r.status, DesignFileStatus::malformed) << r.message;
  EXPECT_EQ(r.field, b.named_field ? b.named_field : b.field) << r.message;
}

// The load values of load case 1, where the windows store them and the file holds them.
Value current(float DesignData::*v) {
  return {[v](const DesignData& d) { return double(d.*v); }, [v](DesignData& d, double x) { d.*v = float(x); }};
}
std::function<void(DesignData&, double)> in_case(float LoadCase::*v) {
  return [v](DesignData& d, double x) { d.load_case_table[0].*v = float(x); };
}

double ratio(const DesignData& d) { return double(d.teeth[1]) / d.teeth[0]; }

// A value of gear g held in a member of each gear or in a pair.
Value of_gear(float DesignData::*pinion, float DesignData::*wheel, int g) {
  float DesignData::*v = g == 0 ? pinion : wheel;
  return {[v](const DesignData& d) { return double(d.*v); }, [v](DesignData& d, double x) { d.*v = float(x); }};
}
Value of_gear(float (DesignData::*pair)[2], int g) {
  return {[pair, g](const DesignData& d) { return double((d.*pair)[g]); },
          [pair, g](DesignData& d, double x) { (d.*pair)[g] = float(x); }};
}
Number value_of(const Value& v) { return v.get; }

// The bounds of the S-N data window's fields of gear g, with the curves entered: every stress above
// zero, the contact points at rising cycles (static, limited pitting, endurance knee, infinite life;
// the limited pitting point at most at the knee) and the bending points likewise; the stress numbers in
// their ranges. Fields as the design file numbers them: pinion 57 to 70, the wheel 27 further on.
std::vector<Bound> sn_bounds(int g, bool limited_pitting) {
  using D = DesignData;
  const int f = g == 0 ? 0 : 27;
  const char* const pin[14] = {"sigmahlimpinedit", "NLlim_pin_contedit", "sigmaHstat_pin_unfactorededit",
                               "NLstat_pin_contedit", "sigmaHpit_pin_unfactorededit", "NLpit_pin_contedit",
                               "sigmaHinf_pinedit", "NLinf_pin_contedit", "sigmaflimpinedit",
                               "NLlim_pin_bendedit", "sigmaFstat_pin_unfactorededit", "NLstat_pin_bendedit",
                               "sigmaFinf_pinedit", "NLinf_pin_bendedit"};
  const char* const wheel[14] = {"sigmahlimwheeledit", "NLlim_wheel_contedit", "sigmaHstat_wheel_unfactorededit",
                                 "NLstat_wheel_contedit", "sigmaHpit_wheel_unfactorededit", "NLpit_wheel_contedit",
                                 "sigmaHinf_wheeledit", "NLinf_wheel_contedit", "sigmaflimwheeledit",
                                 "NLlim_wheel_bendedit", "sigmaFstat_wheel_unfactorededit", "NLstat_wheel_bendedit",
                                 "sigmaFinf_wheeledit", "NLinf_wheel_bendedit"};
  const char* const* name = g == 0 ? pin : wheel;
  const Value knee = of_gear(&D::nl_lim_contact_pinion, &D::nl_lim_contact_wheel, g);
  const Value h_static = of_gear(&D::sigma_h_static_pinion, &D::sigma_h_static_wheel, g);
  const Value n_static = of_gear(&D::nl_static_contact_pinion, &D::nl_static_contact_wheel, g);
  const Value h_pit = of_gear(&D::sigma_h_pit_pinion, &D::sigma_h_pit_wheel, g);
  const Value n_pit = of_gear(&D::nl_pit_contact_pinion, &D::nl_pit_contact_wheel, g);
  const Value h_inf = of_gear(&D::sigma_h_inf_pinion, &D::sigma_h_inf_wheel, g);
  const Value n_inf = of_gear(&D::nl_inf_contact_pinion, &D::nl_inf_contact_wheel, g);
  const Value f_knee = of_gear(&D::nl_lim_bending_pinion, &D::nl_lim_bending_wheel, g);
  const Value f_static = of_gear(&D::sigma_f_static, g);
  const Value nf_static = of_gear(&D::nl_static_bending_pinion, &D::nl_static_bending_wheel, g);
  const Value f_inf = of_gear(&D::sigma_f_inf_pinion, &D::sigma_f_inf_wheel, g);
  const Value nf_inf = of_gear(&D::nl_inf_bending_pinion, &D::nl_inf_bending_wheel, g);
  const auto bound = [&](const char* what, int k, const Value& v, Number at, Side side, Number factor,
                         int named = 0) {
    Bound b{what, Window::sn_data, name[k], 57 + f + k, v, std::move(at), side, std::move(factor)};
    b.named_field = named ? named + f : 0;
    b.zero_not_given = k == 0 || k == 8;  // a stress number of 0 is one not given
    return b;
  };
  if (!limited_pitting)  // the limited pitting point hidden, on the knee: the knee follows the static point
    return {
        // (The knee refused, the limited pitting point stays on the knee before it, which the reader names.)
        bound("contact knee cycles, least", 1, knee, value_of(n_static), Side::lowest_above, one, 62),
        bound("contact static cycles, largest", 3, n_static, value_of(knee), Side::highest_below, one),
        bound("contact infinite-life cycles, least", 7, n_inf, value_of(knee), Side::lowest_above, one, 58),
        bound("contact stress number, largest", 0, of_gear(&D::sigma_hlim, g), ::at(2000), Side::highest, stress),
    };
  return {
      bound("contact stress number, largest", 0, of_gear(&D::sigma_hlim, g), ::at(2000), Side::highest, stress),
      bound("contact stress number, least", 0, of_gear(&D::sigma_hlim, g), ::at(0), Side::lowest_above, stress),
      bound("contact knee cycles, least", 1, knee, value_of(n_pit), Side::lowest, one, 62),
      bound("contact knee cycles, largest", 1, knee, value_of(n_inf), Side::highest_below, one),
      bound("contact static stress, least", 2, h_static, ::at(0), Side::lowest_above, stress),
      bound("contact static cycles, least", 3, n_static, ::at(0), Side::lowest_above, one),
      bound("contact static cycles, largest", 3, n_static, value_of(n_pit), Side::highest_below, one),
      bound("limited pitting stress, least", 4, h_pit, ::at(0), Side::lowest_above, stress),
      bound("limited pitting cycles, least", 5, n_pit, value_of(n_static), Side::lowest_above, one, 60),
      bound("limited pitting cycles, largest", 5, n_pit, value_of(knee), Side::highest, one),
      bound("contact infinite-life stress, least", 6, h_inf, ::at(0), Side::lowest_above, stress),
      bound("contact infinite-life cycles, least", 7, n_inf, value_of(knee), Side::lowest_above, one, 58),
      bound("bending stress number, largest", 8, of_gear(&D::sigma_flim, g), ::at(800), Side::highest, stress),
      bound("bending stress number, least", 8, of_gear(&D::sigma_flim, g), ::at(0), Side::lowest_above, stress),
      bound("bending knee cycles, least", 9, f_knee, value_of(nf_static), Side::lowest_above, one, 68),
      bound("bending knee cycles, largest", 9, f_knee, value_of(nf_inf), Side::highest_below, one),
      bound("bending static stress, least", 10, f_static, ::at(0), Side::lowest_above, stress),
      bound("bending static cycles, least", 11, nf_static, ::at(0), Side::lowest_above, one),
      bound("bending static cycles, largest", 11, nf_static, value_of(f_knee), Side::highest_below, one),
      bound("bending infinite-life stress, least", 12, f_inf, ::at(0), Side::lowest_above, stress),
      bound("bending infinite-life cycles, least", 13, nf_inf, value_of(f_knee), Side::lowest_above, one, 66),
  };
}

}  // namespace

#define PAIR(member, g)                                                                                    \
  Value {                                                                                                  \
    [](const DesignData& d) { return double(d.member[g]); },                                               \
        [](DesignData& d, double x) { d.member[g] = decltype(+d.member[g])(x); }                           \
  }
#define HELD(member)                                                                                       \
  Value {                                                                                                  \
    [](const DesignData& d) { return double(d.member); }, [](DesignData& d, double x) { d.member = float(x); } \
  }

namespace {

// A bound of a window and the modes it is checked in.
struct BoundRun {
  Bound bound;
  std::vector<Mode> modes;
};

std::vector<BoundRun> window_bound_runs() {
  const auto hardness = [](int scale, bool upper) {
    static const double words[3][2] = {{20, 70.9}, {187, 500}, {238, 1050}};  // "Minimum / Maximum value is"
    return at(words[scale][upper ? 1 : 0]);
  };
  const auto rz_of = [](const DesignData&, double entry) { return entry / 6; };
  const std::vector<Mode> both_units{kMetric, kEnglish};
  std::vector<BoundRun> runs = {
      // --- Rating input window ---
      {{"bending stress number, largest", Window::rating, "sigmaflimpinedit", 65, PAIR(sigma_flim, 0), at(800),
        Side::highest, stress},
       both_units},
      {{"bending stress number, least", Window::rating, "sigmaflimwheeledit", 92, PAIR(sigma_flim, 1), at(0),
        Side::lowest_above, stress, {}, {}, Outside::refused, "", true},
       both_units},
      {{"contact stress number, largest", Window::rating, "sigmahlimwheeledit", 84, PAIR(sigma_hlim, 1), at(2000),
        Side::highest, stress},
       both_units},
      {{"contact stress number, least", Window::rating, "sigmahlimpinedit", 57, PAIR(sigma_hlim, 0), at(0),
        Side::lowest_above, stress, {}, {}, Outside::refused, "", true},
       both_units},
      {{"Poisson's ratio, least", Window::rating, "poisson1edit", 71, PAIR(poisson_ratio, 0), at(0.2),
        Side::lowest_above, one},
       {kMetric}},
      {{"Poisson's ratio, largest", Window::rating, "poisson2edit", 98, PAIR(poisson_ratio, 1), at(0.35),
        Side::highest, one},
       {kMetric}},
      {{"modulus, least", Window::rating, "E1edit", 72, PAIR(elastic_modulus, 0), at(50000), Side::lowest_above,
        stress},
       both_units},
      {{"modulus, largest", Window::rating, "E2edit", 99, PAIR(elastic_modulus, 1), at(250000), Side::highest,
        stress},
       both_units},
      {{"yield stress, least", Window::rating, "sigmab1edit", 73, HELD(yield_stress_pinion), at(100),
        Side::lowest_above, stress},
       both_units},
      {{"yield stress, largest", Window::rating, "sigmab2edit", 100, HELD(yield_stress_wheel), at(1500),
        Side::highest, stress},
       both_units},
      {{"tensile strength, least", Window::rating, "sigmas2edit", 101, HELD(tensile_stress_wheel), at(100),
        Side::lowest_above, stress},
       both_units},
      {{"tensile strength, largest", Window::rating, "sigmas1edit", 74, HELD(tensile_stress_pinion), at(3000),
        Side::highest, stress},
       both_units},
      {{"grade, coarsest", Window::rating, "ISOgradepinedit", 77, PAIR(iso_grade, 0), at(12), Side::highest, one,
        {}, {}, Outside::refused, "", false, 6, 0, true},
       {kMetric}},
      {{"base pitch error, largest", Window::rating, "pitcherrorwheeledit", 104, PAIR(base_pitch_error, 1), at(400),
        Side::highest, length},
       {typed_pitch_error(1), typed_pitch_error(2)}},
      {{"base pitch error, least", Window::rating, "pitcherrorpinedit", 78, PAIR(base_pitch_error, 0), at(0),
        Side::lowest, length},
       {typed_pitch_error(1), typed_pitch_error(2)}},
      {{"flank roughness (Ra), least", Window::rating, "roughnesspinedit", 79, PAIR(flank_roughness, 0), at(0.1),
        Side::lowest, length, {}, {}, Outside::opens, "an Rz entry of six times it gives it"},
       both_units},
      {{"fillet roughness (Ra), largest", Window::rating, "roughnessfilwheeledit", 106, PAIR(fillet_roughness, 1),
        at(50), Side::highest, length},
       both_units},
      {{"flank roughness (Rz), least", Window::rating, "roughnesswheeledit", 105, PAIR(flank_roughness, 1), at(0.1),
        Side::lowest, length, rz_of},
       {rz(1), rz(2)}},
      {{"fillet roughness (Rz), largest", Window::rating, "roughnessfilpinedit", 80, PAIR(fillet_roughness, 0),
        at(50), Side::highest, length, rz_of, {}, Outside::opens, "an Ra entry of a sixth of it gives it"},
       {rz(1), rz(2)}},
      {{"viscosity, least", Window::rating, "viscosityedit", 107, HELD(lubricant_viscosity), at(30), Side::lowest,
        one},
       both_units},
      {{"viscosity, largest", Window::rating, "viscosityedit", 107, HELD(lubricant_viscosity), at(500),
        Side::highest, one},
       both_units},
      {{"application factor, least", Window::rating, "applicationfactoredit", 109, HELD(application_factor), at(1),
        Side::lowest, one},
       {kMetric}},
      {{"application factor, largest", Window::rating, "applicationfactoredit", 109, HELD(application_factor),
        at(10), Side::highest, one},
       {kMetric}},
      {{"misalignment, least", Window::rating, "FbetaXedit", 133, HELD(f_beta_x), at(0), Side::lowest, length, {},
        in_case(&LoadCase::f_beta_x)},
       both_units},
      {{"misalignment, largest", Window::rating, "FbetaXedit", 133, HELD(f_beta_x), at(1000), Side::highest, length,
        {}, in_case(&LoadCase::f_beta_x)},
       both_units},
      {{"speed, least", Window::rating, "speedpinedit", 130, current(&DesignData::speed), at(0), Side::lowest_above,
        one, {}, in_case(&LoadCase::speed), Outside::refused, "", true},
       {kMetric, load_not_given(false)}},
      {{"speed, largest", Window::rating, "speedpinedit", 130, current(&DesignData::speed), at(25000), Side::highest,
        one, {}, in_case(&LoadCase::speed), Outside::opens, "a wheel speed entered gives the pinion more"},
       {kMetric}},
      {{"wheel speed, largest", Window::rating, "speedwheeledit", 130, current(&DesignData::speed), at(25000),
        Side::highest, one, [](const DesignData& d, double n2) { return n2 * ratio(d); },
        in_case(&LoadCase::speed), Outside::opens, "the load-case window takes any speed"},
       {kMetric}},
      {{"torque, least", Window::rating, "torquepinedit", 131, current(&DesignData::torque), at(0),
        Side::lowest_above, torque, {}, in_case(&LoadCase::torque), Outside::refused, "", true},
       both_units},
      {{"wheel torque, largest", Window::rating, "torquewheeledit", 131, current(&DesignData::torque), at(50000),
        Side::highest, torque, [](const DesignData& d, double t2) { return t2 / ratio(d); },
        in_case(&LoadCase::torque), Outside::opens, "the load-case window takes any torque"},
       both_units},
      {{"power, largest", Window::rating, "poweredit", 131, current(&DesignData::power), at(25e6), Side::highest,
        power_unit, {},
        [](DesignData& d, double p) {
          d.load_case_table[0].torque = float(p / (2 * std::numbers::pi * d.load_case_table[0].speed / 60));
        },
        Outside::opens, "the torque of that power is one the load-case window takes"},
       {power_and_cycles(1), power_and_cycles(2)}},
      {{"running time, largest", Window::rating, "timeedit", 132, current(&DesignData::life_hours), at(1e5),
        Side::highest, one, {}, in_case(&LoadCase::life_hours), Outside::opens,
        "a number of cycles entered gives longer times"},
       {kTimeEntered}},
      {{"running time, least", Window::rating, "timeedit", 132, current(&DesignData::life_hours), at(0),
        Side::lowest_above, one, {}, in_case(&LoadCase::life_hours), Outside::refused, "", true},
       {kTimeEntered}},
      {{"cycles, least", Window::rating, "cyclespinedit", 132, current(&DesignData::load_cycles_pinion), at(0),
        Side::lowest_above, one, {},
        [](DesignData& d, double n1) { d.load_case_table[0].life_hours = float(n1 / (60 * d.speed)); },
        Outside::refused, "", true},
       {power_and_cycles(1)}},
      // --- Load-case window: any positive speed, torque and running time ---
      {{"load case speed, least", Window::load_cases, "speedpinedit", 130, current(&DesignData::speed), at(0),
        Side::lowest_above, one, {}, in_case(&LoadCase::speed), Outside::refused, "", true},
       {kMetric}},
      {{"load case wheel torque, least", Window::load_cases, "torquewheeledit", 131, current(&DesignData::torque),
        at(0), Side::lowest_above, torque, [](const DesignData& d, double t2) { return t2 / ratio(d); },
        in_case(&LoadCase::torque), Outside::refused, "", true},
       both_units},
      {{"load case running time, least", Window::load_cases, "timeedit", 132, current(&DesignData::life_hours),
        at(0), Side::lowest_above, one, {}, in_case(&LoadCase::life_hours), Outside::refused, "", true},
       {kTimeEntered, load_not_given(true)}},
      {{"load case speed, least", Window::load_cases, "speedwheeledit", 130, current(&DesignData::speed), at(0),
        Side::lowest_above, one, [](const DesignData& d, double n2) { return n2 * ratio(d); },
        in_case(&LoadCase::speed), Outside::refused, "", true},
       {load_not_given(false)}},
      {{"load case torque, least", Window::load_cases, "torquepinedit", 131, current(&DesignData::torque), at(0),
        Side::lowest_above, torque, {}, in_case(&LoadCase::torque), Outside::refused, "", true},
       {load_not_given(false)}},
      // --- Chamfer window (the tip chamfer angle is judged elsewhere) ---
      {{"edge chamfer, least", Window::chamfers, "Pinedgechamedit", 8, PAIR(edge_chamfer, 0), at(0), Side::lowest,
        length},
       both_units},
      {{"edge chamfer, largest", Window::chamfers, "Wheeledgechamedit", 9, PAIR(edge_chamfer, 1),
        [](const DesignData& d) { return std::min(module(d), double(d.face_width[1])) / 4; }, Side::highest,
        length},
       both_units},
      {{"edge chamfer angle, least", Window::chamfers, "pinedgechamang", 10, PAIR(edge_chamfer_angle, 0), at(0),
        Side::lowest, one},
       {kMetric}},
      {{"edge chamfer angle, largest", Window::chamfers, "wheeledgechamang", 11, PAIR(edge_chamfer_angle, 1), at(89),
        Side::highest, one},
       {kMetric}},
      {{"tip chamfer, least", Window::chamfers, "pinchamedit", 21, PAIR(tip_chamfer, 0), at(0), Side::lowest,
        length},
       {kMetric}},
      {{"tip chamfer, largest", Window::chamfers, "wheelchamedit", 22, PAIR(tip_chamfer, 1),
        [](const DesignData& d) { return module(d) / 4; }, Side::highest, length},
       both_units},
      // --- Face-offset window: 0.99 of the common face width either way ---
      {{"face offset, largest", Window::face_offset, "faceoffsetedit", 12, HELD(face_width_offset),
        [](const DesignData& d) { return 0.99 * d.active_face_width; }, Side::highest, length},
       both_units},
      {{"face offset, least", Window::face_offset, "faceoffsetedit", 12, HELD(face_width_offset),
        [](const DesignData& d) { return -0.99 * d.active_face_width; }, Side::lowest, length},
       both_units},
      // --- Constraints window: every row at both bounds, in both unit systems (the coefficients are the
      // same numbers in both; the root fillet's bound is the module's number of mm in both) ---
      // (The edits of the tip and EAP thickness carry each other's names.)
      {{"tip thickness, largest", Window::constraints, "pinEAPwidthedit", 39, PAIR(min_tip_thickness_coeff, 0),
        at(0.75), Side::highest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"tip thickness, least", Window::constraints, "wheelEAPwidthedit", 40, PAIR(min_tip_thickness_coeff, 1),
        at(0), Side::lowest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"EAP thickness, least", Window::constraints, "wheeltipwidthedit", 38, PAIR(min_eap_thickness_coeff, 1),
        at(0), Side::lowest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"EAP thickness, largest", Window::constraints, "pintipwidthedit", 37, PAIR(min_eap_thickness_coeff, 0),
        at(0.75), Side::highest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"bottom clearance, largest", Window::constraints, "wheelbottomclearanceedit", 42,
        PAIR(min_bottom_clearance_coeff, 1), at(1), Side::highest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"bottom clearance, least", Window::constraints, "pinbottomclearanceedit", 41,
        PAIR(min_bottom_clearance_coeff, 0), at(0), Side::lowest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"root fillet, largest", Window::constraints, "pinminfilletedit", 43, PAIR(min_root_fillet_coeff, 0), module,
        Side::highest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"root fillet, least", Window::constraints, "wheelminfilletedit", 44, PAIR(min_root_fillet_coeff, 1), at(0),
        Side::lowest, one},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"form to SAP, largest", Window::constraints, "pinformtoSAPedit", 45, PAIR(min_form_to_sap, 0),
        [](const DesignData& d) { return module(d) / 2; }, Side::highest, length},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"form to SAP, least", Window::constraints, "wheelformtoSAPedit", 46, PAIR(min_form_to_sap, 1), at(0),
        Side::lowest, length},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"base to form, least", Window::constraints, "wheelbasetoformedit", 48, PAIR(min_base_to_form, 1), at(0),
        Side::lowest, length},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"base to form, largest", Window::constraints, "pinbasetoformEdit", 47, PAIR(min_base_to_form, 0),
        [](const DesignData& d) { return module(d) / 2; }, Side::highest, length},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"maximum tip diameter, least", Window::constraints, "wheelmaxtipedit", 50, PAIR(max_tip_diameter, 1),
        [](const DesignData& d) { return std::max(d.root_diameter[1], d.form_diameter[1]); }, Side::lowest_above,
        length, {}, {}, Outside::opens, "a later change of the geometry leaves the root above it"},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"minimum root diameter, least", Window::constraints, "wheelminrootedit", 52, PAIR(min_root_diameter, 1),
        at(0), Side::lowest, length},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      {{"maximum tip diameter of the pinion, least", Window::constraints, "pinmaxtipedit", 49,
        PAIR(max_tip_diameter, 0),
        [](const DesignData& d) { return std::max(d.root_diameter[0], d.form_diameter[0]); }, Side::lowest_above,
        length, {}, {}, Outside::opens, "a later change of the geometry leaves the root above it"},
       {kOwnConstraints}},
      {{"minimum root diameter, largest", Window::constraints, "pinminrootedit", 51, PAIR(min_root_diameter, 0),
        [](const DesignData& d) { return d.tip_diameter[0]; }, Side::highest_below, length, {}, {},
        Outside::opens, "a later change of the geometry leaves the tip below it", false, 3},
       {kOwnConstraints, kOwnConstraintsEnglish}},
      // --- Measurement window: balls and spans that touch the active flank ---
      {{"ball, smallest", Window::measurement, "balldia1edit", 32, PAIR(ball_diameter, 0),
        [](const DesignData& d) { return smallest_ball(d, 0); }, Side::lowest, length, {}, {}, Outside::refused, "",
        false, 6, 2e-3},
       {own_measurement(1), own_measurement(2)}},
      {{"ball, largest", Window::measurement, "balldia2edit", 33, PAIR(ball_diameter, 1),
        [](const DesignData& d) { return largest_ball(d, 1); }, Side::highest, length, {}, {}, Outside::refused, "",
        false, 6, 2e-3},
       {own_measurement(1), own_measurement(2)}},
      {{"teeth spanned, fewest", Window::measurement, "N1edit", 35, PAIR(span_teeth, 0),
        [](const DesignData& d) { return fewest_span_teeth(d, 0); }, Side::lowest, one, {}, {}, Outside::refused, "",
        false, 6, 0, true},
       {own_measurement(1)}},
      {{"teeth spanned, most", Window::measurement, "N2edit", 36, PAIR(span_teeth, 1),
        [](const DesignData& d) { return most_span_teeth(d, 1); }, Side::highest, one, {}, {}, Outside::refused, "",
        false, 6, 0, true},
       {own_measurement(1)}},
      // --- Tolerances window ---
      {{"tolerance grade, finest", Window::tolerances, "ISOgradepinedit", 77, PAIR(iso_grade, 0), at(0), Side::lowest,
        one, {}, {}, Outside::refused, "", false, 6, 0, true},
       {kMetric}},
  };
  // The hardness in each scale, as the window's words give its range.
  for (int scale = 0; scale < 3; ++scale) {
    runs.push_back({{"hardness, largest", Window::rating, "HR1edit", 75, PAIR(surface_hardness, 0),
                     hardness(scale, true), Side::highest, one},
                    {hardness_scale(scale)}});
    runs.push_back({{"hardness, least", Window::rating, "HR2edit", 102, PAIR(surface_hardness, 1),
                     hardness(scale, false), Side::lowest, one, {}, {}, Outside::opens,
                     "the material list and a change of scale give softer gears"},
                    {hardness_scale(scale)}});
  }
  // The S-N curves entered, with and without limited pitting; the stresses in MPa and psi.
  for (int g = 0; g < 2; ++g)
    for (const bool limited_pitting : {true, false})
      for (const Bound& b : sn_bounds(g, limited_pitting)) {
        std::vector<Mode> modes{curves_entered(limited_pitting)};
        if (limited_pitting && std::string(b.what).find("stress") != std::string::npos)
          modes.push_back(curves_entered(true, 2));
        runs.push_back({b, modes});
      }
  return runs;
}

}  // namespace

TEST(WindowRanges, WhatEachWindowTakesOpensAndSavesWhatItRefusesTheReaderRefuses) {
  for (const BoundRun& run : window_bound_runs()) {
    for (const Mode& mode : run.modes) {
      for (const bool inside : {true, false}) {
        SCOPED_TRACE(std::string(run.bound.what) + ", " + mode.name + (inside ? ", just inside" : ", just outside"));
        check_bound(run.bound, mode, inside);
      }
    }
  }
}

namespace {

// A random design within the main window's ranges, with what the windows other than the main window
// depend on drawn too: units, hardness scale, materials (limited pitting where the material allows it),
// S-N curves estimated or entered, the load fixed for the pinion or the wheel.
void random_state(DesignData& d, std::mt19937_64& rng) {
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  static const float modules[] = {1.0f, 1.5f, 2.0f, 2.25f, 3.0f, 4.0f, 5.0f, 6.35f};
  d.geometry_manager_mode = 0;
  d.geometry_manager_override = 0;
  d.tooth_proportion_mode = 0;
  const float m = d.normal_module = modules[pick(8)];
  d.teeth[0] = 14 + pick(27);
  d.teeth[1] = d.teeth[0] + pick(3 * d.teeth[0]);
  d.desired_ratio = d.actual_ratio = float(double(d.teeth[1]) / d.teeth[0]);
  d.helix_angle = pick(3) == 0 ? 0.0f : float(uniform(5, 30));
  for (int g = 0; g < 2; ++g) {
    const float x = d.profile_shift[g] = float(uniform(-0.2, 0.5));
    d.addendum[g] = m * (1 + x);
    d.dedendum[g] = m * (1.25f - x);
    d.root_fillet_radius[g] = 0.38f * m;
    d.protuberance[g] = 0;
    d.face_width[g] = m * float(uniform(6, 15));
    d.tip_chamfer[g] = pick(2) ? 0.0f : 0.05f * m;
    d.edge_chamfer[g] = pick(2) ? 0.0f : 0.1f * m;
  }
  d.profile_shift_sum = d.profile_shift[0] + d.profile_shift[1];
  d.backlash_normal = float(uniform(0, 0.1)) * m;
  d.face_width_offset = 0;
  d.unit_system = 1 + pick(2);
  // Another hardness scale, the hardness converted as the rating input window's list converts it.
  static constexpr int32_t kConversions[3][3] = {{0, kHrcToHb, kHrcToHv}, {kHbToHrc, 0, kHbToHv},
                                                 {kHvToHrc, kHvToHb, 0}};
  const int scale = pick(3);
  if (scale != d.hardness_scale)
    for (float& h : d.surface_hardness) h = interpolate_hardness(h, kConversions[d.hardness_scale][scale]);
  d.hardness_scale = scale;
  for (int g = 0; g < 2; ++g) {
    d.material_type[g] = pick(12);
    if (pick(2)) material_properties(d, g);
    d.limited_pitting[g] = allows_limited_pitting(d.material_type[g]) && pick(2) ? 1 : 0;
    d.sn_estimate[g] = 1;
  }
  updateSNcurves(d);
  for (int g = 0; g < 2; ++g) d.sn_estimate[g] = pick(2);
  d.load_case_fixed_for[0] = d.load_data_fixed_for = 1 + pick(2);
}

}  // namespace

// The bounds of the table on seeded random designs (random_state), each state checked at one bound of
// one field, just inside or just outside it, in one of the modes the table gives the field. A state whose
// design the program would not save (the main window's own judgement, before any entry) is discarded. The
// number of states comes from MORVELL_WINDOW_RANGES_CASES.
TEST(WindowRanges, EachBoundHoldsOnRandomDesigns) {
  const std::vector<BoundRun> runs = window_bound_runs();
  property::Run property("WindowRanges.EachBoundHoldsOnRandomDesigns", "MORVELL_WINDOW_RANGES_CASES", 60, 5300);
  for (int k = 0; k < property.cases(); ++k) {
    if (!property.wanted(k)) continue;
    auto rng = property.rng(k);
    const BoundRun& run = runs[rng() % runs.size()];
    const Mode& base = run.modes[rng() % run.modes.size()];
    const bool inside = rng() % 2 == 0;
    const uint64_t state_seed = rng();
    const Mode mode{base.name,
                    [state_seed, base](DesignData& d) {
                      std::mt19937_64 state(state_seed);
                      random_state(d, state);
                      if (base.design) base.design(d);
                    },
                    base.window};
    SCOPED_TRACE(::testing::Message() << property.where(k) << ": " << run.bound.what << ", " << mode.name
                                      << (inside ? ", just inside" : ", just outside"));
    {
      auto drawn = program_design();
      mode.design(*drawn);
      set_unit_factors(*drawn);
      calc_gear_geometry(*drawn);
      if (!unsavable_after_refresh(*drawn).empty()) {
        property.discard("drawn designs the program does not save");
        continue;
      }
    }
    check_bound(run.bound, mode, inside);
    property.checked();
  }
}

namespace {

// Saves the design as the main window's Save does and opens the file again: the reader's result.
DesignFileResult saved_and_opened(const DesignData& d) {
  EXPECT_EQ(unsavable_after_refresh(d), "");
  auto saved = std::make_unique<DesignData>(d);
  saved->history_mode = 0;
  const std::string file = design_file_text(*saved);
  auto opened = std::make_unique<DesignData>(d);
  return read_design_text(*opened, file, "saved.mvl");
}

}  // namespace

// Limited pitting: the rating input window offers it for the material types its words name (all but
// "Input", grey and ferritic nodular cast iron and the nitrided and nitrocarburized steels), and a design
// with it saves and opens; a file giving it to another type is refused, naming the gear's field.
TEST(WindowRanges, LimitedPittingOnlyWhereTheMaterialAllowsIt) {
  const std::set<int> without{0, 3, 5, 9, 10, 11};
  for (int type = 0; type < 12; ++type) {
    for (int g = 0; g < 2; ++g) {
      SCOPED_TRACE(::testing::Message() << "material type " << type << ", gear " << g);
      Session s(Window::rating, kMetric);
      DesignData& d = *s.d;
      choose(*s.w, g == 0 ? "materialtypepin" : "materialtypewheel", type);
      auto* box = s.w->findChild<QCheckBox*>(g == 0 ? "limitedpittingbox" : "limitedpittingboxwheel");
      ASSERT_EQ(d.material_type[g], type);
      EXPECT_EQ(box->isEnabled(), !without.count(type));
      if (box->isEnabled()) {
        box->click();
        EXPECT_EQ(d.limited_pitting[g], 1);
        const DesignFileResult r = saved_and_opened(d);
        EXPECT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(r.note, "");
        continue;
      }
      EXPECT_EQ(d.limited_pitting[g], 0);
      auto file = std::make_unique<DesignData>(d);
      file->limited_pitting[g] = 1;
      auto opened = std::make_unique<DesignData>(d);
      const DesignFileResult r = read_design_text(*opened, design_file_text(*file), "pitting.mvl");
      EXPECT_EQ(r.status, DesignFileStatus::malformed) << r.message;
      EXPECT_EQ(r.field, g == 0 ? 55 : 82) << r.message;
    }
  }
}

// A change of the hardness scale converts both gears' hardness: from each end of the range each scale
// takes, the design in the new scale saves and opens.
TEST(WindowRanges, AChangeOfHardnessScaleLeavesADesignThatSaves) {
  static const float ends[3][2] = {{20, 70.9f}, {187, 500}, {238, 1050}};  // "Minimum / Maximum value is"
  for (int from = 0; from < 3; ++from)
    for (int to = 0; to < 3; ++to)
      for (int end = 0; end < 2; ++end) {
        if (to == from) continue;
        SCOPED_TRACE(::testing::Message() << "scale " << from << " to " << to << " from " << ends[from][end]);
        Session s(Window::rating, hardness_scale(from));
        DesignData& d = *s.d;
        s.enter(s.edit("HR1edit"), QString::number(ends[from][end]));
        s.enter(s.edit("HR2edit"), QString::number(ends[from][end]));
        ASSERT_EQ(d.surface_hardness[0], ends[from][end]);
        choose(*s.w, "ComboBoxhardness", to);
        ASSERT_EQ(d.hardness_scale, to);
        const DesignFileResult r = saved_and_opened(d);
        EXPECT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(r.note, "");
      }
}

// Load cases: the load-case window keeps at most nine, and a design with nine saves and opens them all
// without a remark; a file with a tenth is not opened as if it held nine: the reader says so.
TEST(WindowRanges, AtMostNineLoadCases) {
  Session s(Window::load_cases, kMetric);
  DesignData& d = *s.d;
  auto* create = s.w->findChild<QPushButton*>("Button2");
  while (d.load_case_count < 9) create->click();
  EXPECT_TRUE(s.scripted.warnings().isEmpty());
  create->click();
  EXPECT_EQ(d.load_case_count, 9);
  EXPECT_EQ(s.scripted.warnings().join("|"), "Maximum number of loadcases is 9\n \n ");
  const DesignFileResult r = saved_and_opened(d);
  EXPECT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.note, "");

  auto file = std::make_unique<DesignData>(d);
  file->history_mode = 0;
  std::string text = design_file_text(*file);
  text += "\r\n1000.000000\r\n100.000000\r\n10.000000\r\n1.000000\r\n1";
  auto opened = std::make_unique<DesignData>(d);
  const DesignFileResult ten = read_design_text(*opened, text, "ten.mvl");
  EXPECT_EQ(ten.note, "Design file ten.mvl holds more than 9 load cases: only the first 9 were read");
  EXPECT_EQ(opened->load_case_count, 9);
}

// S-N curves estimated: the S-N data window takes no point (its fields are locked), the design saves and
// opens, and a file holding a point that is not the estimate's is refused, naming that point.
TEST(WindowRanges, AnEstimatedCurveHoldsTheEstimatesPoints) {
  struct Point {
    const char* edit;
    int field;  // the pinion's; the wheel's lies 27 further on
  };
  const Point points[] = {{"NLlim_%s_contedit", 58},     {"sigmaHstat_%s_unfactorededit", 59},
                          {"NLstat_%s_contedit", 60},    {"sigmaHpit_%s_unfactorededit", 61},
                          {"NLpit_%s_contedit", 62},     {"sigmaHinf_%sedit", 63},
                          {"NLinf_%s_contedit", 64},     {"NLlim_%s_bendedit", 66},
                          {"sigmaFstat_%s_unfactorededit", 67}, {"NLstat_%s_bendedit", 68},
                          {"sigmaFinf_%sedit", 69},      {"NLinf_%s_bendedit", 70}};
  for (const bool limited_pitting : {false, true}) {
    const Mode estimated{"estimated", [limited_pitting](DesignData& d) {
                           d.limited_pitting[0] = d.limited_pitting[1] = limited_pitting ? 1 : 0;
                           d.sn_estimate[0] = d.sn_estimate[1] = 1;
                           updateSNcurves(d);
                         },
                         nullptr};
    Session s(Window::sn_data, estimated);
    DesignData& d = *s.d;
    const DesignFileResult r = saved_and_opened(d);
    EXPECT_TRUE(r.ok()) << r.message;
    for (int g = 0; g < 2; ++g)
      for (const Point& p : points) {
        char edit[64];
        std::snprintf(edit, sizeof edit, p.edit, g == 0 ? "pin" : "wheel");
        SCOPED_TRACE(std::string(edit) + (limited_pitting ? ", limited pitting" : ""));
        QLineEdit* e = s.edit(edit);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isReadOnly() || !e->isVisible());
        // The file: the design with one point moved off the estimate, by a hundred-thousandth.
        auto file = std::make_unique<DesignData>(d);
        file->history_mode = 0;
        auto lines = QString::fromStdString(design_file_text(*file)).split("\r\n");
        const int field = p.field + 27 * g;
        lines[field - 1] = QString::number(lines[field - 1].toDouble() * 1.00001, 'g', 9);
        auto opened = std::make_unique<DesignData>(d);
        const DesignFileResult moved = read_design_text(*opened, lines.join("\r\n").toStdString(), "moved.mvl");
        EXPECT_EQ(moved.status, DesignFileStatus::malformed) << moved.message;
        EXPECT_EQ(moved.field, field) << moved.message;
      }
  }
}

// A curve entered from one not given (a design begun without the default design file holds every point
// at 0): the S-N data window does not close on a curve begun and incomplete; it names the first value
// missing and takes the focus to it, in the order of the curve, until the curve is whole. The design
// then saves and opens. Choosing the estimate instead, with no stress number given, leaves the curve not
// given, and the window closes.
TEST(WindowRanges, TheSnWindowClosesOnlyOnWholeCurves) {
  const auto begun_without_file = [] {
    auto d = std::make_unique<DesignData>();
    set_startup_values(*d);
    d->unit_system = 1;
    set_unit_factors(*d);
    calc_gear_geometry(*d);
    return d;
  };
  // The pinion's curves as the user enters them, each value in the field the window asks for next.
  struct Asked {
    const char* named;  // the second warning line
    const char* edit;
    const char* typed;
  };
  const Asked asked[] = {
      {"Enter its contact static cycles", "NLstat_pin_contedit", "100000"},
      {"Enter its contact stress number", "sigmahlimpinedit", "1500"},
      {"Enter its contact endurance cycles", "NLlim_pin_contedit", "50000000"},
      {"Enter its contact infinite-life stress", "sigmaHinf_pinedit", "1275"},
      {"Enter its contact infinite-life cycles", "NLinf_pin_contedit", "1e10"},
      {"Enter its bending static cycles", "NLstat_pin_bendedit", "1000"},
      {"Enter its bending endurance cycles", "NLlim_pin_bendedit", "3000000"},
      {"Enter its bending infinite-life stress", "sigmaFinf_pinedit", "425"},
      {"Enter its bending infinite-life cycles", "NLinf_pin_bendedit", "1e10"},
  };
  {
    auto d = begun_without_file();
    forms::ScriptedModalServices scripted;
    forms::ScopedServices use(scripted);
    TSNcurveForm w(*d);
    scripted.modal_actions["SNcurveForm"].push_back([&](QDialog&) {
      w.activateWindow();
      QApplication::setActiveWindow(&w);
      const auto type = [&](const char* edit, const char* text) {
        auto* e = w.findChild<QLineEdit*>(edit);
        e->setFocus(Qt::TabFocusReason);
        e->setText(text);
        w.OKbutton->setFocus(Qt::TabFocusReason);
      };
      type("sigmaHstat_pin_unfactorededit", "2400");
      type("sigmaFstat_pin_unfactorededit", "1250");
      for (const Asked& a : asked) {
        SCOPED_TRACE(a.named);
        w.OKbutton->click();
        EXPECT_TRUE(w.isVisible());
        if (scripted.warnings().isEmpty()) break;
        EXPECT_EQ(scripted.warnings().back(),
                  QString("S-N curve data of pinion is not complete\n") + a.named + "\nor choose Estimate S-N Curve Data");
        EXPECT_EQ(w.focusWidget(), w.findChild<QLineEdit*>(a.edit));
        type(a.edit, a.typed);
      }
      const int warnings = int(scripted.warnings().size());
      w.OKbutton->click();
      EXPECT_FALSE(w.isVisible());
      EXPECT_EQ(int(scripted.warnings().size()), warnings);
      return QDialog::Accepted;
    });
    scripted.show_modal(w);
    EXPECT_TRUE(sn_curve_problem(*d, 0, true).ok()) << sn_curve_problem(*d, 0, true).text;
    EXPECT_EQ(d->sigma_h_pit_pinion, 1500.0f);  // on the knee, limited pitting being off
    EXPECT_EQ(d->nl_pit_contact_pinion, 5e7f);
    const DesignFileResult r = saved_and_opened(*d);
    EXPECT_TRUE(r.ok()) << r.message;
  }
  {
    auto d = begun_without_file();
    forms::ScriptedModalServices scripted;
    forms::ScopedServices use(scripted);
    TSNcurveForm w(*d);
    scripted.modal_actions["SNcurveForm"].push_back([&](QDialog&) {
      w.activateWindow();
      QApplication::setActiveWindow(&w);
      auto* e = w.findChild<QLineEdit*>("NLinf_wheel_bendedit");
      e->setFocus(Qt::TabFocusReason);
      e->setText("1e10");
      w.OKbutton->click();
      EXPECT_TRUE(w.isVisible());
      w.SNenterwheelcheckbox->click();
      w.OKbutton->click();
      EXPECT_FALSE(w.isVisible());
      return QDialog::Accepted;
    });
    scripted.show_modal(w);
    EXPECT_EQ(d->nl_inf_bending_wheel, 0.0f);
    const DesignFileResult r = saved_and_opened(*d);
    EXPECT_TRUE(r.ok()) << r.message;
  }
}

// The rating input window on a design begun without the default design file: a stress number entered,
// or the estimate chosen with and without stress numbers, leaves curves that are whole or not given,
// and the design saves.
TEST(WindowRanges, RatingInputsBeforeAnyCurveLeaveADesignThatSaves) {
  const Mode begun{"begun without the default design file", [](DesignData& d) {
                     auto kept = std::make_unique<DesignData>(d);
                     set_startup_values(d);
                     d.form_scale_divisor = kept->form_scale_divisor;
                     d.form_scale_multiplier = kept->form_scale_multiplier;
                   },
                   nullptr};
  struct Step {
    const char* what;
    std::function<void(Session&)> act;
  };
  const Step steps[] = {
      {"contact stress number", [](Session& s) { s.enter(s.edit("sigmahlimpinedit"), "1500"); }},
      {"bending stress number", [](Session& s) { s.enter(s.edit("sigmaflimwheeledit"), "500"); }},
      {"estimate without stress numbers", [](Session& s) { check(*s.w, "SNentercheckbox", true); }},
      {"estimate after a stress number", [](Session& s) {
         s.enter(s.edit("sigmahlimpinedit"), "1500");
         check(*s.w, "SNentercheckbox", true);
       }},
      {"limited pitting", [](Session& s) {
         s.enter(s.edit("sigmahlimpinedit"), "1500");
         check(*s.w, "limitedpittingbox", true);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Session s(Window::rating, begun);
    step.act(s);
    for (int g = 0; g < 2; ++g) EXPECT_TRUE(sn_curve_problem(*s.d, g, true).ok()) << sn_curve_problem(*s.d, g, true).text;
    EXPECT_EQ(unsavable_after_refresh(*s.d), "");
  }
}

// A finished span the measurement window takes (a thickness from 0.85 of the nominal one up) gives the
// backlash, which with the geometry manager active is the entered backlash of the passes that follow:
// as for a finished thickness typed in the main window, a span whose thinning takes the backlash past
// 0.15 m_n is refused, naming the backlash, and one within it is taken; the design saves either way.
// Thick teeth (shifts of 1 and 0.5), where 0.85 of the nominal thickness is a thinning of 0.3 m_n. The
// thinning for a backlash jn is worked out here as jn / cos(alpha_n) in the normal section.
TEST(WindowRanges, AFinishedMeasurementLeavesABacklashThatSaves) {
  const Mode thick{"thick teeth", [](DesignData& d) {
                     d.geometry_manager_mode = 0;
                     d.profile_shift[0] = 1.0f;
                     d.profile_shift[1] = 0.5f;
                     d.profile_shift_sum = 1.5f;
                   },
                   nullptr};
  for (int i = 0; i < 2; ++i) {
    for (const double share : {0.8501, 0.13, 0.17}) {
      SCOPED_TRACE(::testing::Message() << (i == 0 ? "pinion" : "wheel") << ", " << share);
      Session s(Window::measurement, thick);
      DesignData& d = *s.d;
      const float before = d.thickness_finished_transverse[i];
      const long double m = d.normal_module;
      const long double cos_beta = std::cos(d.helix_angle * 3.14159265358979323846L / 180);
      const long double thinning_n =
          share > 0.5 ? (1 - share) * d.thickness_nominal_normal[i]
                      : share * m / std::cos(d.normal_pressure_angle * 3.14159265358979323846L / 180);
      const float target = float(ld(d.thickness_nominal_transverse[i]) - thinning_n / cos_beta);
      const double span = span_measurement(d.span_teeth[i], d.teeth[i], target, d.normal_module, d.helix_angle,
                                           d.normal_pressure_angle, nullptr);
      s.enter(s.edit(i == 0 ? "chordspan1finedit" : "chordspan2finedit"), QString::number(span, 'f', 6));
      if (share == 0.13) {
        EXPECT_NEAR(d.thickness_finished_transverse[i], target, 1e-4);
        EXPECT_TRUE(s.scripted.warnings().isEmpty());
        EXPECT_LE(d.backlash_normal, 0.15 * m);
      } else {
        EXPECT_EQ(d.thickness_finished_transverse[i], before);
        ASSERT_EQ(s.scripted.warnings().size(), 1);
        EXPECT_TRUE(s.scripted.warnings()[0].contains("normal backlash would be larger than 0.15 times the module"))
            << s.scripted.warnings()[0].toStdString();
      }
      EXPECT_EQ(unsavable_after_refresh(d), "");
    }
  }
}
