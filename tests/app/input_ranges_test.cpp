// One range per value, as a property over the design file's fields that the main window takes: for each
// bound a field's window names, in each geometry-manager mode where the field can be typed (0 module
// fixed, 1 centre distance fixed, 2 both fixed, and the manager overridden) and in metric and English
// units, a value just inside and one just outside it, typed as a user types it (at most six decimals of
// the shown unit; the module as a diametral pitch in English units).
//   - Just inside: the window takes the value as typed, and the design then saves, and the saved file
//     opens without a refusal or a remark.
//   - Just outside: the window does not take it (it refuses or holds it at its bound), and a design file
//     holding it, everything else as the window left the design, is refused by the reader, which names
//     that field (or, for a centre distance whose module would leave its range, the centre distance).
//     Where another entry of the program gives the same stored value, the file opens, and the table says
//     why.
// So what the window accepts the reader opens and the saver saves, and what the window refuses the reader
// refuses. The values are worked out from the design shown (its module, the module that follows a
// centre distance, its nominal thickness), not from the program's range table.
//
// A second property enters seeded random values into the fields whose entry moves what the geometry
// manager derives (the centre distance in mode 0, the module in mode 1, the numbers of teeth in mode 2),
// near the ends of its range (MORVELL_INPUT_RANGES_CASES sets the number of seeded cases):
// whatever the window takes saves and opens again, and what it refuses leaves the design as it was with a
// warning that names the derived value.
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
#include <random>
#include <string>
#include <vector>

#include "design_data.h"
#include "design_file.h"
#include "entry_value.h"
#include "field_events.h"
#include "main_window.h"
#include "modal_services.h"
#include "program_design.h"
#include "property.h"
#include "scripted_modal_services.h"
#include "startup_values.h"
#include "test_support.h"

using namespace morvell;
using forms::ScriptedModalServices;
using morvell::testing::program_design;

namespace {

constexpr int kOverridden = 3;  // the geometry manager overridden: module, centre distance and teeth typed

const char* mode_name(int mode) {
  static const char* const names[] = {"mode 0", "mode 1", "mode 2", "overridden"};
  return names[mode];
}

// The program's design in its main window, in the mode asked for (the start-up's is mode 1) and the unit
// system (1 metric, 2 English), shown and active, with scripted modal services.
// The windows of several sessions may share one script of the modal services.
struct Session {
  Session(int mode, int units, const std::function<void(DesignData&)>& prepare = nullptr,
          ScriptedModalServices* shared = nullptr)
      : scripted(shared ? *shared : own) {
    d = program_design();
    d->unit_system = units;
    set_unit_factors(*d);
    if (prepare) prepare(*d);
    if (!shared) use = std::make_unique<forms::ScopedServices>(scripted);
    w = std::make_unique<TMainForm>(*d);
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    if (mode == kOverridden) w->Overide2->trigger();
    if (mode == 0 && w->CheckBoxCentre->isChecked()) w->CheckBoxCentre->click();
    if (mode == 2 && !w->CheckBoxmodule->isChecked()) w->CheckBoxmodule->click();
    EXPECT_EQ(d->geometry_manager_mode, mode == kOverridden ? 0 : mode);
    EXPECT_EQ(d->geometry_manager_override, mode == kOverridden ? 1 : 0);
    park();
    scripted.clear();
  }
  ~Session() {
    w.reset();
    use.reset();
  }

  void park() { w->Showplotbutton->setFocus(Qt::TabFocusReason); }

  void enter(QLineEdit* edit, const QString& text) {
    ASSERT_TRUE(edit->isEnabled()) << edit->objectName().toStdString();
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(text);
    park();
    if (w->focusWidget() == edit) park();
  }

