// The calculation of one refresh of a shown design, in one place: the main window's refresh, the
// working out of a design just opened and the refresh benchmark all run it, so that the same design
// gives the same figures whichever of them worked it out.
#pragma once

#include <string>

#include "design_data.h"
#include "geometry_warnings.h"

namespace morvell {

// In order: the first geometry pass; the geometry checks with their automatic corrections
// (geometry_warnings.h), each finding passed to `show`; the second geometry pass on the corrected
// inputs; the finished tooth outlines of the pinion and then the wheel, which give the form diameters
// (profile_points keeps the wheel's outline); the start of contact, path of contact and contact ratio
// from those form circles (geometry_pass.h); with the rating enabled (rating_enabled 1) the rating, life
// and damage of the current load case where the teeth mesh and the rating inputs hold a material and a
// load (the previous rating results stay otherwise), on that contact ratio; and rating_valid (a contact ratio of at least 1 and rating inputs present). Writes nothing else: the
// modes and flags are the design's own and stay as they are.
void refresh_design(DesignData& d, const GeometryWarningShow& show = {});

// What the geometry manager derives from the values of the design, as the refresh derives it next, judged
// by the range the main window takes it in (input_limits.h), which it keeps once the mode changes and it
// is entered: in mode 0 the centre distance that the module and the numbers of teeth give, in mode 1 the
// module that the centre distance gives the numbers of teeth, in mode 2 the numbers of teeth that the
// centre distance gives at the module (which must mesh there). With the geometry manager overridden
// nothing is derived, but the tips are lowered to clear the mating roots at the centre distance entered,
// which must leave both gears a tooth (centre_distance_teeth). Empty where it lies within that range;
// else a line that names the value and its range in the design's units, for the message of an entry
// refused because of it. Works on a copy: d stays as it is.
std::string derived_value_problem(const DesignData& d);

// With the geometry manager overridden the centre distance is entered as the module and the numbers of
// teeth are, and the refresh lowers a tip that crosses the mating root circle at it (geometry_warnings.h):
// a centre distance too small for the pair lowers tips below their form circles or their roots, and
// below half the sum of the base diameters the pair has no working pressure angle at all. Where d's
// centre distance does either, `lost` names what it loses (0 the pinion's tooth, 1 the wheel's, 2 the
// working pressure angle) and `least` is the least centre distance (mm) at which the refresh leaves each
// gear a tooth with an active profile (rack_fit.h) and the pair a working pressure angle, d's other values
// as they stand. Nothing is lost (-1) where d's centre distance leaves both teeth, and also where no
// centre distance would (the tooth proportions themselves leave a gear none). Works on copies.
struct CentreDistanceTeeth {
  int lost = -1;
  float least = 0.0f;
};
CentreDistanceTeeth centre_distance_teeth(const DesignData& d);

// The least centre distance of `t` in the unit shown (inch in English units, else mm), rounded up to the
// fourth decimal where that entry, typed, is itself taken: what a message names.
double least_centre_distance_shown(const DesignData& d, const CentreDistanceTeeth& t);

// What the centre distance of `t` loses, for a message: "leaves the pinion no tooth", "... the wheel ...",
// "leaves the pair no working pressure angle".
const char* centre_distance_teeth_loss(const CentreDistanceTeeth& t);

// In mode 2, whether the numbers of teeth of a design worked out follow its centre distance: the shift sum
// they were given fills it (their zero-backlash centre distance is it, within the rounding of the shift
// sum). Where no numbers of teeth mesh at the centre distance with the module, the pass keeps the teeth it
// had, which do not.
bool teeth_fill_centre_distance(const DesignData& d);

// The lines that name a module (as a diametral pitch in English units), a centre distance and a number of
// teeth of gear `gear` (0 pinion, 1 wheel) out of their ranges: "The module would be 0.4185 mm (0.5 to 25.4 mm)".
std::string module_range_line(const DesignData& d, float module);
std::string centre_distance_range_line(const DesignData& d, float centre_distance);
std::string teeth_range_line(int gear, int32_t teeth);
// The line that names a centre distance that leaves a gear no tooth (centre_distance_teeth) and the least
// one that leaves both a tooth: "The centre distance 10 mm leaves the pinion no tooth (at least 65.1416 mm)".
std::string centre_distance_teeth_line(const DesignData& d, const CentreDistanceTeeth& t);

}  // namespace morvell
