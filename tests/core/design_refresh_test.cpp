// The refresh of a shown design: a refresh of an unchanged design changes nothing, whatever the
// geometry manager, the backlash split or the rack just chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "design_data.h"
#include "design_refresh.h"
#include "geometry_warnings.h"
#include "property.h"
#include "shipped_design.h"
#include "shown_figures.h"

using namespace morvell;

namespace {

std::unique_ptr<DesignData> rated_shipped_design() {
  auto d = shipped_design();
  d->rating_enabled = 1;
  return d;
}

}  // namespace

// With the centre distance fixed the module follows it, and the zero-backlash centre distance of the
// nominal teeth then differs from the fixed one by the rounding of the module: a gear that takes none of
// the backlash (split 0 or 1) would have to be thickened by half that excess. It stays nominal and the
// other gear gives up the rest, so the pair keeps the entered backlash: fifty refreshes leave 0.3 mm at
// 0.3 mm and the teeth as the first refresh left them.
TEST(DesignRefresh, NormalBacklashStaysAsEnteredWhateverItsSplit) {
  for (const int mode : {0, 1}) {
    for (const float split : {0.0f, 0.25f, 0.5f, 1.0f}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", split " << split);
      auto d = rated_shipped_design();
      d->geometry_manager_mode = mode;
      d->backlash_distribution = split;
      d->backlash_normal = 0.3f;
      refresh_design(*d);
      EXPECT_NEAR(d->backlash_normal, 0.3, 1e-6);
      const auto first = std::make_unique<DesignData>(*d);
      for (int k = 0; k < 50; ++k) refresh_design(*d);
      EXPECT_TRUE(morvell::testing::same_figures(*d, *first));
      // The gear that takes no share keeps its nominal thickness.
      if (split == 0.0f || split == 1.0f) {
        const int nominal = split == 0.0f ? 0 : 1;
        EXPECT_EQ(d->thickness_finished_transverse[nominal], d->thickness_nominal_transverse[nominal]);
        EXPECT_LT(d->thickness_finished_transverse[1 - nominal], d->thickness_nominal_transverse[1 - nominal]);
      }
    }
  }
}

// Seeded designs, backlashes from that of the centre distance alone to 0.15 m_n and every split: after
// the first refresh every further one leaves the design bit for bit. Two faults made the next refresh
// move it: the teeth thinned for the entered backlash give it back but for the single-precision rounding
// of their thicknesses, and fed back that rounding moved the backlash (a few 1e-7 mm on the 1e-5 mm of
// the centre distance alone in mode 1) and at times the outline's form circle by a step of its search;
// and a protuberance set for the root fillet was judged against the thinning only by the next refresh.
TEST(DesignRefresh, ASecondRefreshOfASeededDesignChangesNothing) {
  property::Run run("DesignRefresh.ASecondRefreshOfASeededDesignChangesNothing", "MORVELL_SECOND_REFRESH_CASES", 300,
                    4530);
  for (int c = 0; c < run.cases(); ++c) {
    if (!run.wanted(c)) continue;
    SCOPED_TRACE(run.where(c));
    auto rng = run.rng(c);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto d = rated_shipped_design();
    d->geometry_manager_mode = int32_t(rng() % 2);
    d->helix_angle = rng() % 2 ? 0.0f : float(uniform(5, 30));
    d->centre_distance = float(uniform(60, 80));
    d->normal_module = float(uniform(1.5, 3));
    d->backlash_distribution = std::vector<float>{0.0f, 1.0f, float(uniform(0, 1))}[rng() % 3];
    d->backlash_normal = rng() % 3 == 0 ? 0.0f : float(uniform(0, 0.15) * d->normal_module);
    refresh_design(*d);
    const float backlash = d->backlash_normal;
    const float thickness[2] = {d->thickness_finished_transverse[0], d->thickness_finished_transverse[1]};
    const float form[2] = {d->form_diameter[0], d->form_diameter[1]};
    for (int k = 0; k < 10; ++k) refresh_design(*d);
    EXPECT_EQ(d->backlash_normal, backlash);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(d->thickness_finished_transverse[i], thickness[i]);
      EXPECT_EQ(d->form_diameter[i], form[i]);
    }
    run.checked();
  }
}