  std::unique_ptr<DesignData> d;
  ScriptedModalServices own;
  ScriptedModalServices& scripted;
  std::unique_ptr<forms::ScopedServices> use;
  std::unique_ptr<TMainForm> w;
};

// Saved as Save saves it and opened again: the reader's result.
DesignFileResult saved_and_opened(const DesignData& d) {
  auto saved = std::make_unique<DesignData>(d);
  saved->history_mode = 0;
  const std::string text = design_file_text(*saved);
  auto opened = std::make_unique<DesignData>(d);
  return read_design_text(*opened, text, "saved.mvl");
}

using Number = std::function<double(const DesignData&)>;

// A stored value of the design, read and written as a number.
struct Value {
  std::function<double(const DesignData&)> get;
  std::function<void(DesignData&, double)> set;
};
Value scalar(float DesignData::*v) {
  return {[v](const DesignData& d) { return double(d.*v); }, [v](DesignData& d, double x) { d.*v = float(x); }};
}
Value of_gear(float (DesignData::*pair)[2], int g) {
  return {[pair, g](const DesignData& d) { return double((d.*pair)[g]); },
          [pair, g](DesignData& d, double x) { (d.*pair)[g] = float(x); }};
}
Value teeth_of(int g) {
  return {[g](const DesignData& d) { return double(d.teeth[g]); },
          [g](DesignData& d, double x) { d.teeth[g] = int32_t(x); }};
}

// How a field shows its stored value: as it is, as a length (mm or inch), (the module) as the diametral
// pitch 25.4 / m_n in English units, or (a normal backlash) as the transverse backlash along the line of
// action, j_n / cos(beta_b).
enum class Shown { as_is, length, module, transverse };

double cos_beta_b(const DesignData& d) { return std::cos(d.base_helix_angle * M_PI / 180); }
double to_shown(Shown s, const DesignData& d, double stored) {
  if (s == Shown::as_is) return stored;
  if (s == Shown::module) return d.unit_system == 2 ? 25.4 / stored : stored;
  if (s == Shown::transverse) stored /= cos_beta_b(d);
  return stored / d.length_unit_factor;
}
double from_shown(Shown s, const DesignData& d, double shown) {
  if (s == Shown::as_is) return shown;
  if (s == Shown::module) return d.unit_system == 2 ? 25.4 / shown : shown;
  return shown * d.length_unit_factor * (s == Shown::transverse ? cos_beta_b(d) : 1.0);
}

enum class Side { lowest, lowest_above, highest };  // the bound included, or (lowest_above) excluded
enum class Outside { refused, opens };

struct Bound {
  const char* what;
  std::vector<int> modes;
  std::vector<int> units;
  int field;                    // the design file's field
  QLineEdit* TMainForm::*edit;
  Value held;                   // the value the entry stores
  Number bound;                 // in stored units, from the design shown
  Side side;
  Shown shown = Shown::as_is;
  double step = 0;              // stored units past the bound (0: one unit of the sixth decimal shown)
  bool whole = false;           // a number of teeth
  Outside outside = Outside::refused;
  const char* why_it_opens = "";
  int named_field = 0;          // the field the reader names for the value outside (0: `field`)
  std::function<void(DesignData&)> prepare = nullptr;      // the design before its window opens
  std::function<void(DesignData&, double)> to_file = nullptr;  // the file's value of a held value
  double held_rounding = 0;     // a held value worked out again from what it gives (mm)
  std::function<void(TMainForm&)> choose = nullptr;  // what is chosen in the window before the entry
};

QString typed_text(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  // Trailing zeros are not typed.
  std::string s = text;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return QString::fromStdString(s);
}

// A session in each mode and unit system, opened once; each entry starts from the design it first showed.
struct Sessions {
  Sessions() : use(scripted) {}
  Session& at(int mode, int units) {
    auto& kept = open[mode][units - 1];
    if (!kept.session) {
      kept.session = std::make_unique<Session>(mode, units, nullptr, &scripted);
      kept.shown = std::make_unique<DesignData>(*kept.session->d);
    }
    Session& s = *kept.session;
    s.w->activateWindow();  // another session's window may have been active
    QApplication::setActiveWindow(s.w.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(s.w.get()));
    *s.d = *kept.shown;
    s.w->SetMain_textboxes();
    s.park();
    s.scripted.clear();
    return s;
  }
  struct Kept {
    std::unique_ptr<Session> session;
    std::unique_ptr<DesignData> shown;
  };
  ScriptedModalServices scripted;
  forms::ScopedServices use;
  Kept open[4][2];
};

void check_bound(Sessions& sessions, const Bound& b, int mode, int units, bool inside) {
  std::unique_ptr<Session> own;
  if (b.prepare || b.choose) own = std::make_unique<Session>(mode, units, b.prepare);
  Session& s = own ? *own : sessions.at(mode, units);
  DesignData& d = *s.d;
  if (b.choose) b.choose(*s.w);
  const double edge = b.bound(d);
  const double out = b.side == Side::highest ? 1 : -1;
  // Past the bound by the step, which is at least one unit of the sixth decimal of the shown unit.
  double past = b.whole ? 1 : b.step;
  if (!b.whole) {
    const double unit = std::fabs(from_shown(b.shown, d, to_shown(b.shown, d, edge) + 1e-6) - edge);
    past = std::max(past, std::isfinite(unit) ? 2 * unit : 1e-6);
    // And past the float the bound is stored as.
    past = std::max(past, 4 * double(std::nextafter(float(std::fabs(edge)), INFINITY) - float(std::fabs(edge))));
  }
  double value;
  if (inside) value = b.side == Side::lowest_above ? edge + past : edge;
  else value = b.side == Side::lowest_above ? edge : edge + out * past;
  const QString text = b.whole ? QString::number(std::llround(value)) : typed_text(to_shown(b.shown, d, value));
  SCOPED_TRACE(::testing::Message() << "typed \"" << text.toStdString() << "\" for the bound " << edge);
  const double expected = b.whole ? value : from_shown(b.shown, d, text.toDouble());
  // An entry stands for the numbers within half a unit of its sixth decimal.
  const double tolerance =
      b.whole ? 0
              : std::max({std::fabs(expected) * 2e-7, b.held_rounding,
                          std::fabs(from_shown(b.shown, d, text.toDouble() + kEntryHalfUnit) - expected)});
  const double before = b.held.get(d);
  s.enter(s.w.get()->*b.edit, text);
  const double now = b.held.get(d);
  const bool taken = std::fabs(now - expected) <= tolerance;
  if (inside) {
    EXPECT_TRUE(taken) << now << " stored for " << expected << "; warnings: "
                       << s.scripted.warnings().join("|").toStdString();
    EXPECT_EQ(unsavable_after_refresh(d), "");
    const DesignFileResult r = saved_and_opened(d);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.note, "");
    return;
  }
  EXPECT_FALSE(taken) << now << " stored for " << expected << " (before " << before << ")";
  EXPECT_FALSE(s.scripted.warnings().isEmpty()) << "not taken without a word";
  // The window's design with the value outside put into its file.
  auto file = std::make_unique<DesignData>(d);
  file->history_mode = 0;
  if (b.to_file) b.to_file(*file, expected);
  else b.held.set(*file, expected);
  const std::string file_text = design_file_text(*file);
  auto opened = std::make_unique<DesignData>(d);
  const DesignFileResult r = read_design_text(*opened, file_text, "outside.mvl");
  if (b.outside == Outside::opens) {
    EXPECT_TRUE(r.ok()) << r.message << " (" << b.why_it_opens << ")";
    return;
  }
  EXPECT_EQ(r.status, DesignFileStatus::malformed) << r.message;
  EXPECT_EQ(r.field, b.named_field ? b.named_field : b.field) << r.message;
}

