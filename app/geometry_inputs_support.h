// Small calculations shared by the geometry input handlers of the main window: the rack coefficients of
// a gear, the rebuild of its tip and root from them, its nominal thickness from its profile shift, and
// the values that follow a new number of teeth. Each works on the current values of the design data.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>

#include "design_data.h"
#include "design_refresh.h"
#include "edit_fields.h"
#include "input_limits.h"
#include "measurement.h"
#include "numeric.h"
#include "rack_fit.h"

namespace morvell::geometry_inputs {

inline ld cos_beta(const DesignData& d) { return std::cos(deg_to_rad(d.helix_angle)); }

// Reference diameter z m_n / cos(beta) of gear i.
inline ld reference_diameter(const DesignData& d, int i) {
  return static_cast<ld>(d.teeth[i]) * d.normal_module / cos_beta(d);
}

// The rack coefficients of a gear: addendum h_a / m_n - x and dedendum h_f / m_n + x. A handler takes
// them before it changes the module, the profile shift or the helix angle and rebuilds tip and root
// from them afterwards, so the gear keeps its rack.
struct RackCoefficients {
  ld addendum = 0;
  ld dedendum = 0;
};

inline RackCoefficients rack_coefficients(const DesignData& d, int i) {
  const ld m = d.normal_module;
  return {d.addendum[i] / m - d.profile_shift[i], d.dedendum[i] / m + d.profile_shift[i]};
}

// Addendum, dedendum, tip and root diameter of gear i from its rack coefficients and the current module,
// helix angle and profile shift.
inline void rebuild_tip_and_root(DesignData& d, int i, const RackCoefficients& rack) {
  const ld m = d.normal_module;
  const ld x = d.profile_shift[i];
  const ld ha = (rack.addendum + x) * m;
  const ld hf = (rack.dedendum - x) * m;
  const ld di = reference_diameter(d, i);
  d.addendum[i] = to_float(ha);
  d.dedendum[i] = to_float(hf);
  d.tip_diameter[i] = to_float(di + 2.0L * ha);
  d.root_diameter[i] = to_float(di - 2.0L * hf);
}

// Transverse thickness at the reference circle of a gear with profile shift x.
inline ld thickness_from_shift(const DesignData& d, ld x) {
  return d.normal_module / cos_beta(d) * (kPi / 2.0L + 2.0L * x * std::tan(deg_to_rad(d.normal_pressure_angle)));
}

// Profile shift that gives the transverse thickness s_t at the reference circle.
inline ld shift_from_thickness(const DesignData& d, ld st) {
  return (st * cos_beta(d) / d.normal_module - kPi / 2.0L) / (2.0L * std::tan(deg_to_rad(d.normal_pressure_angle)));
}

// Nominal transverse thickness of gear i from its profile shift; the finished thickness starts equal to it
// (the geometry pass thins it again by the backlash unless the geometry manager is overridden).
inline void update_nominal_thickness(DesignData& d, int i) {
  const float st = to_float(thickness_from_shift(d, d.profile_shift[i]));
  d.thickness_nominal_transverse[i] = st;
  d.thickness_finished_transverse[i] = st;
}

// After a new number of teeth of gear i: virtual teeth, span teeth, actual ratio, and tip and root
// diameters with the addendum and dedendum lengths kept.
inline void update_after_teeth(DesignData& d, int i) {
  const ld cb = cos_beta(d);
  const ld z = d.teeth[i];
  const ld m = d.normal_module;
  const ld zn = z / (cb * cb * cb);
  d.virtual_teeth[i] = to_float(zn);
  d.span_teeth[i] = default_span_teeth_count(d.profile_shift[i], d.virtual_teeth[i]);
  d.actual_ratio = to_float(static_cast<ld>(d.teeth[1]) / d.teeth[0]);
  d.tip_diameter[i] = to_float((z / cb + 2.0L * d.addendum[i] / m) * m);
  d.root_diameter[i] = to_float((z / cb - 2.0L * d.dedendum[i] / m) * m);
}

// The whole number nearest to v, halves going up, as a count.
inline int32_t nearest_count(ld v) { return to_int32_clamped(round_half_up(v)); }

// A problem line (which starts in lower case, to be used inside a sentence) as a sentence of its own.
inline std::string sentence(std::string line) {
  if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = char(line[0] - 'a' + 'A');
  return line;
}

// The design as it stood before an entry, to refuse the entry whole: the value typed and every value a
// handler worked out from it go back together.
class EntryGuard {
 public:
  explicit EntryGuard(const DesignData& d) : before_(std::make_unique<DesignData>(d)) {}

  // Puts the design back as it was before the entry and explains why in the warning dialog, the focus
  // back in the field.
  void refuse(DesignData& d, QLineEdit* edit, std::string_view line1, std::string_view line2) const {
    d = *before_;
    warn_field(d, edit, line1, line2);
  }

  // With the geometry manager active the module (mode 1) or the numbers of teeth (mode 2) follow the
  // centre distance: an entry after which they would leave the range the window takes them in is refused,
  // the message naming them, so that what the window takes can be saved. Overridden, the tips follow the
  // centre distance entered (they are lowered to clear the mating roots): an entry after which it would
  // leave a gear no tooth is refused, the message naming the centre distance and the least one. A design
  // whose derived value lay outside already (none that the windows leave) is not held to it by an
  // unrelated entry. Any other entry after which the refresh would leave a gear no tooth with an active
  // profile is refused as well (refuse_tooth_lost). True when refused.
  bool refuse_derived_out_of_range(DesignData& d, QLineEdit* edit, std::string_view line1) const {
    const std::string problem = derived_value_problem(d);
    if (problem.empty() || !derived_value_problem(*before_).empty()) return refuse_tooth_lost(d, edit, line1);
    refuse(d, edit, line1, problem);
    return true;
  }

  // An entry after which the refresh (its clearance check lowering a tip for the mating root, an undercut
  // raising a form circle) would leave a gear's tip below its root or its form circle, where the gear had
  // a tooth with an active profile before, is refused, the message naming that tip. True when refused.
  bool refuse_tooth_lost(DesignData& d, QLineEdit* edit, std::string_view line1) const {
    const std::string problem = tooth_proportions_problem_of(d);
    if (problem.empty() || !tooth_proportions_problem_of(*before_).empty()) return false;
    refuse(d, edit, line1, sentence(problem));
    return true;
  }

 private:
  std::unique_ptr<DesignData> before_;
};

}  // namespace morvell::geometry_inputs
