// Ranges of values that depend on other values or on another window's ranges: the basic rack judged by
// the ranges of the values it sets, the S-N curves as curves, the chamfers and constraints bounded by
// the module and the face width after those change, and the search records a pick can take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "design_file.h"
#include "design_refresh.h"
#include "geometry_pass.h"
#include "geometry_warnings.h"
#include "input_limits.h"
#include "life_and_damage.h"
#include "material_table.h"
#include "measurement_fit.h"
#include "numeric.h"
#include "property.h"
#include "rack_database.h"
#include "rack_fit.h"
#include "search_result_file.h"
#include "shipped_design.h"
#include "startup_values.h"

namespace morvell {
namespace {

void change_module(DesignData& d, float module);

BasicRack iso_rack() {
  BasicRack r{};
  for (int g = 0; g < 2; ++g) {
    r.addendum_coeff[g] = 1.0f;
    r.dedendum_coeff[g] = 1.25f;
    r.fillet_radius_coeff[g] = 0.38f;
    r.protuberance[g] = 0.0f;
  }
  r.pressure_angle = 20.0f;
  return r;
}

// ---------------------------------------------------------------------------------------------
// The basic rack
// ---------------------------------------------------------------------------------------------

// Each value just inside and just outside each bound of the value it sets in the main window.
TEST(RackRanges, EachValueByTheRangeOfTheValueItSets) {
  struct Case {
    int row;
    float value;
    bool usable;
  };
  const Case cases[] = {
      {3, 9.99f, false}, {3, 10.0f, true},  {3, 30.0f, true},    {3, 30.01f, false}, {3, 35.0f, false},
      {3, 5.0f, false},  {2, -0.001f, false}, {2, 0.0f, true},   {2, 1.0f, true},    {2, 1.001f, false},
      {2, 5.0f, false},  {1, 3.0f, true},   {1, 3.001f, false},  {1, -1.0f, true},   {1, -99.0f, true},
      {1, -100.01f, false}, {0, 100.0f, true}, {0, 100.01f, false}, {0, -2.9f, true}, {4, -0.001f, false},
      {4, 0.0f, true},   {4, 100.0f, true}, {4, 100.01f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.value));
    EXPECT_EQ(rack_value_usable(c.row, c.value), c.usable);
    BasicRack r = iso_rack();
    switch (c.row) {
      case 0: r.addendum_coeff[1] = c.value; r.dedendum_coeff[1] = 3.0f; break;  // a tooth with height
      case 1: r.dedendum_coeff[1] = c.value; r.addendum_coeff[1] = 100.0f; break;
      case 2: r.fillet_radius_coeff[1] = c.value; break;
      case 3: r.pressure_angle = c.value; break;
      default: r.protuberance[1] = c.value; break;
    }
    const std::string problem = rack_problem(r);
    EXPECT_EQ(problem.empty(), c.usable) << problem;
    if (!c.usable) {
      EXPECT_NE(problem.find(rack_value_name(c.row, 1)), std::string::npos) << problem;
    }
  }
}

// A rack tooth needs a height: addendum and dedendum together above zero, else its root lies at or
// above its tip on every design.
TEST(RackRanges, ARackToothWithoutHeightIsRefusedStoredAndRead) {
  BasicRack r = iso_rack();
  r.addendum_coeff[0] = 1.0f;
  r.dedendum_coeff[0] = -1.0f;
  EXPECT_NE(rack_value_problem(r, 1, 0).find("together they must be greater than 0"), std::string::npos);
  EXPECT_TRUE(rack_value_problem(r, 1, 1).empty());  // the wheel's rack tooth is whole
  r.dedendum_coeff[0] = -0.99f;
  EXPECT_TRUE(rack_problem(r).empty());

  const std::string path = "height_racks.dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("\n<r\nfine\n1 1\n1.25 1.25\n0.38 0.38\n20 20\n0 0\nr>\n<r\nflat\n1 1\n-1 1.25\n0.38 0.38\n20 20\n0 0\nr>",
             f);
  std::fclose(f);
  auto d = std::make_unique<DesignData>();
  set_startup_values(*d);
  std::vector<std::string> names;
  RackFiles files;
  files.data = path;
  const RackFileResult read = read_rack_database(*d, names, files);
  EXPECT_EQ(read.damaged_line, 13);  // the dedendum line of the second record
  EXPECT_EQ(names.size(), 1u);
  d->basic_rack.dedendum_coeff[0] = -1.0f;
  copy_text(d->file_line, "flat again");
  EXPECT_NE(append_rack(*d, files).problem.find("together they must be greater than 0"), std::string::npos);
  std::remove(path.c_str());
}

// A rack taken into a design in Standard Rack mode: either the rack fits (the design worked out with it
// has tips above the form circles and roots below the tips, and saves), or the problem says why. Seeded
// racks anywhere within the rack ranges, on the shipped design.
TEST(RackFit, EveryRackWithinItsRangesFitsOrIsRefusedWithTheReason) {
  property::Run run("RackFit.EveryRackWithinItsRangesFitsOrIsRefusedWithTheReason", "MORVELL_RACK_FIT_CASES", 150,
                    4511);
  int fitted = 0, refused = 0;
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    SCOPED_TRACE(run.where(n));
    auto random = run.rng(n);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto d = shipped_design();
    BasicRack& r = d->basic_rack;
    for (int g = 0; g < 2; ++g) {
      r.addendum_coeff[g] = between(-1.0f, 2.0f);
      r.dedendum_coeff[g] = between(-1.0f, kLargestRackDedendum);
      r.fillet_radius_coeff[g] = between(0.0f, 1.0f);
    }
    r.pressure_angle = between(kSmallestPressureAngle, kLargestPressureAngle);
    const std::string problem = rack_fit_problem(*d);
    d->tooth_proportion_mode = 1;
    d->second_geometry_pass = 0;
    calc_gear_geometry(*d);
    check_geometry_warnings(*d, {});
    d->second_geometry_pass = 1;
    calc_gear_geometry(*d);
    // Worked out independently of the routine: the form circle of the rack flank from its definition.
    bool fits = rack_problem(r).empty();
    for (int g = 0; g < 2 && fits; ++g) {
      const long double alpha_t = std::atan(std::tan(deg_to_rad(ld(r.pressure_angle))) /
                                            std::cos(deg_to_rad(ld(d->helix_angle))));
      const long double alpha_n = deg_to_rad(ld(r.pressure_angle));
      const long double db = d->base_diameter[g];
      const long double m = d->normal_module;  // the module the centre distance gives
      const long double hf = d->dedendum[g];
      const long double rho = ld(r.fillet_radius_coeff[g]) * m;
      const long double y = db / 2 * std::tan(alpha_t) - (hf - (1 - std::sin(alpha_n)) * rho) / std::sin(alpha_t);
      const long double form = 2 * std::sqrt(y * y + db * db / 4);
      const long double tip = d->tip_diameter[g], root = d->root_diameter[g];
      fits = std::isfinite(double(tip)) && std::isfinite(double(form)) && root < tip && tip >= form * (1 - 1e-6L);
    }
    // The two tip roundings of the rack tooth, each tangent to its flank and to the tip line, take
    // 2 rho (1 - sin alpha) / cos alpha of the tooth's width at its tip, pi m / 2 - 2 h tan alpha, which the
    // largest protuberance (0.1 m) widens by 2 x 0.1 m / cos alpha.
    bool roundings_fit = true, roundings_clear = true;
    for (int g = 0; g < 2; ++g) {
      const long double a = deg_to_rad(ld(r.pressure_angle));
      const long double width = std::numbers::pi_v<long double> / 2 - 2 * ld(r.dedendum_coeff[g]) * std::tan(a) +
                                2 * 0.1L / std::cos(a);
      const long double taken = 2 * ld(r.fillet_radius_coeff[g]) * (1 - std::sin(a)) / std::cos(a);
      roundings_fit = roundings_fit && taken <= width + 1e-3L;
      roundings_clear = roundings_clear && taken <= width - 1e-3L;
    }
    // Saved, the design opens (the reader works out an opened design from its stored proportions, whose
    // form circle an undercutting rack tip can raise above the rack's own).
    const DesignFileResult saved = check_design_text(*d, design_file_text(*d));
    SCOPED_TRACE(problem);
    if (problem.empty()) {
      ++fitted;
      EXPECT_TRUE(fits);
      EXPECT_TRUE(roundings_fit);
      EXPECT_EQ(tooth_proportions_problem(*d), "");
      EXPECT_TRUE(saved.ok()) << saved.detail;
    } else {
      ++refused;
      // Refused only where the rack leaves no tooth or no active profile, in the design or in the design
      // saved, or its tip roundings do not fit its tooth (allowing for the rounding at the edge).
      EXPECT_FALSE(fits && saved.ok() && tooth_proportions_problem(*d).empty() && roundings_clear);
      if (problem.find("fillet radius coefficient") != std::string::npos) EXPECT_FALSE(roundings_clear);
    }
    run.checked();
  }
  if (run.run_count() >= 100) {  // both sides are reached
    EXPECT_GT(fitted, run.run_count() / 30);
    EXPECT_GT(refused, run.run_count() / 30);
  }
}