double module(const DesignData& d) { return d.normal_module; }
Number at(double v) {
  return [v](const DesignData&) { return v; };
}

// The centre distance (mm) at which the design's teeth, shifts and angles give the module m, as the
// zero-backlash centre distance of the design scales with its module.
double centre_for_module(const DesignData& d, double m) {
  return double(d.centre_distance_from_shifts) / double(d.normal_module) * m;
}

const std::vector<int> kAllModes{0, 1, 2, kOverridden};
const std::vector<int> kBothUnits{1, 2};
const std::vector<int> kMetric{1};
const std::vector<int> kEnglish{2};

}  // namespace

// Types a centre distance (in the unit shown) before the entry.
std::function<void(TMainForm&)> centre_distance_typed(const char* text) {
  return [text](TMainForm& w) {
    w.Centredistedit->setFocus(Qt::TabFocusReason);
    w.Centredistedit->setText(text);
    w.Showplotbutton->setFocus(Qt::TabFocusReason);
  };
}

TEST(InputRanges, WhatTheWindowTakesOpensAndSavesWhatItRefusesTheReaderRefuses) {
  using T = TMainForm;
  const Bound bounds[] = {
      // Module (diametral pitch in English units): 0.5 to 25.4 mm wherever it is typed.
      {"module, least", {0, 2, kOverridden}, kBothUnits, 2, &T::Moduleedit, scalar(&DesignData::normal_module),
       at(0.5), Side::lowest, Shown::module, 0.005},
      {"module, largest", {0}, kBothUnits, 2, &T::Moduleedit, scalar(&DesignData::normal_module),
       at(25.4), Side::highest, Shown::module, 0.05},
      // Overridden, the tips are lowered to clear the mating roots at the centre distance typed, which
      // must leave both gears a tooth: a module of 25.4 mm with 23 and 32 teeth needs about 740 mm.
      {"module, largest, at a centre distance of 1000 mm", {kOverridden}, kMetric, 2, &T::Moduleedit,
       scalar(&DesignData::normal_module), at(25.4), Side::highest, Shown::module, 0.05, false, Outside::refused,
       "", 0, nullptr, nullptr, 0, centre_distance_typed("1000")},
      {"module, largest, at a centre distance of 40 inch", {kOverridden}, kEnglish, 2, &T::Moduleedit,
       scalar(&DesignData::normal_module), at(25.4), Side::highest, Shown::module, 0.05, false, Outside::refused,
       "", 0, nullptr, nullptr, 0, centre_distance_typed("40")},
      // Angles, in degrees in both unit systems.
      {"pressure angle, least", kAllModes, kMetric, 3, &T::Pressureangleedit,
       scalar(&DesignData::normal_pressure_angle), at(10), Side::lowest, Shown::as_is, 0.01},
      {"pressure angle, largest", kAllModes, kMetric, 3, &T::Pressureangleedit,
       scalar(&DesignData::normal_pressure_angle), at(30), Side::highest, Shown::as_is, 0.01},
      {"helix angle, least", kAllModes, kMetric, 4, &T::Helixangleedit, scalar(&DesignData::helix_angle), at(0),
       Side::lowest, Shown::as_is, 0.01},
      // (45 itself is held at 44.99.)
      {"helix angle, largest", {0, 1, 2}, kMetric, 4, &T::Helixangleedit, scalar(&DesignData::helix_angle),
       at(44.99), Side::highest, Shown::as_is, 0.01},
      {"helix angle, largest, at a centre distance of 100 mm", {kOverridden}, kMetric, 4, &T::Helixangleedit,
       scalar(&DesignData::helix_angle), at(44.99), Side::highest, Shown::as_is, 0.01, false, Outside::refused, "",
       0, nullptr, nullptr, 0, centre_distance_typed("100")},
      // Centre distance: in mode 1 the module follows it, and the reader names the centre distance.
      {"centre distance, least module", {1}, kBothUnits, 5, &T::Centredistedit, scalar(&DesignData::centre_distance),
       [](const DesignData& d) { return centre_for_module(d, 0.5) + 0.05; }, Side::lowest, Shown::length, 0.1},
      {"centre distance, largest module", {1}, kBothUnits, 5, &T::Centredistedit,
       scalar(&DesignData::centre_distance), [](const DesignData& d) { return centre_for_module(d, 25.4) - 0.5; },
       Side::highest, Shown::length, 1.0},
      // Overridden, it is typed as it stands: at most 5000 mm, and at least the one that leaves both gears a
      // tooth once the tips are lowered to clear the mating roots (a bound of the design, whose own test
      // finds it from the message).
      {"centre distance, largest", {kOverridden}, kBothUnits, 5, &T::Centredistedit,
       scalar(&DesignData::centre_distance), at(5000), Side::highest, Shown::length},
      // Face widths: above 0 (0 is held at 0.1 mm), at most 1000 mm.
      {"face width, least", {1}, kBothUnits, 6, &T::Pinfacewidthedit, of_gear(&DesignData::face_width, 0), at(0),
       Side::lowest_above, Shown::length},
      {"face width of the wheel, largest", {1}, kBothUnits, 7, &T::Wheelfacewidthedit,
       of_gear(&DesignData::face_width, 1), at(1000), Side::highest, Shown::length},
      // Edge chamfers: 0 to 0.25 m_n, and to 0.25 of the face on narrow faces.
      {"edge chamfer, least", {1}, kBothUnits, 8, &T::Pinedgechamedit, of_gear(&DesignData::edge_chamfer, 0), at(0),
       Side::lowest, Shown::length},
      {"edge chamfer, largest", {0, 1}, kBothUnits, 9, &T::Wheeledgechamedit, of_gear(&DesignData::edge_chamfer, 1),
       [](const DesignData& d) { return module(d) / 4; }, Side::highest, Shown::length},
      {"edge chamfer on a narrow face, largest", {1}, kBothUnits, 8, &T::Pinedgechamedit,
       of_gear(&DesignData::edge_chamfer, 0), [](const DesignData& d) { return d.face_width[0] / 4; }, Side::highest,
       Shown::length, 0, false, Outside::refused, "", 0, [](DesignData& d) { d.face_width[0] = 1.5f; }},
      // Numbers of teeth: 6 to 999 where they are typed.
      {"pinion teeth, fewest", {0, kOverridden}, kMetric, 13, &T::Z1edit, teeth_of(0), at(6), Side::lowest,
       Shown::as_is, 0, true},
      {"wheel teeth, most", {0}, kMetric, 14, &T::Z2edit, teeth_of(1), at(999), Side::highest,
       Shown::as_is, 0, true},
      {"wheel teeth, most, at a centre distance of 2500 mm", {kOverridden}, kMetric, 14, &T::Z2edit, teeth_of(1),
       at(999), Side::highest, Shown::as_is, 0, true, Outside::refused, "", 0, nullptr, nullptr, 0,
       centre_distance_typed("2500")},
      // Profile shifts typed: -1 to 1.5; a shift sum held gives the other gear the rest, up to 2.5 either way.
      {"pinion shift, least", {0}, kMetric, 15, &T::x1edit, of_gear(&DesignData::profile_shift, 0), at(-1),
       Side::lowest, Shown::as_is, 0.01, false, Outside::opens, "the other gear takes the rest of a shift sum held"},
      {"wheel shift, largest", {0}, kMetric, 16, &T::x2edit, of_gear(&DesignData::profile_shift, 1), at(1.5),
       Side::highest, Shown::as_is, 0.01, false, Outside::opens, "the other gear takes the rest of a shift sum held"},
      // Normal backlash with the geometry manager active: 0 to 0.15 m_n (held as the thinned teeth give it
      // back, within a ten-thousandth of the bound).
      {"backlash, least", {0, 1, 2}, kBothUnits, 17, &T::Backlashedit, scalar(&DesignData::backlash_normal), at(0),
       Side::lowest, Shown::length, 0.001, false, Outside::refused, "", 0, nullptr, nullptr, 1e-4},
      {"backlash, largest", {0, 1, 2}, kBothUnits, 17, &T::Backlashedit, scalar(&DesignData::backlash_normal),
       [](const DesignData& d) { return 0.15 * module(d); }, Side::highest, Shown::length, 0.001, false,
       Outside::refused, "", 0, nullptr, nullptr, 1e-4},
      {"transverse backlash, largest", {1}, kBothUnits, 17, &T::Backlashedit, scalar(&DesignData::backlash_normal),
       [](const DesignData& d) { return 0.15 * module(d); }, Side::highest, Shown::transverse, 0.001, false,
       Outside::refused, "", 0, nullptr, nullptr, 1e-4, [](TMainForm& w) {
         w.backlashComboBox->setCurrentIndex(1);
         emit w.backlashComboBox->activated(1);
       }},
      // Tip chamfer: at most 0.25 m_n. (Its least, half the thinning and 0.025 mm, is the main window's
      // alone: the chamfer window takes any chamfer from 0.)
      {"tip chamfer, largest", {0, 1}, kBothUnits, 21, &T::pinchamedit, of_gear(&DesignData::tip_chamfer, 0),
       [](const DesignData& d) { return module(d) / 4; }, Side::highest, Shown::length},
      // Root fillet: 0 to m_n.
      {"fillet, least", {0, 1}, kBothUnits, 28, &T::Wheelfilletedit, of_gear(&DesignData::root_fillet_radius, 1),
       at(0), Side::lowest, Shown::length},
      // (The largest, m_n, no rack tooth of a real dedendum holds: the refresh lowers it and says so.)
      // Protuberance: 0 to 0.1 m_n.
      {"protuberance, least", {1}, kBothUnits, 29, &T::pinprotedit, of_gear(&DesignData::protuberance, 0), at(0),
       Side::lowest, Shown::length},
      {"protuberance, largest", {0, 1}, kBothUnits, 30, &T::wheelprotedit, of_gear(&DesignData::protuberance, 1),
       [](const DesignData& d) { return module(d) / 10; }, Side::highest, Shown::length},
      // Finished thickness, typed with the geometry manager overridden: 0.85 to 1 x the nominal one. The
      // file holds the transverse thickness (and, below the share, only what the largest backlash thins a
      // tooth to, which these teeth do not reach).
      {"finished thickness, largest", {kOverridden}, kBothUnits, 120, &T::Pinfinthick,
       of_gear(&DesignData::thickness_finished_normal, 0),
       [](const DesignData& d) { return double(d.thickness_nominal_normal[0]); }, Side::highest, Shown::length,
       0.001, false, Outside::refused, "", 0, nullptr,
       [](DesignData& d, double normal) {
         d.thickness_finished_transverse[0] = float(normal / std::cos(d.helix_angle * M_PI / 180));
       }},
      {"finished thickness, least", {kOverridden}, kBothUnits, 121, &T::Wheelfinthick,
       of_gear(&DesignData::thickness_finished_normal, 1),
       [](const DesignData& d) { return 0.85 * d.thickness_nominal_normal[1]; }, Side::lowest, Shown::length, 0.001,
       false, Outside::refused, "", 0, nullptr,
       [](DesignData& d, double normal) {
         d.thickness_finished_transverse[1] = float(normal / std::cos(d.helix_angle * M_PI / 180));
       }},
  };
  Sessions sessions;
  for (const Bound& b : bounds)
    for (const int mode : b.modes)
      for (const int units : b.units)
        for (const bool inside : {true, false}) {
          SCOPED_TRACE(std::string(b.what) + ", " + mode_name(mode) + (units == 2 ? ", English units" : "") +
                       (inside ? ", just inside" : ", just outside"));
          check_bound(sessions, b, mode, units, inside);
        }
}