// The same with a centre distance whose own backlash is negative (the module's rounding puts the fixed
// centre distance a little below the zero-backlash one): both gears are thinned then, the one without a
// share by half that excess, and the backlash the teeth give back differs from the entry by the rounding
// of that thickness at every pass. The entry stays: twenty refreshes leave the design as the first left it
// (each used to take a rounding off the backlash and put a last bit on the other gear's thickness).
TEST(DesignRefresh, AnEnteredBacklashDoesNotWalkAwayOverRefreshes) {
  int negative_excess = 0;
  for (const float centre_distance : {70.0f, 69.7f, 70.31f, 71.37f, 64.9f}) {
    for (const float split : {0.0f, 1.0f, 0.3f}) {
      for (const float backlash : {1e-5f, 0.01f, 0.2f}) {
        SCOPED_TRACE(::testing::Message() << "a " << centre_distance << ", split " << split << ", jn " << backlash);
        auto d = rated_shipped_design();
        ASSERT_EQ(d->geometry_manager_mode, 1);
        d->helix_angle = 20.54f;  // teeth whose module the centre distance rounds down
        d->teeth[0] = 47;
        d->teeth[1] = 65;
        d->centre_distance = centre_distance;
        d->backlash_distribution = split;
        d->backlash_normal = backlash;
        refresh_design(*d);
        negative_excess += d->centre_distance < d->centre_distance_from_shifts;
        const auto first = std::make_unique<DesignData>(*d);
        for (int k = 0; k < 20; ++k) refresh_design(*d);
        EXPECT_TRUE(morvell::testing::same_figures(*d, *first, 0.0));
        EXPECT_EQ(d->backlash_normal, first->backlash_normal);
        EXPECT_EQ(d->thickness_finished_transverse[0], first->thickness_finished_transverse[0]);
        EXPECT_EQ(d->thickness_finished_transverse[1], first->thickness_finished_transverse[1]);
      }
    }
  }
  EXPECT_GT(negative_excess, 0);
}

// A standard rack of another pressure angle is judged with its own angle in the refresh that takes it:
// a 30 degree rack with long addenda points both tips, and that very refresh finds and lowers them (the
// checks ran on the teeth of the old angle before, and only the next refresh found the pointed tips). A
// second refresh, which takes the rack's tips again, finds the same and ends with the same design.
TEST(DesignRefresh, ARackOfAnotherPressureAngleIsCheckedInTheRefreshThatTakesIt) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    auto d = rated_shipped_design();
    d->geometry_manager_mode = mode;
    d->tooth_proportion_mode = 1;
    d->allow_tip_diameter_reduction = 0;
    BasicRack& rack = d->basic_rack;
    rack.pressure_angle = 30;
    for (int i = 0; i < 2; ++i) {
      rack.addendum_coeff[i] = 1.6f;
      rack.dedendum_coeff[i] = 1.9f;
      rack.fillet_radius_coeff[i] = 0.25f;
    }
    std::vector<std::pair<GeometryWarning, int>> found;
    auto record = [&](GeometryWarning kind, int gear) { found.emplace_back(kind, gear); };
    refresh_design(*d, record);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NE(std::find(found.begin(), found.end(), std::pair{GeometryWarning::zero_tip_width, i}), found.end())
          << "gear " << i;
      EXPECT_GE(d->tip_thickness_normal[i], 0.0f) << "gear " << i;
    }
    const auto first = std::make_unique<DesignData>(*d);
    found.clear();
    refresh_design(*d, record);
    EXPECT_EQ(std::count(found.begin(), found.end(), std::pair{GeometryWarning::zero_tip_width, 0}), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), std::pair{GeometryWarning::zero_tip_width, 1}), 1);
    EXPECT_TRUE(morvell::testing::same_figures(*d, *first));
  }
}