// The racks the issue was found with: each refused with its reason, and the design keeps a rack that
// fits.
TEST(RackFit, RacksThatLeaveNoToothAreRefusedNamingTheValue) {
  struct Case {
    void (*change)(BasicRack&);
    const char* names;
  };
  const Case cases[] = {
      {[](BasicRack& r) { r.fillet_radius_coeff[0] = 5; }, "fillet radius coefficient (pinion)"},
      {[](BasicRack& r) { r.dedendum_coeff[1] = -1; }, "addendum and dedendum coefficients (wheel)"},
      {[](BasicRack& r) { r.fillet_radius_coeff[1] = -0.1f; }, "fillet radius coefficient (wheel)"},
      {[](BasicRack& r) { r.pressure_angle = 5; }, "pressure angle"},
      {[](BasicRack& r) { r.pressure_angle = 9.9f; }, "pressure angle"},
      {[](BasicRack& r) { r.pressure_angle = 35; }, "pressure angle"},
      {[](BasicRack& r) { r.dedendum_coeff[0] = -0.8f; }, "tip diameter of the pinion"},
      // A deep rack at 12 degrees whose tip undercuts the pinion's flank: the form circle of the rack's flank
      // lies below the tip, the one of the outline that a saved design opens with above it.
      {[](BasicRack& r) {
         r.addendum_coeff[0] = 1.7065f;
         r.dedendum_coeff[0] = 1.5129f;
         r.fillet_radius_coeff[0] = 0.6348f;
         r.addendum_coeff[1] = 0.3848f;
         r.dedendum_coeff[1] = -0.1037f;
         r.fillet_radius_coeff[1] = 0.0205f;
         r.pressure_angle = 12.1436f;
       },
       "the tip diameter of the pinion (58.079 mm) lies below the form circle of its flank (58.108 mm)"},
      // Roundings of 0.65 m on a tooth of 1.25 m at 20 degrees: its tip, pi / 2 - 2.5 tan 20 + 0.2 / cos 20
      // = 0.8737 m wide with a protuberance of 0.1 m, holds roundings of at most
      // 0.8737 cos 20 / (2 (1 - sin 20)) = 0.6239 m each (named rounded down, so that it is taken).
      {[](BasicRack& r) { r.fillet_radius_coeff[0] = 0.65f; },
       "the fillet radius coefficient (pinion) 0.650 is too large for a rack tooth of dedendum 1.250 at 20.000 "
       "degrees: at most 0.623"},
  };
  for (const Case& c : cases) {
    auto d = shipped_design();
    d->basic_rack = iso_rack();
    EXPECT_EQ(rack_fit_problem(*d), "");
    c.change(d->basic_rack);
    const std::string problem = rack_fit_problem(*d);
    EXPECT_NE(problem.find(c.names), std::string::npos) << problem;
  }
}

// A rack refused for tip roundings too large names the largest fillet radius coefficient it may have:
// that coefficient, as the message prints it, is taken on the same design, and one a hundredth above it
// is refused. Seeded racks (dedendum, angle) on designs of modules across the window's range.
TEST(RackFit, TheLargestFilletCoefficientNamedIsTaken) {
  property::Run run("RackFit.TheLargestFilletCoefficientNamedIsTaken", "MORVELL_LARGEST_FILLET_CASES", 40, 4514);
  int named = 0;
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    SCOPED_TRACE(run.where(n));
    auto random = run.rng(n);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto d = shipped_design();
    change_module(*d, std::exp(between(std::log(kSmallestModule), std::log(kLargestModule))));
    BasicRack& r = d->basic_rack;
    r = iso_rack();
    r.pressure_angle = between(14.5f, 30.0f);
    r.dedendum_coeff[0] = between(1.0f, 1.4f);
    r.fillet_radius_coeff[0] = 1.0f;
    r.fillet_radius_coeff[1] = 0.0f;  // the wheel's roundings fit at any angle
    const std::string problem = rack_fit_problem(*d);
    const std::size_t at = problem.find("at most ");
    if (at == std::string::npos) {
      // The largest fillet coefficient of the range fits: no word of the fillet.
      EXPECT_EQ(problem.find("fillet radius coefficient"), std::string::npos) << problem;
      run.checked();
      continue;
    }
    ++named;
    const float largest = std::strtof(problem.c_str() + at + 8, nullptr);
    SCOPED_TRACE(problem + " on a module of " + std::to_string(d->normal_module));
    r.fillet_radius_coeff[0] = largest;
    EXPECT_EQ(rack_fit_problem(*d).find("fillet radius coefficient"), std::string::npos) << rack_fit_problem(*d);
    r.fillet_radius_coeff[0] = largest + 0.01f;
    EXPECT_NE(rack_fit_problem(*d).find("fillet radius coefficient"), std::string::npos);
    run.checked();
  }
  if (run.run_count() >= 40) EXPECT_GT(named, run.run_count() / 4);
}