namespace {

// The value the geometry manager derives, within the range the window takes it in.
bool derived_in_range(const DesignData& d) {
  if (d.geometry_manager_mode == 0) return d.centre_distance > 0 && d.centre_distance <= 5000;
  if (d.geometry_manager_mode == 1) return d.normal_module >= 0.5f && d.normal_module <= 25.4f;
  return d.teeth[0] >= 6 && d.teeth[0] <= 999 && d.teeth[1] >= 6 && d.teeth[1] <= 999;
}

std::string saved_text(const DesignData& d) {
  auto copy = std::make_unique<DesignData>(d);
  copy->history_mode = 0;
  return design_file_text(*copy);
}

}  // namespace

TEST(InputRanges, AnEntryThatWouldTakeADerivedValueOutOfRangeIsRefusedAndWhatIsTakenSaves) {
  Sessions sessions;
  property::Run run("InputRanges.AnEntryThatWouldTakeADerivedValueOutOfRange", "MORVELL_INPUT_RANGES_CASES", 10, 4700);
  int refusals = 0;
  for (int k = 0; k < run.cases(); ++k) {
    if (!run.wanted(k)) continue;
    SCOPED_TRACE(run.where(k));
    auto rng = run.rng(k);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int mode = int(rng() % 3);
    const int units = 1 + int(rng() % 2);
    Session& s = sessions.at(mode, units);
    DesignData& d = *s.d;
    const bool near_least = rng() % 2 == 0;
    auto type_length = [&](QLineEdit* e, double mm) { s.enter(e, typed_text(mm / d.length_unit_factor)); };
    // Start near an end of the derived value's range: in mode 0 teeth and a module whose centre distance
    // lies near 5000 mm; in mode 1 a centre distance whose module lies near 0.5 or 25.4 mm; in mode 2 a
    // small module with a centre distance near a 999-tooth wheel, or a large module near a 6-tooth pinion.
    if (mode == 0) {
      s.enter(s.w->Z1edit, QString::number(int(uniform(130, 150))));
      const double per_module = double(d.centre_distance_from_shifts) / d.normal_module;
      s.enter(s.w->Moduleedit, typed_text(to_shown(Shown::module, d, uniform(4600, 4990) / per_module)));
    } else if (mode == 1) {
      type_length(s.w->Centredistedit, centre_for_module(d, near_least ? uniform(0.5, 0.56) : uniform(23.5, 25.4)));
    } else {
      s.enter(s.w->Moduleedit, typed_text(to_shown(Shown::module, d, near_least ? 6.0 : 0.5)));
      const double per_tooth = double(d.centre_distance_from_shifts) / (d.teeth[0] + d.teeth[1]);
      const double u = double(d.teeth[1]) / d.teeth[0];
      const double pinion = near_least ? uniform(6, 9) : uniform(690, 718);
      type_length(s.w->Centredistedit, per_tooth * pinion * (1 + u));
    }
    s.scripted.clear();
    ASSERT_TRUE(derived_in_range(d)) << "module " << d.normal_module << ", teeth " << d.teeth[0] << "/" << d.teeth[1];
    for (int step = 0; step < 5; ++step) {
      const std::string before = saved_text(d);
      const int field = int(rng() % 6);
      QLineEdit* edit = nullptr;
      QString text;
      switch (field) {
        case 0: edit = s.w->Helixangleedit; text = typed_text(uniform(0, 44.99)); break;
        case 1: edit = s.w->Pressureangleedit; text = typed_text(uniform(10, 30)); break;
        case 2:
          if (mode == 1) {
            edit = s.w->x1edit;
            text = typed_text(uniform(-1, 1.5));
          } else {
            edit = s.w->Ratioedit;
            text = typed_text(uniform(1, 2.5));
          }
          break;
        case 3:
          if (mode == 1) {
            edit = s.w->SigmaXedit;
            text = typed_text(uniform(-1, 1.5));
          } else {
            edit = s.w->Moduleedit;
            text = typed_text(to_shown(Shown::module, d, d.normal_module * uniform(0.8, 1.25)));
          }
          break;
        case 4:
          edit = mode == 2 ? s.w->Moduleedit : s.w->Z1edit;
          text = mode == 2 ? typed_text(to_shown(Shown::module, d, d.normal_module * uniform(0.9, 1.1)))
                           : QString::number(int(d.teeth[0] * uniform(0.9, 1.15)));
          break;
        default:
          edit = mode == 0 ? s.w->Moduleedit : s.w->Centredistedit;
          text = mode == 0 ? typed_text(to_shown(Shown::module, d, d.normal_module * uniform(0.9, 1.1)))
                           : typed_text(d.centre_distance * uniform(0.9, 1.1) / d.length_unit_factor);
          break;
      }
      if (!edit->isEnabled()) continue;
      SCOPED_TRACE(::testing::Message() << "step " << step << ": \"" << text.toStdString() << "\" into "
                                        << edit->objectName().toStdString());
      s.scripted.clear();
      s.enter(edit, text);
      const QString warnings = s.scripted.warnings().join("|");
      const bool refused_for_derived =
          warnings.contains("The module would be") || warnings.contains("The diametral pitch would be") ||
          warnings.contains("teeth (6 to 999)") || warnings.contains("No numbers of teeth mesh") ||
          warnings.contains("The centre distance would be");
      // Refused whole: the design as it was before the entry (a centre distance refused becomes the
      // zero-backlash one of the pair, which it was within the rounding of the shift sum).
      if (refused_for_derived) ++refusals;
      if (refused_for_derived && edit != s.w->Centredistedit) {
        EXPECT_EQ(saved_text(d), before) << warnings.toStdString();
      }
      ASSERT_TRUE(derived_in_range(d)) << "module " << d.normal_module << ", teeth " << d.teeth[0] << "/"
                                       << d.teeth[1] << " taken; warnings: " << warnings.toStdString();
      EXPECT_EQ(unsavable_after_refresh(d), "") << "m " << d.normal_module << " a " << d.centre_distance << " z "
          << d.teeth[0] << "/" << d.teeth[1] << " x " << d.profile_shift[0] << "/" << d.profile_shift[1] << " jn "
          << d.backlash_normal << " u " << d.desired_ratio << " warnings " << warnings.toStdString();
      const DesignFileResult r = saved_and_opened(d);
      EXPECT_TRUE(r.ok()) << r.message;
      EXPECT_EQ(r.note, "");
    }
    run.checked();
  }
  // The entries near the ends of the ranges do reach past them.
  if (run.run_count() >= 10) EXPECT_GT(refusals, 0);
}

