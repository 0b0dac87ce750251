#include "design_refresh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "geometry_pass.h"
#include "input_limits.h"
#include "life_and_damage.h"
#include "numeric.h"
#include "rack_fit.h"
#include "rating_input.h"
#include "tooth_profile.h"

namespace morvell {

void refresh_design(DesignData& d, const GeometryWarningShow& show) {
  // Geometry, corrections, geometry again from the corrected inputs.
  d.second_geometry_pass = 0;
  calc_gear_geometry(d);
  check_geometry_warnings(d, show);
  d.second_geometry_pass = 1;
  calc_gear_geometry(d);

  // Tooth outlines of the pinion and then the wheel, for their form diameters (profile_points keeps the
  // wheel's); contact starts no lower than these form circles, and the rating and every report use the
  // contact ratio that starts there.
  for (int i = 0; i < 2; ++i)
    generate_tooth_profile(finished_outline_input(d, i), &d.form_diameter[i], d.profile_points);
  start_contact_at_form_circles(d, d.form_diameter);
  check_active_profiles(d, show);

  // Rating and life of the current load case.
  const bool ratable = rating_inputs_present(d);
  if (d.rating_enabled == 1) rate_if_ratable(d);

  d.rating_valid = d.transverse_contact_ratio >= 1.0f && ratable ? 1 : 0;
}

std::string module_range_line(const DesignData& d, float module) {
  char line[96];
  if (d.unit_system == 2) {  // the module field takes the diametral pitch 25.4 / m_n (1/inch)
    const auto pitch = [&](float m) { return double(static_cast<ld>(d.length_unit_factor) / m); };
    std::snprintf(line, sizeof line, "The diametral pitch would be %.4g (%.4g to %.4g)", pitch(module),
                  pitch(kLargestModule), pitch(kSmallestModule));
  } else {
    std::snprintf(line, sizeof line, "The module would be %.4g mm (%g to %g mm)", double(module),
                  double(kSmallestModule), double(kLargestModule));
  }
  return line;
}

std::string teeth_range_line(int gear, int32_t teeth) {
  char line[96];
  std::snprintf(line, sizeof line, "The %s would have %d teeth (%d to %d)", gear == 0 ? "pinion" : "wheel",
                int(teeth), int(kFewestTeeth), int(kMostTeeth));
  return line;
}

std::string centre_distance_range_line(const DesignData& d, float centre_distance) {
  char line[96];
  const double unit = d.length_unit_factor > 0 ? double(d.length_unit_factor) : 1.0;
  const char* name = d.unit_system == 2 ? "inch" : "mm";
  std::snprintf(line, sizeof line, "The centre distance would be %.6g %s (at most %.6g %s)",
                double(centre_distance) / unit, name, double(kLargestCentreDistance) / unit, name);
  return line;
}

namespace {

// What the refresh of d, at the centre distance a, leaves without a tooth: -1 nothing, 0 the pinion's, 1
// the wheel's, 2 the working pressure angle. The geometry as the refresh works it out: the first pass,
// the corrections (of which the clearance check lowers the tips for a), the second pass.
int lost_at(const DesignData& d, float a) {
  auto copy = std::make_unique<DesignData>(d);
  copy->centre_distance = a;
  // The balls and spans the user chose are judged last, on the tips the checks before leave, and move no
  // tip: the trial leaves them out (fitting a far-off typed ball at every step of the search below would
  // take seconds).
  copy->default_ball_diameter = 1;
  copy->default_span_teeth = 1;
  std::vector<std::string> reports;  // a trial's domain errors belong to no refresh
  const DomainErrorCollector quiet(reports);
  copy->second_geometry_pass = 0;
  calc_gear_geometry_without_inspection(*copy);
  check_geometry_warnings(*copy, {});
  copy->second_geometry_pass = 1;
  calc_gear_geometry_without_inspection(*copy);
  for (int i = 0; i < 2; ++i)
    if (!tooth_proportions_problem(*copy, i).empty()) return i;
  return std::isfinite(copy->working_transverse_pressure_angle) ? -1 : 2;
}

// The entry `shown` (in the unit shown) as the main window stores it: printed with six decimals, read
// back and converted to mm as a 32-bit float.
float stored_centre_distance(double shown, ld unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", shown);
  return to_float(static_cast<ld>(std::strtod(text, nullptr)) * unit);
}

ld shown_unit(const DesignData& d) { return d.length_unit_factor > 0 ? ld(d.length_unit_factor) : 1.0L; }

}  // namespace

CentreDistanceTeeth centre_distance_teeth(const DesignData& d) {
  CentreDistanceTeeth t;
  const float a = d.centre_distance;
  if (d.geometry_manager_override != 1 || !(a > 0.0f) || !std::isfinite(a)) return t;
  t.lost = lost_at(d, a);
  if (t.lost < 0) return t;
  // A centre distance at which no tip reaches the mating root circle and the base circles fit, beyond
  // which a larger one changes nothing the check looks at; where even that leaves a gear no tooth, the
  // centre distance is not what takes it.
  auto first = std::make_unique<DesignData>(d);
  {
    std::vector<std::string> reports;
    const DomainErrorCollector quiet(reports);
    first->second_geometry_pass = 0;
    calc_gear_geometry_without_inspection(*first);
  }
  const ld m = d.normal_module;
  const ld clear = std::max({ld(first->tip_diameter[0]) + first->root_diameter[1],
                             ld(first->tip_diameter[1]) + first->root_diameter[0],
                             ld(first->base_diameter[0]) + first->base_diameter[1]}) / 2.0L;
  float hi = to_float(std::max(ld(a), clear) + std::max(m, 1e-3L * clear));
  if (!std::isfinite(hi) || lost_at(d, hi) >= 0) {
    t.lost = -1;
    return t;
  }
  // The least centre distance that keeps both teeth, as a 32-bit value: a larger one lowers the tips
  // less, so the bracket halves towards it.
  float lo = a;
  for (int step = 0; step < 200; ++step) {
    const float mid = to_float((ld(lo) + hi) / 2.0L);
    if (mid == lo || mid == hi) break;
    (lost_at(d, mid) < 0 ? hi : lo) = mid;
  }
  t.least = hi;
  return t;
}

double least_centre_distance_shown(const DesignData& d, const CentreDistanceTeeth& t) {
  const ld unit = shown_unit(d);
  double shown = std::ceil(double(ld(t.least) / unit) * 1e4) / 1e4;
  // Rounded up it is taken; the steps guard against a refresh that does not keep the teeth beyond it.
  for (int step = 0; step < 10 && lost_at(d, stored_centre_distance(shown, unit)) >= 0; ++step) shown += 1e-4;
  return shown;
}

const char* centre_distance_teeth_loss(const CentreDistanceTeeth& t) {
  return t.lost == 0   ? "leaves the pinion no tooth"
         : t.lost == 1 ? "leaves the wheel no tooth"
                       : "leaves the pair no working pressure angle";
}

std::string centre_distance_teeth_line(const DesignData& d, const CentreDistanceTeeth& t) {
  const ld unit = shown_unit(d);
  const char* name = d.unit_system == 2 ? "inch" : "mm";
  const char* what = centre_distance_teeth_loss(t);
  char line[160];
  const double least = least_centre_distance_shown(d, t);
  const double largest = double(ld(kLargestCentreDistance) / unit);
  if (least > largest)  // no centre distance the window takes keeps both teeth
    std::snprintf(line, sizeof line, "The centre distance %.6g %s %s, as would any up to the largest (%.6g %s)",
                  double(ld(d.centre_distance) / unit), name, what, largest, name);
  else
    std::snprintf(line, sizeof line, "The centre distance %.6g %s %s (at least %.4f %s)",
                  double(ld(d.centre_distance) / unit), name, what, least, name);
  return line;
}

std::string derived_value_problem(const DesignData& d) {
  const int32_t mode = d.geometry_manager_mode;
  if (d.geometry_manager_override == 1) {
    const CentreDistanceTeeth t = centre_distance_teeth(d);
    return t.lost < 0 ? std::string() : centre_distance_teeth_line(d, t);
  }
  if (mode < 0 || mode > 2) return {};
  // The first geometry pass of a refresh derives it.
  auto copy = std::make_unique<DesignData>(d);
  {
    std::vector<std::string> reports;  // the refresh that shows the design reports them
    const DomainErrorCollector quiet(reports);
    copy->second_geometry_pass = 0;
    calc_gear_geometry_without_inspection(*copy);
  }
  // The zero-backlash centre distance needs a working pressure angle, whose involute the shift sum lowers:
  // below it the pair does not mesh at all (the base circles would have to overlap).
  if (!std::isfinite(copy->working_transverse_pressure_angle)) {
    char line[96];
    std::snprintf(line, sizeof line, "The shift sum %.4f would leave the pair no working pressure angle",
                  double(copy->profile_shift_sum));
    return line;
  }
  if (mode == 0)
    return centre_distance_ok(copy->centre_distance) ? std::string()
                                                     : centre_distance_range_line(d, copy->centre_distance);
  if (mode == 1) return module_ok(copy->normal_module) ? std::string() : module_range_line(d, copy->normal_module);
  for (int g = 0; g < 2; ++g)
    if (!teeth_ok(copy->teeth[g])) return teeth_range_line(g, copy->teeth[g]);
  if (!teeth_fill_centre_distance(*copy)) return "No numbers of teeth mesh at the centre distance with this module";
  return {};
}

bool teeth_fill_centre_distance(const DesignData& d) {
  constexpr ld kShiftSumRounding = 1e-4L;  // of the centre distance
  const ld a = d.centre_distance;
  return std::fabs(a - ld(d.centre_distance_from_shifts)) <= kShiftSumRounding * a;
}

}  // namespace morvell