// The racks shipped in data/ are chosen on the design the program starts with, at modules across the
// window's range: none is refused.
TEST(RackFit, EveryShippedRackIsTakenOnTheStartUpDesign) {
  auto start = std::make_unique<DesignData>();
  set_startup_values(*start);
  std::vector<std::string> names;
  std::vector<ListedRack> listed;
  RackFiles files;
  files.data = std::string(MORVELL_SOURCE_DIR) + "/data/data.dat";
  ASSERT_TRUE(read_rack_database(*start, names, files, &listed).ok());
  ASSERT_GE(listed.size(), 4u);
  for (const ListedRack& rack : listed)
    for (const float module : {kSmallestModule, 1.0f, 2.5f, 8.0f, kLargestModule}) {
      SCOPED_TRACE(rack.entry + " on a module of " + std::to_string(module));
      auto d = std::make_unique<DesignData>(*start);
      change_module(*d, module);
      d->basic_rack = rack.rack;
      EXPECT_EQ(rack_fit_problem(*d), "");
    }
}

// ---------------------------------------------------------------------------------------------
// S-N curves
// ---------------------------------------------------------------------------------------------

// Entered curves: points above zero at rising cycles, or not given at all; the limited pitting point on the
// knee without limited pitting. Estimated curves: the estimate's points.
TEST(SnCurves, PointsAboveZeroAtRisingCyclesOrNotGivenAtAll) {
  struct Case {
    void (*change)(DesignData&);
    bool whole_ok;    // as the design file holds the curves
    bool entry_ok;    // as the window takes an entry
    const char* names;
  };
  const Case cases[] = {
      {[](DesignData&) {}, true, true, ""},
      {[](DesignData& d) { d.nl_static_contact_wheel = 1e8f; }, false, false, "contact static cycles (wheel)"},
      {[](DesignData& d) { d.nl_static_contact_wheel = 4.9e7f; }, true, true, ""},
      {[](DesignData& d) { d.nl_lim_bending_pinion = 0; }, false, true, "bending endurance cycles (pinion)"},
      {[](DesignData& d) { d.nl_lim_bending_pinion = -1; }, false, false, "bending endurance cycles (pinion)"},
      {[](DesignData& d) { d.sigma_h_static_pinion = -1; }, false, false, "contact static stress (pinion)"},
      {[](DesignData& d) { d.sigma_f_inf_wheel = 0; }, false, true, "bending infinite-life stress (wheel)"},
      {[](DesignData& d) { d.nl_inf_contact_pinion = 5e7f; }, false, false, "contact endurance cycles (pinion)"},
      {[](DesignData& d) { d.nl_inf_bending_wheel = 3e6f; }, false, false, "bending endurance cycles (wheel)"},
      // Limited pitting off: the intermediate point lies on the knee.
      {[](DesignData& d) { d.nl_pit_contact_pinion = d.nl_lim_contact_pinion; }, true, true, ""},
      {[](DesignData& d) { d.nl_pit_contact_pinion = 6e7f; }, false, false, "limited pitting cycles (pinion)"},
      {[](DesignData& d) { d.sigma_h_pit_wheel = 1400; }, false, true, "limited pitting stress (wheel)"},
      {[](DesignData& d) {
         d.limited_pitting[1] = 1;
         d.nl_pit_contact_wheel = 1e7f;
         d.sigma_h_pit_wheel = 1400;
       },
       true, true, ""},
      // A curve not given at all (a design begun without the default design file).
      {[](DesignData& d) {
         d.sigma_f_static[0] = d.nl_static_bending_pinion = d.nl_lim_bending_pinion = 0;
         d.sigma_f_inf_pinion = d.nl_inf_bending_pinion = 0;
       },
       true, true, ""},
      // An estimated curve holds the estimate's points: 1.6, 1 and 0.85 sigma_Hlim at 1e5, 5e7, 5e7 and
      // 1e10 cycles for case-hardened steel without limited pitting; 2.5 and 0.85 sigma_Flim at 1e3 and
      // 1e10 cycles, the knee at 3e6.
      {[](DesignData& d) { d.sn_estimate[0] = 1; }, true, true, ""},
      {[](DesignData& d) {
         d.sn_estimate[0] = 1;
         d.sigma_h_inf_pinion = 1276;
       },
       false, true, "contact infinite-life stress (pinion)"},
      {[](DesignData& d) {
         d.sn_estimate[1] = 1;
         d.nl_lim_bending_wheel = 3.1e6f;
       },
       false, true, "bending endurance cycles (wheel)"},
  };
  for (const Case& c : cases) {
    auto d = shipped_design();
    d->sn_estimate[0] = d->sn_estimate[1] = 0;  // the curves entered, as they stand
    c.change(*d);
    for (const bool whole : {true, false}) {
      SCOPED_TRACE(std::string(c.names) + (whole ? " whole" : " entry"));
      SnCurveProblem p = sn_curve_problem(*d, 0, whole);
      if (p.ok()) p = sn_curve_problem(*d, 1, whole);
      EXPECT_EQ(p.ok(), whole ? c.whole_ok : c.entry_ok) << p.text;
      if (!p.ok()) {
        EXPECT_NE(p.text.find(c.names), std::string::npos) << p.text;
      }
    }
  }
}

// The reader refuses a curve that is none, naming the field, and the shipped design's curves open.
TEST(SnCurves, TheReaderRefusesACurveOutOfOrderOrNotAboveZero) {
  auto source = shipped_design();
  struct Case {
    void (*change)(DesignData&);
    const char* label;
  };
  const Case cases[] = {
      {[](DesignData& d) { d.nl_static_contact_wheel = 1e8f; }, "contact static cycles (wheel)"},
      {[](DesignData& d) { d.nl_lim_bending_pinion = 0; }, "bending endurance cycles (pinion)"},
      {[](DesignData& d) { d.sigma_h_static_pinion = -1; }, "contact static stress (pinion)"},
  };
  for (const Case& c : cases) {
    auto d = std::make_unique<DesignData>(*source);
    c.change(*d);
    const std::string text = design_file_text(*d);
    auto opened = std::make_unique<DesignData>(*source);
    const DesignFileResult r = read_design_text(*opened, text, "curve.mvl");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.detail.find(c.label), std::string::npos) << r.detail;
    EXPECT_EQ(design_file_text(*opened), design_file_text(*source));  // the design is kept
  }
  auto opened = std::make_unique<DesignData>(*source);
  EXPECT_TRUE(read_design_text(*opened, design_file_text(*source), "shipped.mvl").ok());
}

// ---------------------------------------------------------------------------------------------
// Values bounded by the module and the face width, judged again when those change
// ---------------------------------------------------------------------------------------------

// The shipped design at another module, its rack kept as the main window keeps it.
void change_module(DesignData& d, float module) {
  const ld k = ld(module) / d.normal_module;
  d.normal_module = module;
  for (int i = 0; i < 2; ++i) {
    d.addendum[i] = float(d.addendum[i] * k);
    d.dedendum[i] = float(d.dedendum[i] * k);
    d.root_fillet_radius[i] = float(d.root_fillet_radius[i] * k);
  }
}