namespace {

// Whether each gear keeps a tooth with an active profile: its tip above its root and not below the form
// circle of its flank, as the design stands after the refresh.
std::string lost_tooth(const DesignData& d) {
  for (int i = 0; i < 2; ++i)
    if (!(d.tip_diameter[i] > d.root_diameter[i] && d.tip_diameter[i] >= d.rack_form_diameter[i]))
      return std::string(i == 0 ? "pinion" : "wheel") + ": tip " + std::to_string(d.tip_diameter[i]) + ", root " +
             std::to_string(d.root_diameter[i]) + ", form " + std::to_string(d.rack_form_diameter[i]);
  return {};
}

bool refused(const QString& warnings) {
  return warnings.contains("out of range") || warnings.contains("has been exceeded");
}

}  // namespace

// With the geometry manager overridden the centre distance is typed, and the refresh lowers the tips to
// clear the mating roots at it: a centre distance too small for both gears to keep a tooth is refused,
// the design as it was, naming the least centre distance in the unit shown. That one is taken (each tip
// then above its form circle), one a thousandth of the unit below it is refused.
TEST(InputRanges, AnOverriddenCentreDistanceThatLeavesAGearNoToothIsRefusedNamingTheLeast) {
  for (int units : {1, 2}) {
    SCOPED_TRACE(units == 1 ? "metric" : "English");
    Session s(kOverridden, units);
    DesignData& d = *s.d;
    const std::string unit = units == 1 ? " mm" : " inch";
    const std::string before = saved_text(d);
    s.enter(s.w->Centredistedit, typed_text(10.0 / d.length_unit_factor));
    const std::string warnings = s.scripted.warnings().join("|").toStdString();
    EXPECT_NE(warnings.find("no tooth"), std::string::npos) << warnings;
    const size_t at = warnings.find("(at least ");
    ASSERT_NE(at, std::string::npos) << warnings;
    const double least = std::strtod(warnings.c_str() + at + 10, nullptr);
    EXPECT_NE(warnings.find(unit + ")", at), std::string::npos) << warnings;
    EXPECT_EQ(saved_text(d), before);
    EXPECT_LT(least * d.length_unit_factor, d.centre_distance);

    s.scripted.clear();
    s.enter(s.w->Centredistedit, typed_text(least - 1e-3));
    EXPECT_TRUE(refused(s.scripted.warnings().join("|"))) << least;
    EXPECT_EQ(saved_text(d), before);

    s.scripted.clear();
    s.enter(s.w->Centredistedit, typed_text(least));
    EXPECT_FALSE(refused(s.scripted.warnings().join("|"))) << s.scripted.warnings().join("|").toStdString();
    EXPECT_NEAR(d.centre_distance / d.length_unit_factor, least, 1e-5);
    EXPECT_EQ(lost_tooth(d), "");
    const DesignFileResult r = saved_and_opened(d);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.note, "");
  }
}

