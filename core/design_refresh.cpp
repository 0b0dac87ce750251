#include "design_refresh.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "geometry_pass.h"
#include "input_limits.h"
#include "life_and_damage.h"
#include "numeric.h"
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

std::string derived_value_problem(const DesignData& d) {
  const int32_t mode = d.geometry_manager_mode;
  if (d.geometry_manager_override == 1 || mode < 0 || mode > 2) return {};
  // The first geometry pass of a refresh derives it.
  auto copy = std::make_unique<DesignData>(d);
  {
    std::vector<std::string> reports;  // the refresh that shows the design reports them
    const DomainErrorCollector quiet(reports);
    copy->second_geometry_pass = 0;
    calc_gear_geometry_without_inspection(*copy);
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