TEST(DependentRanges, ChamfersAndConstraintsFollowASmallerModuleOrFace) {
  auto d = shipped_design();
  d->geometry_manager_mode = 0;
  d->geometry_manager_override = 0;
  d->constraints_use_defaults = 0;
  for (int i = 0; i < 2; ++i) {
    d->tip_chamfer[i] = 0.5625f;  // 0.25 m_n at 2.25
    d->edge_chamfer[i] = 0.5625f;
    d->min_form_to_sap[i] = 1.0f;
    d->min_base_to_form[i] = 1.1f;
  }
  change_module(*d, 0.5f);
  d->face_width[1] = 0.4f;
  std::map<GeometryWarning, int> findings;
  d->second_geometry_pass = 0;
  calc_gear_geometry(*d);
  check_geometry_warnings(*d, [&](GeometryWarning kind, int) { ++findings[kind]; });
  EXPECT_EQ(findings[GeometryWarning::tip_chamfer_too_large], 2);
  EXPECT_EQ(findings[GeometryWarning::edge_chamfer_too_large], 2);
  EXPECT_EQ(findings[GeometryWarning::constraint_too_large], 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(d->tip_chamfer[i], 0.125f);
    EXPECT_LE(d->min_form_to_sap[i], 0.25f);
  }
  EXPECT_FLOAT_EQ(d->edge_chamfer[0], 0.125f);  // the module's bound
  EXPECT_FLOAT_EQ(d->edge_chamfer[1], float(0.25L * 0.4f));  // the 0.4 mm face's bound
  d->second_geometry_pass = 1;
  calc_gear_geometry(*d);
  EXPECT_GT(d->active_face_width, 0.0f);
  EXPECT_TRUE(check_design_text(*d, design_file_text(*d)).ok());
}

// One refresh as the main window runs it, counting the findings of each kind.
std::map<GeometryWarning, int> refreshed(DesignData& d) {
  std::map<GeometryWarning, int> findings;
  refresh_design(d, [&](GeometryWarning kind, int) { ++findings[kind]; });
  return findings;
}

// Findings that correct nothing: told on every refresh that finds them.
bool told_without_correction(GeometryWarning kind) {
  return kind == GeometryWarning::contact_below_form || kind == GeometryWarning::faces_apart ||
         kind == GeometryWarning::no_active_profile;
}

bool is_bound_kind(GeometryWarning kind) {
  switch (kind) {
    case GeometryWarning::backlash_too_large:
    case GeometryWarning::tip_chamfer_too_large:
    case GeometryWarning::edge_chamfer_too_large:
    case GeometryWarning::constraint_too_large:
    case GeometryWarning::protuberance_too_large:
    case GeometryWarning::tip_chamfer_angle_too_small:
    case GeometryWarning::finished_thickness_too_small:
      return true;
    default:
      return false;
  }
}

// The pressure angle at the outside diameter (degrees), from the teeth, module, angles and tip alone.
long double tip_pressure_angle_of(const DesignData& d, int i) {
  const long double beta = deg_to_rad(ld(d.helix_angle));
  const long double alpha_t = std::atan(std::tan(deg_to_rad(ld(d.normal_pressure_angle))) / std::cos(beta));
  const long double base = d.teeth[i] * ld(d.normal_module) * std::cos(alpha_t) / std::cos(beta);
  return rad_to_deg(std::acos(base / ld(d.tip_diameter[i])));
}

// The normal backlash of the thinned teeth, from the transverse thinning carried to the base cylinder
// and into the normal plane (no centre-distance excess with the centre distance following the shifts).
long double backlash_of_thinning(const DesignData& d) {
  const long double beta = deg_to_rad(ld(d.helix_angle)), alpha_n = deg_to_rad(ld(d.normal_pressure_angle));
  const long double alpha_t = std::atan(std::tan(alpha_n) / std::cos(beta));
  const long double beta_b = std::asin(std::sin(beta) * std::cos(alpha_n));
  long double thinning = 0;
  for (int i = 0; i < 2; ++i) thinning += ld(d.thickness_nominal_transverse[i]) - d.thickness_finished_transverse[i];
  return thinning * std::cos(alpha_t) * std::cos(beta_b);
}