// A root entry moves the tip of the mate, which the refresh lowers to clear it: an entry after which the
// mate would have no active profile is refused whole, naming the mate's tip. (A fillet too large for the
// rack is made smaller by the refresh instead; the property below covers both.)
TEST(InputRanges, ARootEntryThatWouldTakeTheMatesToothIsRefusedNamingIt) {
  struct Case {
    const char* what;
    std::function<void(Session&)> prepare;
    std::function<QLineEdit*(TMainForm&)> field;
    double typed;  // mm
    const char* named;
  };
  const Case cases[] = {
      // Without a fillet the wheel's form circle lies at its root: its root can rise until the pinion's tip,
      // lowered to clear it, falls below the pinion's form circle (55.37 mm).
      {"wheel root, the pinion's tooth",
       [](Session& s) { s.enter(s.w->Wheelfilletedit, "0"); },
       [](TMainForm& w) { return w.Wheelrootdiaedit; }, 84.7, "of the pinion"},
  };
  for (int mode : {1, kOverridden})
    for (int units : {1, 2})
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", " << mode_name(mode) << ", units " << units);
        Session s(mode, units);
        DesignData& d = *s.d;
        if (c.prepare) c.prepare(s);
        ASSERT_EQ(lost_tooth(d), "");
        QLineEdit* edit = c.field(*s.w);
        const std::string before = saved_text(d);
        s.scripted.clear();
        s.enter(edit, typed_text(c.typed / d.length_unit_factor));
        const QString warnings = s.scripted.warnings().join("|");
        EXPECT_TRUE(refused(warnings)) << warnings.toStdString();
        EXPECT_TRUE(warnings.contains(QString("The tip diameter ") + c.named)) << warnings.toStdString();
        // Its lengths in the unit the fields show.
        EXPECT_TRUE(warnings.contains(units == 2 ? " inch)" : " mm)")) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(units == 2 ? " mm)" : " inch)")) << warnings.toStdString();
        EXPECT_EQ(saved_text(d), before);
      }
}

