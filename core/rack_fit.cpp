#include "rack_fit.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "design_file.h"
#include "geometry_pass.h"
#include "geometry_warnings.h"
#include "input_limits.h"
#include "numeric.h"
#include "rack_database.h"

namespace morvell {

namespace {

// A length as the main window shows it: in inches in English units, else in mm.
std::string length_text(const DesignData& d, float mm) {
  const bool inch = d.unit_system == 2 && d.length_unit_factor > 0;
  char text[64];
  if (inch)
    std::snprintf(text, sizeof text, "%.4f inch", static_cast<double>(mm / d.length_unit_factor));
  else
    std::snprintf(text, sizeof text, "%.3f mm", static_cast<double>(mm));
  return text;
}

}  // namespace

std::string tooth_proportions_problem(const DesignData& d, int gear) {
  for (int i = 0; i < 2; ++i) {
    if (gear >= 0 && i != gear) continue;
    const std::string gear = i == 0 ? "pinion" : "wheel";
    const float tip = d.tip_diameter[i], root = d.root_diameter[i], form = d.rack_form_diameter[i];
    if (!std::isfinite(tip) || !std::isfinite(root) || !std::isfinite(form))
      return "the tooth proportions of the " + gear + " give no tooth (its tip, root or form diameter is no number)";
    if (!(root < tip))
      return "the root diameter of the " + gear + " (" + length_text(d, root) + ") is not below its tip diameter (" +
             length_text(d, tip) + ")";
    if (tip < form)
      return "the tip diameter of the " + gear + " (" + length_text(d, tip) +
             ") lies below the form circle of its flank (" + length_text(d, form) + "): no active profile is left";
  }
  return {};
}

namespace {

// d's geometry as the refresh works it out, on a copy: the first pass (in Standard Rack mode the rack
// sets the proportions and the pressure angle), the corrections between the passes (each passed to
// `show`), the second pass.
std::unique_ptr<DesignData> worked_copy(const DesignData& d, const GeometryWarningShow& show) {
  auto copy = std::make_unique<DesignData>(d);
  std::vector<std::string> reports;  // a domain error of the trial belongs to no refresh
  const DomainErrorCollector quiet(reports);
  copy->second_geometry_pass = 0;
  calc_gear_geometry(*copy);
  check_geometry_warnings(*copy, show);
  copy->second_geometry_pass = 1;
  calc_gear_geometry(*copy);
  return copy;
}

// The largest fillet radius coefficient a rack tooth of dedendum coefficient `dedendum` and pressure
// angle `angle` (degrees) holds with the largest protuberance the design takes (input_limits.h): its two
// tip roundings, each set back by the protuberance, then just fill the rack tooth's width at its tip.
long double largest_rack_fillet(long double dedendum, long double angle) {
  const long double a = deg_to_rad(angle);
  const long double held = (kPi / 4 - dedendum * std::tan(a) + kProtuberancePerModule / std::cos(a)) /
                           (1 / std::cos(a) - std::tan(a));
  return held > 0 ? held : 0.0L;
}

}  // namespace

namespace {

// The problem of the worked design `worked` (of a design in tooth proportion mode `mode`) as the design
// file judges it once saved and opened: an opened design is worked out with its proportions as stored
// (Input). Where the rack tip undercuts the flank, the form circle then comes from the finished outline
// and can lie above the one the pass of the rack's mode gave, so a rack or constraints that leave a tooth
// in their own mode may leave none once the design is saved; the design is judged as opened too.
std::string opened_problem(const DesignData& worked, int32_t mode, int gear) {
  if (std::string problem = tooth_proportions_problem(worked, gear); !problem.empty() || mode == 0) return problem;
  auto opened = std::make_unique<DesignData>(worked);
  work_out_opened_design(*opened);
  return tooth_proportions_problem(*opened, gear);
}

}  // namespace

std::string tooth_proportions_problem_of(const DesignData& d, int gear) {
  return opened_problem(*worked_copy(d, {}), d.tooth_proportion_mode, gear);
}

std::string rack_fit_problem(const DesignData& d) {
  if (std::string problem = rack_problem(d.basic_rack); !problem.empty()) return problem;
  auto copy = std::make_unique<DesignData>(d);
  copy->tooth_proportion_mode = 1;
  // A rack whose tip roundings do not fit its tooth even with the largest protuberance: the refresh would
  // lower the fillet it cuts, and the rack, copied again at every refresh, would give it back.
  bool too_wide[2] = {false, false};
  const auto worked = worked_copy(*copy, [&](GeometryWarning kind, int g) {
    if (kind == GeometryWarning::fillet_lowered) too_wide[g] = true;
  });
  for (int g = 0; g < 2; ++g) {
    if (!too_wide[g]) continue;
    const BasicRack& r = d.basic_rack;
    // The largest named is rounded down to the decimals shown, so that the value named is itself taken.
    const double largest =
        std::floor(double(largest_rack_fillet(r.dedendum_coeff[g], r.pressure_angle)) * 1000.0) / 1000.0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "the fillet radius coefficient (%s) %.3f is too large for a rack tooth of dedendum %.3f at %.3f "
                  "degrees: at most %.3f",
                  g == 0 ? "pinion" : "wheel", double(r.fillet_radius_coeff[g]), double(r.dedendum_coeff[g]),
                  double(r.pressure_angle), largest);
    return text;
  }
  return opened_problem(*worked, copy->tooth_proportion_mode, -1);
}

}  // namespace morvell