// Backlash, tip chamfer angle and protuberance, each past the bound a later change set: each is brought
// back to it, said once, and the design saves; a second refresh finds nothing.
TEST(DependentRanges, BacklashTipChamferAngleAndProtuberanceFollowWhatBoundsThem) {
  struct Case {
    const char* name;
    void (*change)(DesignData&);
    GeometryWarning kind;
    int gear;
    void (*expect)(const DesignData&);
  };
  const Case cases[] = {
      {"backlash 0.3 mm, module 2.25 -> 0.5",
       [](DesignData& d) {
         d.backlash_normal = 0.3f;  // within 0.15 x 2.25
         change_module(d, 0.5f);
       },
       GeometryWarning::backlash_too_large, 0,
       [](const DesignData& d) {
         EXPECT_NEAR(d.backlash_normal, 0.075, 1e-6);
         EXPECT_NEAR(double(backlash_of_thinning(d)), 0.075, 1e-5);  // the teeth thinned for 0.075 mm
         EXPECT_EQ(std::string(d.warning_lines[0]), "Normal backlash is larger than 0.15 times the module");
         EXPECT_EQ(std::string(d.warning_lines[1]), "Normal backlash has been changed from  0.300 to  0.075 ");
       }},
      {"tip chamfer angle typed just above the tip's pressure angle, 23 -> 12 pinion teeth",
       [](DesignData& d) {
         d.tip_chamfer[0] = 0.3f;
         d.tip_chamfer_angle[0] = float(tip_pressure_angle_of(d, 0) + 0.5L);
         d.teeth[0] = 12;
       },
       GeometryWarning::tip_chamfer_angle_too_small, 0,
       [](const DesignData& d) {
         const long double at_tip = tip_pressure_angle_of(d, 0);
         EXPECT_GT(at_tip, 37.0L);
         EXPECT_GE(ld(d.tip_chamfer_angle[0]), at_tip);
         EXPECT_LT(ld(d.tip_chamfer_angle[0]), at_tip + 0.0011L);  // rounded up to a thousandth
         EXPECT_EQ(std::string(d.warning_lines[0]),
                   "Tip chamfer angle of pinion is less than the pressure angle at the outside diameter");
       }},
      {"protuberance typed at 0.1 m_n, module 2.25 -> 1",
       [](DesignData& d) {
         d.protuberance[1] = 0.225f;
         change_module(d, 1.0f);
       },
       GeometryWarning::protuberance_too_large, 1,
       [](const DesignData& d) {
         EXPECT_FLOAT_EQ(d.protuberance[1], 0.1f);
         EXPECT_EQ(std::string(d.warning_lines[0]), "Protuberance of wheel is larger than 0.1 times the module");
         EXPECT_EQ(std::string(d.warning_lines[1]), "Protuberance has been changed from  0.225 to  0.100 ");
       }},
      {"finished thickness entered at 0.86 of the nominal one (manager overridden), module 2.25 -> 2.5 with the centre distance",
       [](DesignData& d) {
         d.geometry_manager_override = 1;
         d.thickness_finished_transverse[0] = float(0.86L * d.thickness_nominal_transverse[0]);
         change_module(d, 2.5f);
         d.centre_distance = float(ld(d.centre_distance) * 2.5L / 2.25L);  // entered with the module
       },
       GeometryWarning::finished_thickness_too_small, 0,
       [](const DesignData& d) {
         // The nominal normal thickness at 2.5 mm: m (pi / 2 + 2 x tan alpha_n).
         const long double nominal =
             2.5L * (std::numbers::pi_v<long double> / 2 +
                     2 * ld(d.profile_shift[0]) * std::tan(deg_to_rad(ld(d.normal_pressure_angle))));
         EXPECT_NEAR(d.thickness_finished_normal[0], double(0.85L * nominal), 1e-5);
         EXPECT_GE(d.thickness_finished_normal[0], float(0.85L * d.thickness_nominal_normal[0]));
         EXPECT_EQ(std::string(d.warning_lines[0]), "Finished thickness of pinion is less than 0.85 times the nominal thickness");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = shipped_design();
    d->geometry_manager_mode = 0;
    d->geometry_manager_override = 0;
    c.change(*d);
    std::vector<std::pair<GeometryWarning, int>> told;
    refresh_design(*d, [&](GeometryWarning kind, int gear) {
      if (is_bound_kind(kind)) told.emplace_back(kind, gear);
      if (kind == c.kind) c.expect(*d);  // the lines as the window shows them
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, c.kind);
    EXPECT_EQ(told[0].second, c.gear);
    c.expect(*d);
    EXPECT_TRUE(check_design_text(*d, design_file_text(*d)).ok()) << check_design_text(*d, design_file_text(*d)).detail;
    for (const auto& [kind, count] : refreshed(*d)) EXPECT_FALSE(is_bound_kind(kind)) << int(kind);
  }
}

// With the finished thicknesses entered (the geometry manager overridden) the thinning of a flank may pass
// 0.1 m_n: the protuberance raised to it stays, the next refresh leaves it, and the design saves and
// opens again alike.
TEST(DependentRanges, AProtuberanceRaisedForTheThinningOfEnteredThicknessesStays) {
  auto d = shipped_design();
  d->geometry_manager_override = 1;
  d->geometry_manager_mode = 0;
  d->protuberance[0] = 0.05f;
  d->thickness_finished_transverse[0] = float(0.85L * d->thickness_nominal_transverse[0]);  // the window's least
  const auto findings = refreshed(*d);
  EXPECT_EQ(findings.count(GeometryWarning::protuberance_too_large), 0u);
  EXPECT_EQ(findings.at(GeometryWarning::protuberance_too_small), 1);
  // One flank's share of 15 % of the normal thickness, normal to the flank.
  const long double thinning =
      0.15L * ld(d->thickness_nominal_normal[0]) * std::cos(deg_to_rad(ld(d->normal_pressure_angle))) / 2;
  EXPECT_GT(thinning, 0.1L * d->normal_module);
  EXPECT_NEAR(d->protuberance[0], double(thinning + 0.0001L), 1e-5);
  for (const auto& [kind, count] : refreshed(*d)) EXPECT_FALSE(is_bound_kind(kind)) << int(kind);
  const std::string text = design_file_text(*d);
  auto opened = shipped_design();
  ASSERT_TRUE(read_design_text(*opened, text, "thinned.mvl").ok());
  work_out_opened_design(*opened);
  EXPECT_EQ(design_file_text(*opened), text);
}

// The geometry manager thins a thin tooth (shift -1) that takes the whole of the largest backlash below
// the share a finished thickness is typed at; the override turned on afterwards keeps those teeth as they
// are: no correction, the design saves and opens again alike. A file thinner than that is refused.
TEST(DependentRanges, AnOverrideKeepsTeethThinnedForTheLargestBacklash) {
  auto d = shipped_design();
  d->geometry_manager_mode = 0;
  d->geometry_manager_override = 0;
  d->shift_distribution_auto = 0;
  d->profile_shift[0] = -1.0f;
  d->profile_shift_sum = d->profile_shift[0] + d->profile_shift[1];
  d->backlash_distribution = 1.0f;
  d->backlash_normal = largest_backlash(d->normal_module);
  refreshed(*d);
  // The pinion takes the whole backlash: its transverse thickness thinned by j_n / (cos alpha_t cos beta_b).
  const long double alpha_t = std::atan(std::tan(deg_to_rad(ld(d->normal_pressure_angle))) /
                                        std::cos(deg_to_rad(ld(d->helix_angle))));
  const long double beta_b =
      std::asin(std::sin(deg_to_rad(ld(d->helix_angle))) * std::cos(deg_to_rad(ld(d->normal_pressure_angle))));
  const long double thinning = ld(d->backlash_normal) / (std::cos(alpha_t) * std::cos(beta_b));
  ASSERT_NEAR(d->thickness_finished_transverse[0], double(ld(d->thickness_nominal_transverse[0]) - thinning), 1e-5);
  ASSERT_LT(d->thickness_finished_normal[0], 0.85f * d->thickness_nominal_normal[0]);

  d->geometry_manager_override = 1;
  const float kept = d->thickness_finished_transverse[0];
  const auto findings = refreshed(*d);
  EXPECT_EQ(findings.count(GeometryWarning::finished_thickness_too_small), 0u);
  EXPECT_EQ(d->thickness_finished_transverse[0], kept);
  const std::string text = design_file_text(*d);
  auto opened = shipped_design();
  const DesignFileResult r = read_design_text(*opened, text, "thin.mvl");
  ASSERT_TRUE(r.ok()) << r.message;
  work_out_opened_design(*opened);
  EXPECT_EQ(design_file_text(*opened), text);

  // Thinner than the largest backlash thins it: refused, naming the pinion's finished thickness.
  d->thickness_finished_transverse[0] = float(ld(kept) - 0.01L);
  const DesignFileResult thinner = check_design_text(*d, design_file_text(*d));
  EXPECT_EQ(thinner.field, 120) << thinner.detail;
}

// Seeded states within the windows' ranges at a module that then becomes smaller (a pinion with other
// teeth, other faces): after the corrections every chamfer, constraint, backlash, protuberance and tip
// chamfer angle lies within the bound its module, face and outside diameter set, the design saves, and
// a second round finds nothing more.
TEST(DependentRanges, AfterTheCorrectionsEveryBoundHolds) {
  property::Run run("DependentRanges.AfterTheCorrectionsEveryBoundHolds", "MORVELL_CORRECTED_BOUNDS_CASES", 200, 4508);
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    SCOPED_TRACE(run.where(n));
    auto random = run.rng(n);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto d = shipped_design();
    d->geometry_manager_mode = 0;
    d->constraints_use_defaults = 0;
    for (int i = 0; i < 2; ++i) {
      d->tip_chamfer[i] = between(0, largest_tip_chamfer(d->normal_module));
      d->edge_chamfer[i] = between(0, largest_edge_chamfer(d->normal_module, d->face_width[i]));
      d->min_form_to_sap[i] = between(0, float(kFormToSapPerModule) * d->normal_module);
      d->protuberance[i] = between(0, float(0.1L * d->normal_module));
      // Half the angles close above the pressure angle at the tip, which fewer teeth raise.
      const float at_tip = float(tip_pressure_angle_of(*d, i));
      d->tip_chamfer_angle[i] = between(at_tip, n % 2 ? at_tip + 4 : kLargestChamferAngle);
    }
    d->backlash_normal = between(0, float(0.15L * d->normal_module));
    d->backlash_distribution = between(0, 1);
    change_module(*d, between(0.5f, 2.25f));
    for (float& b : d->face_width) b = between(0.5f, 20.0f);
    d->teeth[0] = int(between(10, 40));
    d->second_geometry_pass = 0;
    calc_gear_geometry(*d);
    check_geometry_warnings(*d, {});
    for (int i = 0; i < 2; ++i) {
      EXPECT_LE(d->tip_chamfer[i], largest_tip_chamfer(d->normal_module));
      EXPECT_LE(d->edge_chamfer[i], float(0.25L * d->face_width[i]) * 1.000001f);
      EXPECT_LE(d->edge_chamfer[i], float(0.25L * d->normal_module) * 1.000001f);
      EXPECT_LE(d->min_form_to_sap[i], float(0.5L * d->normal_module) * 1.000001f);
    }
    int again = 0;
    check_geometry_warnings(*d, [&](GeometryWarning kind, int) {
      again += kind == GeometryWarning::tip_chamfer_too_large || kind == GeometryWarning::edge_chamfer_too_large ||
               kind == GeometryWarning::constraint_too_large;
    });
    EXPECT_EQ(again, 0);
    // The refreshed design, as the main window shows it.
    d->second_geometry_pass = 1;
    calc_gear_geometry(*d);
    EXPECT_LE(d->backlash_normal, 0.15L * d->normal_module * (1 + 1e-4L));
    for (int i = 0; i < 2; ++i) {
      const long double thinning = (ld(d->thickness_nominal_normal[i]) - d->thickness_finished_normal[i]) *
                                   std::cos(deg_to_rad(ld(d->normal_pressure_angle))) / 2;
      EXPECT_LE(d->protuberance[i], std::max(0.1L * d->normal_module, thinning + 0.0001L) * (1 + 1e-6L));
      if (d->tip_chamfer[i] > 0) {
        EXPECT_GE(d->tip_chamfer_angle[i], tip_pressure_angle_of(*d, i) - 1e-4L);
      }
    }
    const DesignFileResult saved = check_design_text(*d, design_file_text(*d));
    EXPECT_TRUE(saved.ok()) << saved.detail;
    // Nothing is corrected again (a tip pointed by an angle raised after the tip-width check would be);
    // what is told without a correction stays told.
    for (const auto& [kind, count] : refreshed(*d)) EXPECT_TRUE(told_without_correction(kind)) << int(kind);
    run.checked();
  }
}

// A protuberance of 0.1 m_n under a tip chamfer of 0.25 m_n on a small pinion whose steep chamfer has
// its tip lowered to where the chamfers meet: the protuberance raises the form circle above the start of
// the chamfer and cuts the whole active flank away. The refresh says so, on every refresh, and changes
// nothing for it; the pair has no path of contact. Without the protuberance the flank is left, and
// nothing is said.
std::unique_ptr<DesignData> small_pinion_under_a_steep_chamfer(float protuberance) {
  auto d = shipped_design();
  d->geometry_manager_mode = 0;
  change_module(*d, 0.8f);
  d->teeth[0] = 26;
  d->protuberance[0] = protuberance;
  d->tip_chamfer[0] = 0.2f;  // 0.25 m_n
  d->tip_chamfer_angle[0] = 74.0f;
  d->backlash_normal = 0.0f;
  return d;
}

TEST(DependentRanges, AGearWithoutActiveProfileIsToldOnEveryRefresh) {
  for (const float protuberance : {0.08f, 0.0f}) {  // 0.1 m_n, none
    SCOPED_TRACE(::testing::Message() << "protuberance " << protuberance);
    auto d = small_pinion_under_a_steep_chamfer(protuberance);
    const bool cut_away = protuberance > 0;
    for (int round = 0; round < 2; ++round) {
      std::vector<int> told;
      std::string first_line, second_line;
      refresh_design(*d, [&](GeometryWarning kind, int gear) {
        if (kind != GeometryWarning::no_active_profile) return;
        told.push_back(gear);
        first_line = d->warning_lines[0];
        second_line = d->warning_lines[1];
      });
      const std::string text = design_file_text(*d);
      EXPECT_EQ(told, cut_away ? std::vector<int>{0} : std::vector<int>{}) << round;
      if (cut_away) {
        EXPECT_EQ(first_line, "The end of the active profile of the pinion lies below the form circle of its flank");
        char eap[32];
        std::snprintf(eap, sizeof eap, "End of active profile %.3f,",
                      double(ld(d->tip_diameter[0]) - 2 * ld(d->tip_chamfer[0])));
        EXPECT_EQ(second_line.rfind(eap, 0), 0u) << second_line;
        EXPECT_NE(second_line.find("the pinion has no active profile"), std::string::npos) << second_line;
        // No flank to meet on the pinion: the path of contact ends where it starts.
        EXPECT_LT(d->transverse_contact_ratio, 0.001f);
      } else {
        EXPECT_GT(d->transverse_contact_ratio, 0.05f);
      }
      EXPECT_FLOAT_EQ(d->protuberance[0], protuberance);
      EXPECT_FLOAT_EQ(d->tip_chamfer[0], 0.2f);
      if (round == 1) EXPECT_EQ(design_file_text(*d), text);
    }
  }
}

// No false alarm: the design the program starts with, the shipped design file, and seeded sound designs
// (teeth and shifts that leave a tip well above the form circle, no chamfer, spur and helical, every
// tooth-proportion mode with the geometry manager active) have active profiles, and none is told
// otherwise.
TEST(DependentRanges, ASoundDesignIsNeverToldItHasNoActiveProfile) {
  auto start = std::make_unique<DesignData>();
  set_startup_values(*start);
  EXPECT_EQ(refreshed(*start)[GeometryWarning::no_active_profile], 0);
  EXPECT_EQ(refreshed(*shipped_design())[GeometryWarning::no_active_profile], 0);
  property::Run run("DependentRanges.ASoundDesignIsNeverToldItHasNoActiveProfile", "MORVELL_SOUND_DESIGN_CASES", 60,
                    4515);
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    SCOPED_TRACE(run.where(n));
    auto random = run.rng(n);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto d = shipped_design();
    d->geometry_manager_mode = 0;
    d->tooth_proportion_mode = n % 3;
    d->basic_rack = iso_rack();  // the rack a Standard Rack choice takes
    change_module(*d, std::exp(between(std::log(kSmallestModule), std::log(kLargestModule))));
    d->helix_angle = n % 2 ? between(0.0f, 40.0f) : 0.0f;
    d->normal_pressure_angle = between(17.5f, 25.0f);
    for (int i = 0; i < 2; ++i) {
      d->teeth[i] = int(between(18, 150));
      d->profile_shift[i] = between(0.0f, 0.5f);
      d->tip_chamfer[i] = d->edge_chamfer[i] = 0.0f;
      d->protuberance[i] = 0.0f;
    }
    d->profile_shift_sum = d->profile_shift[0] + d->profile_shift[1];
    d->backlash_normal = 0.0f;
    const auto told = refreshed(*d);
    EXPECT_EQ(told.count(GeometryWarning::no_active_profile), 0u);
    // The tooth has a flank: its tip lies above the base circle and the form circle of its rack.
    for (int i = 0; i < 2; ++i) EXPECT_GT(d->eap_diameter[i], std::fmax(d->base_diameter[i], d->rack_form_diameter[i]));
    run.checked();
  }
}

// A ball and a span typed for a pinion without active profile: none fits, the refresh keeps them and says
// the pinion has no such measurement. The design saves, and opens again alike. A ball that does not fit a
// pinion that another ball fits is still refused by the reader.
TEST(DependentRanges, ABallOrSpanKeptWhereNoneFitsSavesAndOpens) {
  auto d = small_pinion_under_a_steep_chamfer(0.08f);
  d->default_ball_diameter = 0;
  d->default_span_teeth = 0;
  for (int i = 0; i < 2; ++i) {
    d->ball_diameter[i] = 1.4f;
    d->span_teeth[i] = 3 + i;
  }
  std::map<GeometryWarning, int> told;
  refresh_design(*d, [&](GeometryWarning kind, int gear) { told[kind] += gear == 0; });
  EXPECT_EQ(told[GeometryWarning::ball_unavailable], 1);
  EXPECT_EQ(told[GeometryWarning::span_unavailable], 1);
  EXPECT_EQ(d->ball_diameter[0], 1.4f);
  EXPECT_EQ(d->span_teeth[0], 3);
  const std::string text = design_file_text(*d);
  auto opened = shipped_design();
  const DesignFileResult r = read_design_text(*opened, text, "kept.mvl");
  ASSERT_TRUE(r.ok()) << r.detail;
  work_out_opened_design(*opened);
  EXPECT_EQ(design_file_text(*opened), text);

  // Without the protuberance a ball fits the pinion: the one typed, touching below the form circle, is
  // refused.
  auto fits = small_pinion_under_a_steep_chamfer(0.0f);
  fits->default_ball_diameter = 0;
  refresh_design(*fits);
  fits->ball_diameter[0] = 0.2f;
  const DesignFileResult refused = check_design_text(*fits, design_file_text(*fits));
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.detail.find("ball diameter (pinion) (field 32) must touch the flank"), std::string::npos)
      << refused.detail;
}