// A property over the entries that move a tip, a root or a form circle (and, overridden, the centre
// distance and the ratio that the tips follow): seeded random values typed in mode 1 and overridden, in
// both unit systems. After each, both gears keep a tooth with an active profile; a refused entry leaves
// the design as saved byte for byte as it was; what is taken saves and opens again without a remark.
TEST(InputRanges, AnEntryThatWouldLeaveAGearNoToothIsRefusedWholeAndWhatIsTakenSaves) {
  Sessions sessions;
  property::Run run("InputRanges.AnEntryThatWouldLeaveAGearNoTooth", "MORVELL_INPUT_RANGES_CASES", 10, 5300);
  int refusals = 0;
  for (int k = 0; k < run.cases(); ++k) {
    if (!run.wanted(k)) continue;
    SCOPED_TRACE(run.where(k));
    auto rng = run.rng(k);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int mode = rng() % 2 ? 1 : kOverridden;
    const int units = 1 + int(rng() % 2);
    Session& s = sessions.at(mode, units);
    DesignData& d = *s.d;
    for (int step = 0; step < 6; ++step) {
      const std::string before = saved_text(d);
      const double m = d.normal_module;
      const int g = int(rng() % 2);
      TMainForm& w = *s.w;
      QLineEdit* edit = nullptr;
      double mm = 0;  // a length typed in the unit shown, else the value as typed
      double as_is = 0;
      switch (rng() % 7) {
        case 0: edit = g ? w.Wheelrootdiaedit : w.Pinrootdiaedit; mm = d.root_diameter[g] + uniform(-1, 4) * m; break;
        case 1: edit = g ? w.Wheelfilletedit : w.Pinfilletedit; mm = uniform(0, 0.8) * m; break;
        case 2: edit = g ? w.hf2rackedit : w.hf1rackedit; as_is = uniform(0.8, 2.5); break;
        case 3: edit = g ? w.rho2rackedit : w.rho1rackedit; as_is = uniform(0, 0.8); break;
        case 4: edit = g ? w.Wheeltipdiaedit : w.Pintipdiaedit; mm = d.tip_diameter[g] + uniform(-2, 2) * m; break;
        case 5:
          if (mode == kOverridden) {
            edit = w.Centredistedit;
            mm = d.centre_distance * uniform(0.8, 1.05);
          } else {
            edit = g ? w.ha2rackedit : w.ha1rackedit;
            as_is = uniform(0.6, 1.5);
          }
          break;
        default: edit = w.Ratioedit; as_is = d.desired_ratio * uniform(0.9, 1.3); break;
      }
      if (!edit->isEnabled()) continue;
      const QString text = mm != 0 ? typed_text(mm / d.length_unit_factor) : typed_text(as_is);
      SCOPED_TRACE(::testing::Message() << "step " << step << ": \"" << text.toStdString() << "\" into "
                                        << edit->objectName().toStdString());
      s.scripted.clear();
      s.enter(edit, text);
      const QString warnings = s.scripted.warnings().join("|");
      if (refused(warnings)) {
        ++refusals;
        EXPECT_EQ(saved_text(d), before) << warnings.toStdString();
      }
      EXPECT_EQ(lost_tooth(d), "") << warnings.toStdString();
      const DesignFileResult r = saved_and_opened(d);
      EXPECT_TRUE(r.ok()) << r.message;
      EXPECT_EQ(r.note, "");
    }
    run.checked();
  }
  if (run.run_count() >= 10) EXPECT_GT(refusals, 0);
}