// A ball far off any that fits (a file's 1e6 or 1e-6 mm): where a ball fits the gear the reader refuses
// it, and the refresh changes it into one that fits instead of saying no ball fits; where none fits (no
// active profile) the file opens and every refresh says the gear has no measurement over balls.
TEST(DependentRanges, AFarOffBallIsRefusedWhereABallFitsAndToldWhereNone) {
  for (const float ball : {1e6f, 3e4f, 1e-3f, 1e-6f})
    for (const float protuberance : {0.0f, 0.08f}) {
      SCOPED_TRACE(::testing::Message() << "ball " << ball << " protuberance " << protuberance);
      auto d = small_pinion_under_a_steep_chamfer(protuberance);
      d->default_ball_diameter = 0;
      refresh_design(*d);
      const bool none_fits = protuberance > 0;
      d->ball_diameter[0] = ball;
      const DesignFileResult r = check_design_text(*d, design_file_text(*d));
      EXPECT_EQ(r.ok(), none_fits) << r.detail;
      if (!r.ok()) EXPECT_EQ(r.field, 32) << r.detail;
      std::map<GeometryWarning, int> told;
      refresh_design(*d, [&](GeometryWarning kind, int gear) { told[kind] += gear == 0; });
      EXPECT_EQ(told[GeometryWarning::ball_unavailable], none_fits ? 1 : 0);
      EXPECT_EQ(told[GeometryWarning::ball_too_small], none_fits ? 0 : 1);
      if (none_fits) {
        EXPECT_EQ(d->ball_diameter[0], ball);
      } else {
        // The ball the refresh chose fits by the measurement window's own rule.
        EXPECT_EQ(measure_over_ball_as_chosen(*d, 0, flank_form_diameter(*d, 0)), MeasurementFit::fits);
      }
    }
}

// Seeded states whose constraints cut the teeth ("Calculate"), a least root fillet factor within the
// constraint's bound (the module's number of mm, so above 1 on a module above 1 mm): the
// fillet radius never passes what the fillet field takes, 1 x m_n, a factor above that is brought back to
// 1 and said, and the design saves and opens again alike.
TEST(DependentRanges, AFilletCutByTheConstraintsStaysWithinTheFilletField) {
  property::Run run("DependentRanges.AFilletCutByTheConstraintsStaysWithinTheFilletField",
                    "MORVELL_FILLET_CONSTRAINT_CASES", 60, 4512);
  int above_one = 0;
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    SCOPED_TRACE(run.where(n));
    auto random = run.rng(n);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto d = shipped_design();
    d->geometry_manager_mode = 0;
    change_module(*d, between(1.2f, 8.0f));
    const float m = d->normal_module;
    d->tooth_proportion_mode = 2;
    d->constraints_use_defaults = 0;
    d->teeth[0] = int(between(12, 60));
    d->teeth[1] = int(between(12, 120));
    std::vector<float> factors;
    for (int i = 0; i < 2; ++i) {
      // One gear's factor up to 1.3 (its own bound at most), its mate's small: the pair has sound teeth.
      d->min_root_fillet_coeff[i] = i == n % 2 ? between(0.9f, std::fmin(m, 1.3f)) : between(0.2f, 0.6f);
      d->min_base_to_form[i] = between(0, 0.5f * m);
      d->min_form_to_sap[i] = between(0, 0.5f * m);
      factors.push_back(d->min_root_fillet_coeff[i]);
    }
    std::vector<std::string> told(2);
    refresh_design(*d, [&](GeometryWarning kind, int gear) {
      if (kind == GeometryWarning::constraint_too_large) told[gear] = d->warning_lines[0];
    });
    for (int i = 0; i < 2; ++i) {
      EXPECT_LE(d->root_fillet_radius[i], m) << i;
      if (factors[i] > 1.0f) {
        ++above_one;
        EXPECT_EQ(d->min_root_fillet_coeff[i], 1.0f) << i;
        EXPECT_EQ(told[i], std::string("Minimum root fillet radius / module of ") + (i == 0 ? "pinion" : "wheel") +
                               " is larger than the fillet radius allows");
      } else {
        EXPECT_EQ(d->min_root_fillet_coeff[i], factors[i]) << i;
      }
    }
    const std::string text = design_file_text(*d);
    auto opened = shipped_design();
    const DesignFileResult r = read_design_text(*opened, text, "fillet.mvl");
    ASSERT_TRUE(r.ok()) << r.detail;
    work_out_opened_design(*opened);
    EXPECT_EQ(design_file_text(*opened), text);
    run.checked();
  }
  if (run.run_count() >= 60) EXPECT_GT(above_one, run.run_count() / 6);
}

int chamfer_property_cases() {
  const char* text = std::getenv("MORVELL_CHAMFER_PROPERTY_CASES");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 300;
}