// The same over the other entries that move the tips, the roots, the form circles or the base circles
// (module, pressure angle, helix, teeth, shifts, shift sum, protuberance, tip chamfer, tip diameter), in
// modes 0 and 1 and overridden, both unit systems: after each, both gears keep a tooth and the pair a
// working pressure angle, a refused entry leaves the design as it was, and what is taken saves and opens
// again without a remark.
TEST(InputRanges, NoEntryLeavesAGearNoToothOrThePairNoWorkingPressureAngle) {
  Sessions sessions;
  property::Run run("InputRanges.NoEntryLeavesAGearNoToothOrThePairNoWorkingPressureAngle",
                    "MORVELL_INPUT_RANGES_CASES", 10, 5400);
  int refusals = 0, taken = 0;
  for (int k = 0; k < run.cases(); ++k) {
    if (!run.wanted(k)) continue;
    SCOPED_TRACE(run.where(k));
    auto rng = run.rng(k);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int mode = rng() % 3 == 0 ? int(rng() % 2) : kOverridden;
    const int units = 1 + int(rng() % 2);
    Session& s = sessions.at(mode, units);
    DesignData& d = *s.d;
    // With the geometry manager active the tooth proportions are typed, follow the standard rack, or are
    // worked out from the constraints.
    const int proportions = mode == kOverridden ? 0 : int(rng() % 3);
    if (mode != kOverridden) {
      s.w->Tooth_prop->setCurrentIndex(proportions);
      emit s.w->Tooth_prop->activated(proportions);
      s.park();
    }
    for (int step = 0; step < 8; ++step) {
      const std::string before = saved_text(d);
      const double m = d.normal_module;
      const int g = int(rng() % 2);
      TMainForm& w = *s.w;
      QLineEdit* edit = nullptr;
      double mm = 0;  // a length typed in the unit shown, else the value as typed
      double as_is = 0;
      switch (rng() % 10) {
        case 0: edit = w.Moduleedit; as_is = m * uniform(0.6, 1.6); break;
        case 1: edit = w.Pressureangleedit; as_is = uniform(10, 30); break;
        case 2: edit = w.Helixangleedit; as_is = uniform(0, 44); break;
        case 3: edit = g ? w.Z2edit : w.Z1edit; as_is = std::floor(uniform(6, 120)); break;
        case 4: edit = g ? w.x2edit : w.x1edit; as_is = uniform(-1, 1.5); break;
        case 5: edit = w.SigmaXedit; as_is = uniform(-2.5, 2.5); break;
        case 6: edit = g ? w.wheelprotedit : w.pinprotedit; mm = uniform(0.001, 0.1) * m; break;
        case 7: edit = g ? w.wheelchamedit : w.pinchamedit; mm = uniform(0.01, 0.25) * m; break;
        case 8: edit = g ? w.Wheeltipdiaedit : w.Pintipdiaedit; mm = d.tip_diameter[g] + uniform(-1, 3) * m; break;
        default:
          edit = w.Centredistedit;
          mm = d.centre_distance * uniform(0.8, 1.1);
          break;
      }
      if (!edit->isEnabled()) continue;
      if (units == 2 && edit == w.Moduleedit) as_is = 25.4 / as_is;
      const QString text = mm != 0 ? typed_text(mm / d.length_unit_factor) : typed_text(as_is);
      SCOPED_TRACE(::testing::Message() << mode_name(mode) << ", proportions " << proportions << ", units " << units << ", step " << step << ": \""
                                        << text.toStdString() << "\" into " << edit->objectName().toStdString());
      s.scripted.clear();
      s.enter(edit, text);
      const QString warnings = s.scripted.warnings().join("|");
      if (refused(warnings)) {
        ++refusals;
        EXPECT_EQ(saved_text(d), before) << warnings.toStdString();
      } else if (saved_text(d) != before) {
        ++taken;
      }
      EXPECT_EQ(lost_tooth(d), "") << warnings.toStdString();
      EXPECT_TRUE(std::isfinite(d.working_transverse_pressure_angle)) << warnings.toStdString();
      const DesignFileResult r = saved_and_opened(d);
      EXPECT_TRUE(r.ok()) << r.message;
      EXPECT_EQ(r.note, "");
    }
    run.checked();
  }
  if (run.run_count() >= 10) {
    EXPECT_GT(refusals, 0);
    EXPECT_GT(taken, refusals);
  }
}

// A tip typed so low that the gear keeps no active profile (its rack addendum, or its tip diameter where
// the geometry manager is overridden) is refused by the window exactly where a file of that addendum is
// refused by the reader, naming the addendum: the tip at the reference diameter plus twice the addendum
// against the form circle of the flank. The file holds the addendum in mm.
TEST(InputRanges, ALowTipIsRefusedByTheWindowWhereTheReaderRefusesItsAddendum) {
  Sessions sessions;
  for (int mode : {1, kOverridden})
    for (int g : {0, 1})
      for (double share : {-1.2, -0.95, -0.7, -0.4, 0.0}) {
        SCOPED_TRACE(::testing::Message() << mode_name(mode) << ", gear " << g << ", addendum " << share << " m");
        Session& s = sessions.at(mode, 1);
        DesignData& d = *s.d;
        const double m = d.normal_module;
        auto file = std::make_unique<DesignData>(d);
        file->history_mode = 0;
        file->addendum[g] = float(share * m);
        auto opened = std::make_unique<DesignData>(d);
        const DesignFileResult r = read_design_text(*opened, design_file_text(*file), "low.mvl");
        const std::string before = saved_text(d);
        QLineEdit* edit = mode == kOverridden ? (g ? s.w->Wheeltipdiaedit : s.w->Pintipdiaedit)
                                              : (g ? s.w->ha2rackedit : s.w->ha1rackedit);
        const double reference = d.teeth[g] * m / std::cos(d.helix_angle * M_PI / 180);
        s.enter(edit, typed_text(mode == kOverridden ? reference + 2 * share * m : share - d.profile_shift[g]));
        const QString warnings = s.scripted.warnings().join("|");
        EXPECT_EQ(refused(warnings), !r.ok()) << warnings.toStdString() << "\n" << r.message;
        if (!r.ok()) {
          EXPECT_EQ(r.field, 19 + g) << r.message;
          EXPECT_EQ(saved_text(d), before);
        }
      }
}