// Seeded states whose tip chamfers pass the bound of a smaller module, or whose chamfer angles lie close
// above the pressure angle at a tip that fewer teeth or another shift move: the tip-width check judges the
// tooth under the chamfer as corrected. A tip told to be pointed went down (the tooth under the chamfer
// it had before the correction is no reason), and one pointed under the corrected chamfer is corrected
// in this refresh, not in the next: a second refresh changes nothing.
TEST(DependentRanges, TheTipWidthIsJudgedUnderTheCorrectedChamfer) {
  std::mt19937 random(4511);
  auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  for (int n = 0; n < chamfer_property_cases(); ++n) {
    SCOPED_TRACE(::testing::Message() << "case " << n << " of seed 4511");
    auto d = shipped_design();
    d->geometry_manager_mode = 0;
    d->shift_distribution_auto = 0;
    for (int i = 0; i < 2; ++i) {
      d->tip_chamfer[i] = between(0.3f, 1.0f) * largest_tip_chamfer(d->normal_module);
      const float at_tip = float(tip_pressure_angle_of(*d, i));
      d->tip_chamfer_angle[i] = between(at_tip, n % 2 ? at_tip + 4 : kLargestChamferAngle);
      d->profile_shift[i] = between(-0.5f, 1.2f);
    }
    d->profile_shift_sum = d->profile_shift[0] + d->profile_shift[1];
    change_module(*d, between(0.5f, 2.25f));
    d->teeth[0] = int(between(7, 40));
    if (n % 3 == 2) {
      // Helical, with protuberances up to their share of the module.
      d->helix_angle = between(0.0f, 40.0f);
      for (int i = 0; i < 2; ++i) d->protuberance[i] = between(0.0f, 0.1f) * d->normal_module;
    }
    // The outside diameters as the first pass gives them, before any correction.
    auto first = std::make_unique<DesignData>(*d);
    first->second_geometry_pass = 0;
    calc_gear_geometry(*first);
    refresh_design(*d, [&](GeometryWarning kind, int gear) {
      if (kind == GeometryWarning::zero_tip_width) EXPECT_LT(d->tip_diameter[gear], first->tip_diameter[gear]) << gear;
    });
    const std::string text = design_file_text(*d);
    for (const auto& [kind, count] : refreshed(*d)) EXPECT_TRUE(told_without_correction(kind)) << int(kind);
    EXPECT_EQ(design_file_text(*d), text);
  }
}

// ---------------------------------------------------------------------------------------------
// Search records
// ---------------------------------------------------------------------------------------------

// A record is read exactly when a design that takes it is one a design file holds (what a pick checks).
TEST(SearchRecords, ARecordIsUsableExactlyWhenTheDesignTakingItCanBeSaved) {
  auto start = std::make_unique<DesignData>();
  set_startup_values(*start);
  calc_gear_geometry(*start);
  property::Run run("SearchRecords.ARecordIsUsableExactlyWhenTheDesignTakingItCanBeSaved",
                    "MORVELL_SEARCH_RECORD_CASES", 300, 4506);
  int usable = 0;
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    SCOPED_TRACE(run.where(n));
    auto random = run.rng(n);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    DesignPointRecord r;
    r.search_pass = 1 + n % 2;
    r.normal_module = between(0.5f, 10);
    r.teeth[0] = 3 + n % 43;  // from below the fewest teeth a window takes
    r.teeth[1] = 20 + n % 70;
    r.actual_ratio = float(r.teeth[1]) / float(r.teeth[0]);
    r.normal_pressure_angle = between(10, 30);
    r.helix_angle = between(0, 40);
    r.profile_shift[0] = between(-3.5f, 3.5f);
    r.profile_shift[1] = n == 0 ? 12.25f : between(-3.5f, 3.5f);
    r.profile_shift_sum = r.profile_shift[0] + r.profile_shift[1];
    for (int g = 0; g < 2; ++g) {
      r.root_fillet_radius[g] = between(-0.1f, 1.2f) * r.normal_module;
      r.tip_diameter[g] = float(r.teeth[g]) * r.normal_module + 2;
      r.root_diameter[g] = float(r.teeth[g]) * r.normal_module - 2;
      // The constraint is bounded by the module's number of mm: a record's factor may pass it.
      r.min_root_fillet_coeff[g] = between(-0.2f, 1.2f) * r.normal_module + (n % 7 == 3 ? 40.0f : 0.0f);
    }
    auto d = std::make_unique<DesignData>(*start);
    store_design_point(r, *d);
    const bool saves = check_design_values(*d).ok();
    EXPECT_EQ(design_point_usable(r), saves) << check_design_values(*d).detail;
    usable += saves;
    run.checked();
  }
  if (run.run_count() >= 300) EXPECT_GT(usable, run.run_count() / 15);  // both sides are reached
}

// A record the readers' fuzzing found: a minimum root fillet factor of 49.12 at module 2.5, which the
// constraints window bounds by the module (2.5), is not read.
TEST(SearchRecords, AFilletFactorBeyondTheModulesBoundIsNotRead) {
  DesignPointRecord r;
  r.search_pass = 1;
  r.normal_module = 2.5f;
  r.teeth[0] = 17;
  r.teeth[1] = 40;
  r.normal_pressure_angle = 20;
  for (const float coeff : {0.0f, 2.5f, 2.5001f, 49.12346f}) {
    r.min_root_fillet_coeff[0] = coeff;
    EXPECT_EQ(design_point_usable(r), coeff <= 2.5f) << coeff;
  }
}

}  // namespace
}  // namespace morvell

namespace morvell {
namespace {

// ---------------------------------------------------------------------------------------------
// Files the fuzzing found
// ---------------------------------------------------------------------------------------------

// Every file the design-file fuzz target once failed on (kept under fuzz/seeds/found, which the fuzzing
// script also starts from): opened or refused with a message that names the field; opened, it saves after
// the refresh of an opened design and opens again as the same design.
TEST(FuzzFoundFiles, EachOpensSavesAndReopensAlikeOrIsRefused) {
  auto start = std::make_unique<DesignData>();
  set_startup_values(*start);
  start->load_case_count = 1;
  start->load_case_table[0] = LoadCase{2500.0f, 200.0f, 66.666664f, 10.0f};
  start->load_case_fixed_for[0] = 1;
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(MORVELL_SOURCE_DIR) + "/fuzz/seeds/found")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++files;
    auto d = std::make_unique<DesignData>(*start);
    const DesignFileResult r = read_design_text(*d, bytes, "found.mvl");
    if (!r.ok()) {
      EXPECT_NE(r.message.find("(field "), std::string::npos) << r.message;
      EXPECT_EQ(design_file_text(*d), design_file_text(*start));
      continue;
    }
    work_out_opened_design(*d);
    rate_if_ratable(*d);
    const std::string text = design_file_text(*d);
    auto e = std::make_unique<DesignData>(*start);
    const DesignFileResult opened = read_design_text(*e, text, "saved.mvl");
    EXPECT_TRUE(opened.ok()) << opened.message;
    EXPECT_EQ(opened.note, "");
    EXPECT_EQ(design_file_text(*e), text);
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace morvell
