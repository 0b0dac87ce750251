#include "design_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <fstream>
#include <filesystem>
#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "full_disk.h"
#include "geometry_pass.h"
#include "numeric.h"
#include "property.h"
#include "startup_values.h"

namespace morvell {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

std::string lf_only(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// The design the program ships as its default design file: the start-up pair with the rating inputs
// of a case-hardened steel pair (material type 7) at 200 N m and 2500 rpm, one load case.
DesignData shipped_design() {
  DesignData d;
  set_startup_values(d);
  for (int g = 0; g < 2; ++g) {
    d.material_type[g] = 7;
    d.limited_pitting[g] = 0;
    d.sn_estimate[g] = 1;
    d.sigma_hlim[g] = 1500.0f;
    d.sigma_flim[g] = 500.0f;
    d.surface_hardness[g] = 62.0f;
    d.elastic_modulus[g] = 207000.0f;
    d.poisson_ratio[g] = 0.3f;
    d.sigma_f_static[g] = 1250.0f;  // 2.5 sigma_Flim at 1e3 cycles
    d.flank_roughness[g] = 0.8f;
    d.fillet_roughness[g] = 1.6f;
  }
  d.yield_stress_pinion = d.yield_stress_wheel = 850.0f;
  d.tensile_stress_pinion = d.tensile_stress_wheel = 2250.0f;
  // Case-hardened S-N points without limited pitting: contact 1.6 H at 1e5, knee 5e7, 0.85 H at 1e10;
  // bending knee 3e6, 0.85 F at 1e10.
  d.sigma_h_static_pinion = d.sigma_h_static_wheel = 2400.0f;
  d.nl_static_contact_pinion = d.nl_static_contact_wheel = 1e5f;
  d.nl_lim_contact_pinion = d.nl_lim_contact_wheel = 5e7f;
  d.sigma_h_pit_pinion = d.sigma_h_pit_wheel = 1500.0f;
  d.nl_pit_contact_pinion = d.nl_pit_contact_wheel = 5e7f;
  d.sigma_h_inf_pinion = d.sigma_h_inf_wheel = 1275.0f;
  d.nl_inf_contact_pinion = d.nl_inf_contact_wheel = 1e10f;
  d.nl_static_bending_pinion = d.nl_static_bending_wheel = 1e3f;
  d.nl_lim_bending_pinion = d.nl_lim_bending_wheel = 3e6f;
  d.sigma_f_inf_pinion = d.sigma_f_inf_wheel = 425.0f;
  d.nl_inf_bending_pinion = d.nl_inf_bending_wheel = 1e10f;
  d.lubricant_viscosity = 220.0f;
  d.application_factor = 1.0f;
  // One load case: 200 N m at 2500 rpm for 1e7 pinion cycles.
  d.load_case_count = 1;
  d.load_case_table[0] = LoadCase{2500.0f, 200.0f, 66.666664f, 10.0f};
  d.load_case_fixed_for[0] = 1;
  return d;
}

// The shipped design with a second load case, entered for the wheel.
DesignData two_case_design() {
  DesignData d = shipped_design();
  d.load_case_count = 2;
  d.load_case_table[1] = LoadCase{1200.0f, 150.0f, 10.0f, 5.0f};
  d.load_case_fixed_for[1] = 2;
  return d;
}

const std::string kShippedFile = std::string(MORVELL_SOURCE_DIR) + "/data/default_input_file.mvl";

// MORVELL_WRITE_DEFAULT_DESIGN=1 rewrites the shipped default design file with our own writer.
TEST(DesignFile, ShippedDefaultDesignIsTheWritersOutputByteForByte) {
  DesignData d = shipped_design();
  const std::string expected = design_file_text(d);
  if (std::getenv("MORVELL_WRITE_DEFAULT_DESIGN")) {
    copy_text(d.design_file_name, kShippedFile);
    ASSERT_TRUE(write_design_file(d).ok());
  }
  const std::string file = file_bytes(kShippedFile);
  EXPECT_EQ(file, expected);

  // Shape of the file: 129 fields and one load case, CR LF everywhere, no final line feed.
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 129u + 5u);
  EXPECT_EQ(file.back(), '1');
  EXPECT_EQ(lf_only(file).size() + lines.size() - 1, file.size());
  EXPECT_EQ(lines[0], "14234");
  EXPECT_EQ(lines[1], "2.250000");
  EXPECT_EQ(lines[3], "27.879999");   // float 27.88 printed with six decimals
  EXPECT_EQ(lines[12], "23");
  EXPECT_EQ(lines[13], "32");
  EXPECT_EQ(lines[48], "1000000000.000000");
  EXPECT_EQ(lines[53], "7");
  EXPECT_EQ(lines[57], "5.000000e+07");
  EXPECT_EQ(lines[110], "0");
  EXPECT_EQ(lines[128], "0.000000");
  EXPECT_EQ(lines[129], "2500.000000");
  EXPECT_EQ(lines[130], "200.000000");
  EXPECT_EQ(lines[133], "1");
}

TEST(DesignFile, ShippedDefaultDesignLoadsTheRatingInputs) {
  DesignData d;
  set_startup_values(d);
  copy_text(d.design_file_name, kShippedFile);
  ASSERT_TRUE(read_design_file(d).ok());
  EXPECT_EQ(d.material_type[0], 7);
  EXPECT_EQ(d.material_type[1], 7);
  EXPECT_FLOAT_EQ(d.torque, 200.0f);
  EXPECT_FLOAT_EQ(d.speed, 2500.0f);
  EXPECT_EQ(d.load_case_count, 1);
  EXPECT_NEAR(d.load_cycles_pinion, 1e7f, 1.0f);
  EXPECT_NEAR(d.load_cycles_wheel, 1e7f * 23 / 32, 1.0f);
  EXPECT_NEAR(d.power, 2 * 3.14159265 * 2500 * 200 / 60, 0.01);
  EXPECT_EQ(d.application_factor_enabled, 1);
}

// Every stored input is set to its own field number (a code with a small range to a value of its own);
// the written file then shows each number on the line of its field, which checks the field order, and
// reading it back restores every input.
TEST(DesignFile, EveryStoredInputTravelsInItsOwnFieldAndRoundTrips) {
  DesignData d;
  float n = 2;
  std::map<int, float> codes;  // field -> the value of a field whose range excludes its number
  auto real = [&](float& f) { f = n++; };
  auto integer = [&](int32_t& i) { i = static_cast<int32_t>(n++); };
  auto code = [&](int32_t& i, int value) {
    codes[int(n++)] = float(value);
    i = value;
  };
  auto fixed = [&](float& f, float value) {
    codes[int(n++)] = value;
    f = value;
  };
  auto pair = [&](float (&f)[2]) { real(f[0]); real(f[1]); };
  real(d.normal_module); real(d.normal_pressure_angle); real(d.helix_angle); real(d.centre_distance);
  pair(d.face_width); pair(d.edge_chamfer); pair(d.edge_chamfer_angle); real(d.face_width_offset);
  integer(d.teeth[0]); integer(d.teeth[1]); fixed(d.profile_shift[0], 1.5f); fixed(d.profile_shift[1], -2.25f);
  real(d.backlash_normal); fixed(d.backlash_distribution, 0.75f); pair(d.addendum); pair(d.tip_chamfer); pair(d.tip_chamfer_angle);
  pair(d.dedendum); pair(d.root_fillet_radius); pair(d.protuberance); code(d.default_ball_diameter, 0);
  pair(d.ball_diameter); code(d.default_span_teeth, 1); integer(d.span_teeth[0]); integer(d.span_teeth[1]);
  pair(d.min_eap_thickness_coeff); pair(d.min_tip_thickness_coeff); pair(d.min_bottom_clearance_coeff);
  pair(d.min_root_fillet_coeff); pair(d.min_form_to_sap); pair(d.min_base_to_form);
  pair(d.max_tip_diameter); pair(d.min_root_diameter);
  d.constraints_use_defaults = 1; n++;  // 53: a flag
  code(d.material_type[0], 7); code(d.limited_pitting[0], 1); code(d.sn_estimate[0], 0);
  // The knees' cycle counts lie between their neighbours' (a curve's cycles rise from point to point).
  real(d.sigma_hlim[0]); fixed(d.nl_lim_contact_pinion, 63); real(d.sigma_h_static_pinion);
  real(d.nl_static_contact_pinion); real(d.sigma_h_pit_pinion); real(d.nl_pit_contact_pinion);
  real(d.sigma_h_inf_pinion); real(d.nl_inf_contact_pinion); real(d.sigma_flim[0]);
  fixed(d.nl_lim_bending_pinion, 69); real(d.sigma_f_static[0]); real(d.nl_static_bending_pinion);
  real(d.sigma_f_inf_pinion); real(d.nl_inf_bending_pinion); fixed(d.poisson_ratio[0], 0.25f);
  fixed(d.elastic_modulus[0], 210000.0f); fixed(d.yield_stress_pinion, 350.0f); fixed(d.tensile_stress_pinion, 740.0f);
  real(d.surface_hardness[0]); code(d.hardness_scale, 2); code(d.iso_grade[0], 11);
  real(d.base_pitch_error[0]); fixed(d.flank_roughness[0], 1.6f); fixed(d.fillet_roughness[0], 3.2f);
  code(d.material_type[1], 9); code(d.limited_pitting[1], 0); code(d.sn_estimate[1], 1);
  real(d.sigma_hlim[1]); fixed(d.nl_lim_contact_wheel, 90); real(d.sigma_h_static_wheel);
  real(d.nl_static_contact_wheel); real(d.sigma_h_pit_wheel); real(d.nl_pit_contact_wheel);
  real(d.sigma_h_inf_wheel); real(d.nl_inf_contact_wheel); real(d.sigma_flim[1]);
  fixed(d.nl_lim_bending_wheel, 96); real(d.sigma_f_static[1]); real(d.nl_static_bending_wheel);
  real(d.sigma_f_inf_wheel); real(d.nl_inf_bending_wheel); fixed(d.poisson_ratio[1], 0.3f);
  fixed(d.elastic_modulus[1], 206000.0f); fixed(d.yield_stress_wheel, 0.0f); fixed(d.tensile_stress_wheel, 1200.0f);
  real(d.surface_hardness[1]); code(d.iso_grade[1], 4); real(d.base_pitch_error[1]);
  fixed(d.flank_roughness[1], 0.8f); fixed(d.fillet_roughness[1], 6.3f); real(d.lubricant_viscosity);
  code(d.pitch_error_from_grade, 0); fixed(d.application_factor, 1.25f); code(d.geometry_manager_mode, 2);
  d.geometry_manager_override = 1; n++;  // 111: a flag
  n += 8;                                // 112..119 reserved
  pair(d.thickness_finished_transverse);
  ASSERT_EQ(n, 122);
  d.load_case_count = 2;
  d.load_case_table[0] = LoadCase{1000.5f, 50.25f, 100.0f, 7.5f};
  d.load_case_fixed_for[0] = 2;
  d.load_case_table[1] = LoadCase{3000.0f, 80.0f, 2000.0f, 12.0f};
  d.load_case_fixed_for[1] = 1;

  const std::string text = design_file_text(d);
  const auto lines = lines_of(text);
  ASSERT_EQ(lines.size(), 129u + 10u);
  for (int field = 2; field <= 121; ++field) {
    SCOPED_TRACE("field " + std::to_string(field));
    const std::string& line = lines[field - 1];
    if (field == 53 || field == 111) {
      EXPECT_EQ(line, "1");
    } else if (codes.count(field)) {
      EXPECT_EQ(std::stof(line), codes[field]);
    } else if (field >= 112 && field <= 119) {
      EXPECT_EQ(line, "0");
    } else {
      EXPECT_EQ(std::stod(line), field);
      const bool exponent = line.find('e') != std::string::npos;
      const bool cycles = field >= 58 && field <= 70 && field % 2 == 0;
      const bool wheel_cycles = field >= 85 && field <= 97 && field % 2 == 1;
      EXPECT_EQ(exponent, cycles || wheel_cycles);
    }
  }
  for (int field = 122; field <= 129; ++field) EXPECT_EQ(lines[field - 1], "0.000000");
  EXPECT_EQ(lines[129], "1000.500000");
  EXPECT_EQ(lines[133], "2");

  // Such a design is no gear pair the windows would take: the reader refuses it, naming a field.
  DesignData e;
  set_startup_values(e);
  copy_text(e.design_file_name, "roundtrip.mvl");
  write_bytes("roundtrip.mvl", text);
  const DesignFileResult refused = read_design_file(e);
  EXPECT_EQ(refused.status, DesignFileStatus::malformed);
  EXPECT_GT(refused.field, 0);

  // A pair the windows take, with the same flags, modes and load cases, is read back into another
  // design whole: every stored input, the current load values of the last case, the ratios following
  // the teeth.
  auto pair_design = std::make_unique<DesignData>(shipped_design());
  DesignData& p = *pair_design;
  p.teeth[0] = 13;
  p.teeth[1] = 14;
  p.profile_shift[0] = 0.5f;
  p.profile_shift[1] = -0.25f;
  p.constraints_use_defaults = 1;
  {
    // Overridden, the design holds its finished thicknesses as entered: those the pair was given.
    auto q = std::make_unique<DesignData>(p);
    q->geometry_manager_mode = 0;
    calc_gear_geometry(*q);
    std::copy(std::begin(q->thickness_finished_transverse), std::end(q->thickness_finished_transverse),
              std::begin(p.thickness_finished_transverse));
  }
  p.geometry_manager_mode = 2;
  p.geometry_manager_override = 1;
  p.load_case_count = 2;
  std::copy(std::begin(d.load_case_table), std::end(d.load_case_table), std::begin(p.load_case_table));
  std::copy(std::begin(d.load_case_fixed_for), std::end(d.load_case_fixed_for), std::begin(p.load_case_fixed_for));
  work_out_opened_design(p);
  const std::string pair_text = design_file_text(p);
  write_bytes("roundtrip.mvl", pair_text);
  ASSERT_TRUE(read_design_file(e).ok()) << read_design_file(e).message;
  EXPECT_EQ(design_file_text(e), pair_text);
  EXPECT_EQ(e.load_case_count, 2);
  EXPECT_EQ(e.constraints_use_defaults, 1);
  EXPECT_EQ(e.geometry_manager_override, 1);
  EXPECT_EQ(e.speed, 3000.0f);
  EXPECT_EQ(e.load_data_fixed_for, 1);
  EXPECT_FLOAT_EQ(e.actual_ratio, 14.0f / 13.0f);
  EXPECT_EQ(e.desired_ratio, e.actual_ratio);
  EXPECT_FLOAT_EQ(e.profile_shift_sum, p.profile_shift[0] + p.profile_shift[1]);
}

// Saving and opening moves no value: the design opened is the design saved, and refreshed and saved
// again it gives the same bytes, in every geometry manager mode, overridden or not, spur and helical,
// with and without chamfers. (Six decimals gave a module that follows the centre distance, 2.4225817
// mm, back as 2.422582, and the addenda worked out from it moved in the sixth digit at every save.)
TEST(DesignFile, SaveAndOpenMoveNoValueOfARefreshedDesign) {
  for (int mode = 0; mode <= 2; ++mode)
    for (uint8_t overridden : {0, 1})
      for (float helix : {0.0f, 27.88f})
        for (float chamfer : {0.0f, 0.3f}) {
          SCOPED_TRACE("mode " + std::to_string(mode) + (overridden ? " overridden" : "") + " helix " +
                       std::to_string(helix) + " chamfer " + std::to_string(chamfer));
          auto d = std::make_unique<DesignData>(shipped_design());
          d->geometry_manager_mode = mode;
          d->helix_angle = helix;
          d->centre_distance = 70.3f;
          d->tip_chamfer[0] = d->tip_chamfer[1] = chamfer;
          d->edge_chamfer[1] = chamfer;
          // Overridden, the finished thicknesses are held as the pair had them before.
          if (overridden) work_out_opened_design(*d);
          d->geometry_manager_override = overridden;
          std::string saved;
          for (int cycle = 0; cycle < 4; ++cycle) {
            work_out_opened_design(*d);  // the refresh after opening
            const std::string text = design_file_text(*d);
            if (cycle > 0) {
              EXPECT_EQ(text, saved) << "cycle " << cycle;
            }
            saved = text;
            // Every real reads back as the very value saved.
            EXPECT_EQ(std::strtof(lines_of(text)[1].c_str(), nullptr), d->normal_module);
            EXPECT_EQ(std::strtof(lines_of(text)[18].c_str(), nullptr), d->addendum[0]);
            auto opened = std::make_unique<DesignData>(shipped_design());
            const DesignFileResult r = read_design_text(*opened, text, "cycle.mvl");
            ASSERT_TRUE(r.ok()) << r.message;
            EXPECT_EQ(design_file_text(*opened), text);
            d = std::move(opened);
          }
        }
}

// With module and centre distance fixed the numbers of teeth follow the centre distance at the ratio
// typed, which the file does not hold; the teeth's own ratio can give other teeth. Seeded designs in that
// mode: saved and opened again, each keeps its teeth and saves to the same bytes, and so does the design
// that was saved when it is refreshed again.
TEST(DesignFile, ADesignWhoseTeethFollowTheCentreDistanceOpensWithItsTeeth) {
  property::Run run("DesignFile.ADesignWhoseTeethFollowTheCentreDistanceOpensWithItsTeeth",
                    "MORVELL_FOLLOWING_OWN_RATIO_CASES", 200, 4511);
  int other_teeth_by_own_ratio = 0;
  for (int c = 0; c < run.cases(); ++c) {
    if (!run.wanted(c)) continue;
    SCOPED_TRACE(run.where(c));
    auto rng = run.rng(c);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto d = std::make_unique<DesignData>(shipped_design());
    d->geometry_manager_mode = 2;
    d->normal_module = float(uniform(1, 6));
    d->helix_angle = rng() % 2 ? 0.0f : float(uniform(5, 30));
    d->desired_ratio = float(uniform(1.2, 4.5));
    const double z1 = uniform(14, 40);
    d->centre_distance =
        float(d->normal_module * z1 * (1 + d->desired_ratio) / (2 * std::cos(d->helix_angle * kPi / 180)) +
              uniform(0, 1) * d->normal_module);
    work_out_opened_design(*d);
    {
      auto by_own_ratio = std::make_unique<DesignData>(*d);
      by_own_ratio->desired_ratio = float(double(d->teeth[1]) / d->teeth[0]);
      work_out_opened_design(*by_own_ratio);
      if (by_own_ratio->teeth[0] != d->teeth[0] || by_own_ratio->teeth[1] != d->teeth[1]) ++other_teeth_by_own_ratio;
    }
    const int32_t teeth[2] = {d->teeth[0], d->teeth[1]};
    const std::string text = design_file_text(*d);
    auto opened = std::make_unique<DesignData>(shipped_design());
    const DesignFileResult r = read_design_text(*opened, text, "mode2.mvl");
    ASSERT_TRUE(r.ok()) << r.message;
    work_out_opened_design(*opened);
    EXPECT_EQ(opened->teeth[0], teeth[0]);
    EXPECT_EQ(opened->teeth[1], teeth[1]);
    EXPECT_EQ(design_file_text(*opened), text);
    work_out_opened_design(*d);  // the design saved, refreshed again in its session
    EXPECT_EQ(d->teeth[0], teeth[0]);
    EXPECT_EQ(d->teeth[1], teeth[1]);
    run.checked();
  }
  if (run.run_count() >= 100) EXPECT_GT(other_teeth_by_own_ratio, 0);  // the cases that matter were reached
}

TEST(DesignFile, WriterRederivesRatiosAndShiftSumLikeTheReader) {
  DesignData d = shipped_design();
  d.desired_ratio = 3.0f;
  d.profile_shift_sum = 9.0f;
  copy_text(d.design_file_name, "ratios.mvl");
  ASSERT_TRUE(write_design_file(d).ok());
  EXPECT_FLOAT_EQ(d.desired_ratio, 32.0f / 23.0f);
  EXPECT_EQ(d.actual_ratio, d.desired_ratio);
  EXPECT_FLOAT_EQ(d.profile_shift_sum, 0.0f);
}

// Any white space separates the values: LF, CR LF, blanks and tabs all read the same.
TEST(DesignFile, ReadsLfCrLfAndAnyWhiteSpace) {
  DesignData source = two_case_design();
  const std::string crlf = design_file_text(source);
  std::string blanks = lf_only(crlf);
  for (size_t i = 0; i < blanks.size(); ++i)
    if (blanks[i] == '\n') blanks[i] = (i % 2) ? ' ' : '\t';
  const std::vector<std::pair<const char*, std::string>> variants = {
      {"crlf", crlf}, {"lf", lf_only(crlf)}, {"final newline", crlf + "\r\n"}, {"blanks", "  " + blanks + " \n"}};
  for (const auto& [name, bytes] : variants) {
    SCOPED_TRACE(name);
    write_bytes("whitespace.mvl", bytes);
    DesignData d;
    set_startup_values(d);
    copy_text(d.design_file_name, "whitespace.mvl");
    ASSERT_TRUE(read_design_file(d).ok());
    EXPECT_EQ(design_file_text(d), crlf);
    EXPECT_EQ(d.load_case_count, 2);
    EXPECT_EQ(d.torque, 150.0f);
  }
}

// A file that ends early at a line end is read: the later fields keep their values, the closing steps
// run, and the note says at which field the file ended.
TEST(DesignFile, FileEndingEarlyKeepsTheLaterFieldsAndSaysWhere) {
  DesignData source = shipped_design();
  source.teeth[0] = 20;
  source.teeth[1] = 60;
  source.profile_shift[0] = 0.4f;
  const auto lines = lines_of(design_file_text(source));
  std::string first_twenty;
  for (int i = 0; i < 20; ++i) first_twenty += lines[i] + "\r\n";
  write_bytes("short.mvl", first_twenty);

  DesignData d = shipped_design();
  d.tip_chamfer[0] = 0.3f;  // field 21: after the end of the file
  d.load_case_count = 3;
  for (int k = 1; k < 3; ++k) {
    d.load_case_table[k] = d.load_case_table[0];
    d.load_case_fixed_for[k] = 1;
  }
  d.application_factor_enabled = 0;
  d.desired_ratio = 9.0f;
  copy_text(d.design_file_name, "short.mvl");
  const DesignFileResult r = read_design_file(d);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.note, "Design file short.mvl ends before field 21, tip chamfer (pinion): that field, the fields "
                    "after it and the load cases keep the values of the design shown before");
  EXPECT_EQ(d.teeth[1], 60);
  EXPECT_EQ(d.tip_chamfer[0], 0.3f);
  EXPECT_EQ(d.load_case_count, 3);
  // The closing steps still run.
  EXPECT_FLOAT_EQ(d.desired_ratio, 3.0f);
  EXPECT_FLOAT_EQ(d.profile_shift_sum, 0.15f);
  EXPECT_EQ(d.application_factor_enabled, 1);

  // A whole file has no note.
  write_bytes("whole.mvl", design_file_text(source));
  copy_text(d.design_file_name, "whole.mvl");
  EXPECT_EQ(read_design_file(d).note, "");
}

// Cut anywhere: an empty file is refused; a file whose last value runs into its end with no line end
// after it, where more values must follow, may be cut inside that value ("27.879999" cut to "27.8") and
// is refused naming it; a file cut at a line end is read with a note, except where it ends after a whole
// load case. A file that ends after field 129, cut there or inside that last fixed field, holds no load
// case: it is read and says that the earlier load cases are kept. Expected by counting the values before
// the cut.
TEST(DesignFile, CutFilesAreRefusedInsideAValueAndNotedAtALineEnd) {
  DesignData source = two_case_design();
  const std::string text = design_file_text(source);
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  int checked = 0;
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string prefix = text.substr(0, cut);
    int values = 0;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (!blank(prefix[i]) && (i == 0 || blank(prefix[i - 1]))) ++values;
    const bool in_value = !prefix.empty() && !blank(prefix.back());
    const bool record_complete = values > 129 && (values - 129) % 5 == 0;
    const bool fixed_fields_only = values == 129;
    // Every byte of the fixed fields, and the load cases a byte at a time near their ends.
    if (cut > 200 && cut < text.size() - 120 && cut % 11 != 0) continue;
    SCOPED_TRACE("cut at byte " + std::to_string(cut) + " after " + std::to_string(values) + " values");
    auto d = std::make_unique<DesignData>(shipped_design());
    const DesignFileResult r = read_design_text(*d, prefix, "cut.mvl");
    ++checked;
    if (values == 0) {
      EXPECT_EQ(r.message, "Design file cut.mvl not read: the file is empty");
    } else if (in_value && !record_complete && !fixed_fields_only) {
      EXPECT_EQ(r.status, DesignFileStatus::malformed);
      EXPECT_EQ(r.field, values);
      EXPECT_NE(r.message.find("is cut off: the file ends inside it"), std::string::npos) << r.message;
    } else {
      ASSERT_TRUE(r.ok()) << r.message;
      std::string note;  // what the note must hold
      if (values < 129) note = "ends before field " + std::to_string(values + 1);
      else if (fixed_fields_only) note = "ends after field 129 and holds no load case";
      else if (!record_complete)
        note = "ends inside load case " + std::to_string((values - 130) / 5 + 1) + ", before field " +
               std::to_string(values + 1) + ": that load case was not read";
      EXPECT_EQ(record_complete, r.note.empty()) << r.note;
      EXPECT_NE(r.note.find(note), std::string::npos) << r.note;
    }
  }
  EXPECT_GT(checked, 400);
}

// A malformed or out-of-range value rejects the file, names the field and leaves the design as it was.
TEST(DesignFile, MalformedFileIsRejectedAndLeavesTheDesignUnchanged) {
  struct Case {
    int field;  // 1-based line to replace
    const char* token;
    const char* message_part;
    int refused_field = 0;  // the field named, when not the one replaced
  };
  static const std::string kLongToken(200, '7');
  // The shipped design holds its centre distance (70 mm) with the module following (mode 1).
  const Case cases[] = {
      {2, "2,25", "normal module (field 2) \"2,25\" is not a number"},
      {2, "0", "normal module (field 2) must lie between 0.5 and 25.4 mm"},
      {2, "0.49", "normal module (field 2) must lie between 0.5 and 25.4 mm"},
      {2, "25.41", "normal module (field 2) must lie between 0.5 and 25.4 mm"},
      {2, "1e-20", "normal module (field 2) must lie between"},
      {3, "0", "normal pressure angle (field 3) must lie between 10 and 30 degrees"},
      {3, "9.99", "normal pressure angle (field 3) must lie between 10 and 30 degrees"},
      {3, "30.01", "normal pressure angle (field 3) must lie between 10 and 30 degrees"},
      {4, "45", "helix angle (field 4) must be at least 0 and less than 45"},
      {4, "90", "helix angle (field 4) must be at least 0 and less than 45"},
      {5, "0", "centre distance (field 5) must be greater than zero"},
      {5, "-70", "centre distance (field 5) must be greater than zero"},
      {5, "1e30", "centre distance (field 5) must lie between 0 and 1000000 mm"},
      {5, "5000.1", "centre distance (field 5) must be greater than 0 and at most 5000 mm"},  // entered
      {120, "1e999", "finished transverse tooth thickness (pinion) (field 120) \"1e999\" is out of range"},
      {6, "-17.5", "face width (pinion) (field 6) must be greater than 0 and at most 1000 mm"},
      {7, "nan", "face width (wheel) (field 7) \"nan\" is out of range"},
      {7, "1000.01", "face width (wheel) (field 7) must be greater than 0 and at most 1000 mm"},
      {19, "1e7", "addendum (pinion) (field 19) must lie between -1000000 and 1000000 mm"},
      {28, "-3e6", "root fillet radius (wheel) (field 28) must lie between -1000000 and 1000000 mm"},
      {28, "-1", "root fillet radius (wheel) (field 28) must lie between 0 and 1 x the normal module"},
      {13, "0", "number of teeth (pinion) (field 13) must lie between 6 and 999"},
      {14, "-32", "number of teeth (wheel) (field 14) must lie between 6 and 999"},
      {13, "5", "number of teeth (pinion) (field 13) must lie between 6 and 999"},  // entered in mode 1
      {14, "1000", "number of teeth (wheel) (field 14) must lie between 6 and 999"},
      {13, "2000000000", "number of teeth (pinion) (field 13) must lie between 6 and 999"},
      {14, "99999999999", "number of teeth (wheel) (field 14) \"99999999999\" is not a whole number"},
      {14, "32.5", "(field 14) \"32.5\" is not a whole number"},
      {5, "1e999", "centre distance (field 5) \"1e999\" is out of range"},
      // Values in range whose geometry, worked out, leaves a stored value out of range: the module that
      // follows the centre distance.
      // follows the centre distance (named, as the window that takes it names it).
      {5, "4000", "centre distance (field 5) gives a normal module of", 5},
      {54, "12", "material type (pinion) (field 54) must lie between 0 and 11"},
      {58, "5e+07x", "contact endurance cycles (pinion) (field 58)"},
      {76, "3", "hardness scale (field 76) must be 0, 1 or 2"},
      {77, "13", "accuracy grade (pinion) (field 77) must lie between 0 and 12"},
      {103, "1000", "accuracy grade (wheel) (field 103) must lie between 0 and 12"},
      {103, "-1", "accuracy grade (wheel) (field 103) must lie between 0 and 12"},
      {110, "7", "geometry manager mode (field 110) must be 0, 1 or 2"},
      {110, "-1", "geometry manager mode (field 110) must be 0, 1 or 2"},
      {110, kLongToken.c_str(), "geometry manager mode (field 110) is too long"},
      {130, "fast", "speed (field 130) \"fast\" is not a number"},
      {134, "1.5", "load data fixed for (field 134)"},
  };
  const std::string good = design_file_text(*std::make_unique<DesignData>(shipped_design()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message_part);
    auto lines = lines_of(good);
    lines[c.field - 1] = c.token;
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) bytes += (i ? "\r\n" : "") + lines[i];
    write_bytes("bad.mvl", bytes);

    DesignData d;
    set_startup_values(d);
    d.tip_chamfer[1] = 0.3f;
    d.speed = 1.0f;
    copy_text(d.design_file_name, "bad.mvl");
    DesignData before = d;
    const DesignFileResult r = read_design_file(d);
    EXPECT_EQ(r.status, DesignFileStatus::malformed);
    EXPECT_EQ(r.field, c.refused_field ? c.refused_field : c.field);
    EXPECT_NE(r.message.find("bad.mvl"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.message_part), std::string::npos) << r.message;
    EXPECT_EQ(design_file_text(d), design_file_text(before));
    EXPECT_EQ(d.speed, 1.0f);
    EXPECT_EQ(d.application_factor_enabled, before.application_factor_enabled);
  }
}

// Every value a window refuses and no derivation of the program gives is refused on opening, naming its
// field; a value at the edge of a window's range, and 0 for a rating input not given yet, opens. The
// ranges are the windows' as their captions and warnings state them. A file value may depend on a mode
// read later: the wheel's shift is derived in mode 2, the backlash overridden, the pitch errors from the
// grade.
TEST(DesignFile, ValuesTheWindowsRefuseAreRefusedOnOpening) {
  struct Edit {
    int field;
    const char* token;
  };
  struct Case {
    std::vector<Edit> edits;
    int refused_field;  // 0: the file opens
  };
  const Case cases[] = {
      {{{8, "-0.1"}}, 8},            {{{9, "0"}}, 0},                   // edge chamfer
      {{{10, "1e30"}}, 10},          {{{11, "89.5"}}, 11},              {{{11, "89"}}, 0},
      {{{15, "5"}}, 15},             {{{15, "1e30"}}, 15},              {{{15, "2.5"}}, 0},
      // The wheel's shift at its bound, with a pinion's that leaves the pair a working pressure angle.
      {{{16, "-2.6"}, {15, "1"}}, 16},  {{{16, "-2.5"}, {15, "1"}}, 0},
      // In mode 2 the wheel's shift follows the centre distance (the rest of the sum, 0, that fills 70 mm:
      // -0.25): the addendum and dedendum held beside another one would move its tip and root.
      {{{110, "2"}}, 0},             {{{16, "-0.25005"}, {110, "2"}}, 0},
      {{{16, "-0.2502"}, {110, "2"}}, 16},  {{{16, "2.5"}, {110, "2"}}, 16},  {{{16, "5"}, {110, "2"}}, 16},
      {{{16, "1e6"}, {110, "2"}}, 16},
      // Both shifts far below: the pair has no working pressure angle.
      {{{15, "-2.4"}, {16, "-2.4"}}, 16},
      {{{16, "5"}, {110, "2"}, {111, "1"}}, 16},  // ... but not with the manager overridden
      // Backlash: entered, or derived from the finished thicknesses entered with the manager overridden.
      {{{17, "-1"}}, 17},            {{{17, "-1"}, {111, "1"}, {120, "3.8"}, {121, "3.535155"}}, 0},
      {{{17, "0.3375"}}, 0},         {{{17, "0.3376"}}, 17},            {{{17, "1"}}, 17},  // 0.15 m_n
      {{{17, "1"}, {111, "1"}, {120, "3.8"}, {121, "3.535155"}}, 0},
      // The finished thicknesses so entered: from 0.85 of the nominal one (4.461625 mm transverse for
      // the pinion, 0.85 of it 3.792381) up to it; none entered (0) is none the windows take.
      {{{111, "1"}, {120, "3.7924"}, {121, "3.535155"}}, 0},   {{{111, "1"}, {120, "3.7923"}, {121, "3.535155"}}, 120},
      {{{111, "1"}, {120, "4.4616"}, {121, "3.535155"}}, 0},   {{{111, "1"}, {120, "4.4617"}, {121, "3.535155"}}, 120},
      {{{111, "1"}, {120, "0"}, {121, "3.535155"}}, 120},      {{{111, "1"}, {120, "nan"}, {121, "3.535155"}}, 120},
      {{{120, "0"}, {121, "nan"}}, 0},  // with the manager active the pass works them out from the backlash
      {{{111, "1"}, {120, "4"}, {121, "-1"}}, 121},             {{{111, "1"}, {120, "4"}, {121, "nan"}}, 121},
      {{{111, "1"}, {120, "4.461625"}, {121, "0.01"}}, 121},
      // ... and the centre distance too (at most 5000 mm).
      {{{111, "1"}, {120, "4"}, {121, "3.5"}, {5, "5000.1"}}, 5},
      // ... and at least one at which the tips, lowered to clear the mating roots, keep a tooth each.
      {{{111, "1"}, {120, "4"}, {121, "3.5"}, {5, "10"}}, 5},  {{{111, "1"}, {120, "4"}, {121, "3.5"}, {5, "0.01"}}, 5},
      // Shifts whose sum lowers the involute of the working pressure angle below zero leave the pair no
      // working pressure angle where the shifts are entered (modes 0 and 1). With 12 and 17 teeth at 20
      // degrees normal and a helix of 27.88 degrees the transverse pressure angle is 22.38 degrees, of
      // involute 0.02117, which the sum lowers by 2 tan 20 (x1 + x2) / 29: below zero for x1 + x2 < -0.8435.
      {{{13, "12"}, {14, "17"}, {15, "-0.9"}, {16, "-0.9"}}, 16},
      {{{13, "12"}, {14, "17"}, {15, "-0.45"}, {16, "-0.45"}}, 16},
      {{{110, "0"}, {13, "12"}, {14, "17"}, {15, "-0.9"}, {16, "-0.9"}}, 16},
      {{{13, "12"}, {14, "17"}, {15, "-0.25"}, {16, "-0.25"}}, 0},
      // Mode 2: the numbers of teeth follow the centre distance at the module, 6 to 999 as entered ones.
      {{{110, "2"}, {2, "25.4"}}, 13},
      // Mode 0: the centre distance follows the module and teeth, at most 5000 mm as an entered one.
      {{{110, "0"}, {5, "5000.1"}}, 5},  {{{110, "0"}, {2, "25.4"}, {13, "999"}, {14, "999"}}, 5},
      {{{110, "0"}, {2, "25.4"}, {13, "140"}, {14, "190"}}, 0},
      // The tip chamfer angle where the pinion has a tip chamfer: not below the pressure angle at its
      // outside diameter, 32.4746 degrees (acos of 54.136 / 64.170 mm).
      {{{21, "0.5"}, {23, "32.475"}}, 0}, {{{21, "0.5"}, {23, "32.474"}}, 23}, {{{21, "0.5"}, {23, "1"}}, 23},
      {{{23, "1"}}, 0},
      // The protuberance: 0.1 m_n, or (thicknesses entered, the manager overridden) 0.0001 mm past the
      // thinning of one flank, (4.461625 - 3.8) cos(27.88) cos(20) / 2 = 0.27478 mm.
      {{{29, "0.225"}}, 0},          {{{30, "0.2251"}}, 30},
      {{{29, "0.2748"}, {111, "1"}, {120, "3.8"}, {121, "3.535155"}}, 0},
      {{{29, "0.275"}, {111, "1"}, {120, "3.8"}, {121, "3.535155"}}, 29},
      {{{18, "1.5"}}, 18},           {{{18, "1"}}, 0},                  // backlash distribution
      {{{23, "0"}}, 23},             {{{24, "90"}}, 24},                // tip chamfer angle
      {{{21, "-0.2"}}, 21},          {{{29, "-0.01"}}, 29},             // tip chamfer, protuberance
      {{{31, "2"}}, 31},             {{{34, "-1"}}, 34},                // default ball, span
      {{{37, "-1"}}, 37},            {{{52, "-0.5"}}, 52},              // constraints
      {{{55, "7"}}, 55},             {{{83, "2"}}, 83},                 // limited pitting, S-N estimate
      {{{57, "-5"}}, 57},            {{{57, "2001"}}, 57},  {{{57, "2000"}, {56, "0"}, {61, "2000"}}, 0},
      {{{92, "801"}}, 92},           {{{65, "0"}, {56, "0"}}, 0},       // bending stress numbers
      // S-N points: the estimate's while estimated; the limited pitting point on the knee without it.
      {{{59, "2400.1"}}, 59},        {{{57, "2000"}}, 59},              {{{95, "1001"}}, 95},
      {{{56, "0"}, {62, "1e7"}}, 62}, {{{56, "0"}, {61, "1400"}}, 61},  {{{56, "0"}, {60, "2e5"}}, 0},
      {{{56, "0"}, {55, "1"}, {62, "1e7"}, {61, "1400"}}, 0},
      {{{71, "3e38"}}, 71},          {{{71, "0.2"}}, 71},               {{{98, "0.35"}}, 0},  {{{71, "0"}}, 0},
      {{{72, "-1"}}, 72},            {{{99, "250001"}}, 99},            // modulus
      {{{73, "50"}}, 73},            {{{73, "0"}}, 0},                  {{{101, "3001"}}, 101},  // strengths
      {{{75, "-1"}}, 75},                                               // hardness
      {{{78, "-1"}}, 78},            {{{78, "401"}, {108, "0"}}, 78},   {{{104, "400"}, {108, "0"}}, 0},
      {{{79, "0.01"}}, 79},          {{{106, "51"}}, 106},              {{{80, "0.016667"}}, 0},  // roughness, Rz 0.1
      {{{107, "-1"}}, 107},          {{{107, "29"}}, 107},              {{{108, "7"}}, 108},
      {{{109, "-1"}}, 109},          {{{109, "0.5"}}, 109},             {{{109, "10"}}, 0},
      {{{130, "-1"}}, 130},          {{{131, "-1e30"}}, 131},           {{{132, "-1"}}, 132},
      {{{133, "1001"}}, 133},        {{{133, "-1"}}, 133},              {{{134, "7"}}, 134},  {{{134, "2"}}, 0},
      // A load whose cycles (60 n t) or power (2 pi n T / 60) leave the float range, as no window takes.
      {{{132, "1e38"}}, 132},        {{{132, "1e33"}}, 0},              {{{131, "3e38"}}, 131},
  };
  const std::string good = design_file_text(*std::make_unique<DesignData>(shipped_design()));
  for (const Case& c : cases) {
    std::string trace;
    for (const Edit& e : c.edits) trace += std::to_string(e.field) + "=" + e.token + " ";
    SCOPED_TRACE(trace);
    auto lines = lines_of(good);
    for (const Edit& e : c.edits) lines[e.field - 1] = e.token;
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) bytes += (i ? "\r\n" : "") + lines[i];
    auto d = std::make_unique<DesignData>(shipped_design());
    const DesignFileResult r = read_design_text(*d, bytes, "range.mvl");
    if (c.refused_field == 0) {
      EXPECT_TRUE(r.ok()) << r.message;
      continue;
    }
    EXPECT_EQ(r.status, DesignFileStatus::malformed);
    EXPECT_EQ(r.field, c.refused_field) << r.message;
    EXPECT_NE(r.message.find("(field " + std::to_string(c.refused_field) + ")"), std::string::npos) << r.message;
  }
}

// With the geometry manager overridden the centre distance is entered, and the tips are lowered to clear
// the mating root circles at it. A file whose centre distance leaves a gear no tooth so is refused naming
// the centre distance and the least one that keeps both: that one opens, with each tip above its form
// circle and its root, and one a thousandth of a millimetre below it is refused.
TEST(DesignFile, AnOverriddenCentreDistanceTooSmallForTheTipsIsRefusedNamingTheLeast) {
  const std::string good = design_file_text(*std::make_unique<DesignData>(shipped_design()));
  auto with_centre_distance = [&](double a) {
    auto lines = lines_of(good);
    lines[111 - 1] = "1";
    lines[120 - 1] = "4";
    lines[121 - 1] = "3.5";
    char token[32];
    std::snprintf(token, sizeof token, "%.4f", a);
    lines[5 - 1] = token;
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) bytes += (i ? "\r\n" : "") + lines[i];
    return bytes;
  };
  auto d = std::make_unique<DesignData>(shipped_design());
  const DesignFileResult small = read_design_text(*d, with_centre_distance(10.0), "small.mvl");
  ASSERT_EQ(small.field, 5) << small.message;
  EXPECT_NE(small.message.find("no tooth"), std::string::npos) << small.message;
  const size_t at = small.message.find("at least ");
  ASSERT_NE(at, std::string::npos) << small.message;
  const double least = std::strtod(small.message.c_str() + at + 9, nullptr);
  EXPECT_NE(small.message.find(" mm", at), std::string::npos) << small.message;
  // Between the 10 mm refused and the 70 mm of the design, which keeps both teeth.
  ASSERT_GT(least, 10.0);
  ASSERT_LT(least, 70.0);

  d = std::make_unique<DesignData>(shipped_design());
  const DesignFileResult below = read_design_text(*d, with_centre_distance(least - 1e-3), "below.mvl");
  EXPECT_EQ(below.field, 5) << least << ": " << below.message;

  d = std::make_unique<DesignData>(shipped_design());
  const DesignFileResult r = read_design_text(*d, with_centre_distance(least), "least.mvl");
  ASSERT_TRUE(r.ok()) << least << ": " << r.message;
  work_out_opened_design(*d);
  EXPECT_NEAR(d->centre_distance, least, 1e-4);
  EXPECT_TRUE(std::isfinite(d->working_transverse_pressure_angle));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "pinion" : "wheel");
    EXPECT_GE(d->tip_diameter[i], d->rack_form_diameter[i]);
    EXPECT_GT(d->tip_diameter[i], d->root_diameter[i]);
    // Lowered to clear the mating root: the tip reaches no further than the centre distance less the
    // mate's root radius.
    EXPECT_LE(d->tip_diameter[i] / 2.0, least - d->root_diameter[1 - i] / 2.0 + 1e-4);
  }
}

// Opening works a design out as the refresh does, the automatic corrections between its two passes
// included: a root fillet too large for the rack raises the protuberance to
// rho - cos(a) (pi m / 4 - (H - rho) tan(a)) with H the rack's dedendum (h_f + x m), so that the check
// that an opened design can be saved sees what the user will see.
TEST(DesignFile, WorkingOutAnOpenedDesignMakesTheRefreshCorrections) {
  auto d = std::make_unique<DesignData>(shipped_design());
  d->geometry_manager_mode = 0;
  const long double m = d->normal_module, a = d->normal_pressure_angle * 3.14159265358979323846L / 180;
  const long double H = (long double)d->dedendum[1] + (long double)d->profile_shift[1] * m;
  // The radius that a protuberance of 0.05 m makes fit.
  const long double rho = (0.05L * m + std::cos(a) * (3.14159265358979323846L * m / 4 - H * std::tan(a))) /
                          (1 - std::sin(a));
  d->root_fillet_radius[1] = float(rho);
  d->protuberance[1] = 0.0f;
  work_out_opened_design(*d);
  const long double expected = rho - std::cos(a) * (3.14159265358979323846L * m / 4 - (H - rho) * std::tan(a));
  ASSERT_GT(expected, 0.0L);
  EXPECT_NEAR(d->protuberance[1], double(expected), 1e-4 * double(m));
  EXPECT_NEAR(d->protuberance[1], 0.05 * double(m), 1e-4 * double(m));
}

TEST(DesignFile, EnteredBallDiameterMustBePositive) {
  DesignData source = shipped_design();
  source.default_ball_diameter = 0;
  source.ball_diameter[1] = 0.0f;
  DesignData d = shipped_design();
  write_bytes("balls.mvl", design_file_text(source));
  copy_text(d.design_file_name, "balls.mvl");
  const DesignFileResult r = read_design_file(d);
  EXPECT_EQ(r.status, DesignFileStatus::malformed);
  EXPECT_EQ(r.field, 33);
  // With the default ball diameter on, the geometry pass sets the diameters: a zero is taken.
  source.default_ball_diameter = 1;
  write_bytes("balls.mvl", design_file_text(source));
  EXPECT_TRUE(read_design_file(d).ok());
}

TEST(DesignFile, LoadCaseTableLimits) {
  DesignData source = shipped_design();
  std::string text = design_file_text(source);
  for (int k = 2; k <= 12; ++k)
    text += "\r\n" + std::to_string(k * 100) + ".000000\r\n1.000000\r\n2.000000\r\n3.000000\r\n2";
  write_bytes("many.mvl", text);
  DesignData d;
  set_startup_values(d);
  copy_text(d.design_file_name, "many.mvl");
  const DesignFileResult many = read_design_file(d);
  ASSERT_TRUE(many.ok());
  // As many as the windows and the list keep: a tenth case is not opened to be lost at the next Save.
  EXPECT_EQ(many.note, "Design file many.mvl holds more than 9 load cases: only the first 9 were read");
  EXPECT_EQ(d.load_case_count, kLoadCasesUsable);
  EXPECT_EQ(d.load_case_table[8].speed, 900.0f);
  EXPECT_EQ(d.load_case_table[9].speed, 0.0f);
  EXPECT_EQ(d.speed, 900.0f);  // the last case read, the one rated
  EXPECT_EQ(lines_of(design_file_text(d)).size(), 129u + 5u * kLoadCasesUsable);

  // No load-case records: the table and the current values stay.
  std::string none = design_file_text(source);
  none.resize(none.find("0.000000", none.size() - 60) + 8);
  write_bytes("none.mvl", none);
  DesignData e = shipped_design();
  e.load_case_count = 2;
  e.load_case_table[1] = LoadCase{1.0f, 2.0f, 3.0f, 4.0f};
  e.load_case_fixed_for[1] = 2;
  e.speed = 1.0f;
  copy_text(e.design_file_name, "none.mvl");
  const DesignFileResult none_read = read_design_file(e);
  ASSERT_TRUE(none_read.ok());
  EXPECT_EQ(none_read.note, "Design file none.mvl ends after field 129 and holds no load case: the load cases "
                            "of the design shown before are kept");
  EXPECT_EQ(e.load_case_count, 2);
  EXPECT_EQ(e.load_case_table[1].life_hours, 3.0f);
  EXPECT_EQ(e.speed, 1.0f);

  // ... but an empty table gets one case from the current values, so a case always exists.
  DesignData f;
  set_startup_values(f);
  f.speed = 900.0f;
  f.torque = 30.0f;
  copy_text(f.design_file_name, "none.mvl");
  ASSERT_TRUE(read_design_file(f).ok());
  EXPECT_EQ(f.load_case_count, 1);
  EXPECT_EQ(f.load_case_table[0].speed, 900.0f);
  EXPECT_EQ(f.load_case_fixed_for[0], 1);
}

TEST(DesignFile, FailuresAreReported) {
  DesignData d = shipped_design();
  copy_text(d.design_file_name, "\nefault_input_file.mvl");  // no file chosen
  DesignData before = d;
  DesignFileResult r = read_design_file(d);
  EXPECT_EQ(r.status, DesignFileStatus::cannot_open);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(design_file_text(d), design_file_text(before));

  copy_text(d.design_file_name, "no/such/folder/x.mvl");
  r = write_design_file(d);
  EXPECT_EQ(r.status, DesignFileStatus::cannot_open);
  EXPECT_NE(r.message.find("no/such/folder/x.mvl"), std::string::npos);

  if (std::FILE* full = std::fopen("/dev/full", "wb")) {
    std::fclose(full);
    copy_text(d.design_file_name, "/dev/full");
    EXPECT_EQ(write_design_file(d).status, DesignFileStatus::write_failed);
  }
}

TEST(HistoryFile, RecordsAreAppendedAndNumberedDownwards) {
  std::remove(kHistoryFileName);
  DesignData d = shipped_design();
  copy_text(d.design_file_name, "must_not_be_written.mvl");
  std::remove("must_not_be_written.mvl");
  d.history_record_number = -1;
  for (int i = 0; i < 3; ++i) {
    d.history_mode = 1;
    ASSERT_TRUE(write_design_file(d).ok());
    d.history_record_number -= 1;
    d.history_mode = 0;
  }
  EXPECT_EQ(std::fopen("must_not_be_written.mvl", "rb"), nullptr);

  DesignData plain = shipped_design();
  const std::string design = design_file_text(plain);
  const std::string x38(38, 'x');
  std::string expected;
  for (int n = -1; n >= -3; --n) expected += std::to_string(n) + " " + x38 + "\r\n" + design + "\r\n";
  EXPECT_EQ(file_bytes(kHistoryFileName), expected);
}

// Numbers are written and read in the C locale whatever the process locale says.
TEST(DesignFile, CommaDecimalLocaleDoesNotChangeTheFile) {
  const std::string c_text = design_file_text(*std::make_unique<DesignData>(shipped_design()));
  const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  const char* chosen = nullptr;
  for (const char* name : locales)
    if (std::setlocale(LC_ALL, name)) { chosen = name; break; }
  if (!chosen) GTEST_SKIP() << "no comma-decimal locale installed (scripts/setup.sh installs de_DE.UTF-8)";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");

  DesignData d = shipped_design();
  const std::string text = design_file_text(d);
  copy_text(d.design_file_name, "locale.mvl");
  const bool written = write_design_file(d).ok();
  DesignData e;
  set_startup_values(e);
  copy_text(e.design_file_name, "locale.mvl");
  const bool read = read_design_file(e).ok();
  std::setlocale(LC_ALL, "C");

  EXPECT_EQ(text, c_text);
  ASSERT_TRUE(written);
  ASSERT_TRUE(read);
  EXPECT_EQ(file_bytes("locale.mvl"), c_text);
  EXPECT_EQ(e.normal_module, 2.25f);
  EXPECT_EQ(e.nl_lim_contact_pinion, 5e7f);
}

// Designs reached through odd but accepted inputs are refreshed and saved: each either opens back to
// the same design or is refused with the field named, and a refused save leaves the old file as it was.
TEST(DesignFile, EveryRefreshedDesignSavesIntoAFileThatOpensOrIsRefused) {
  struct Case {
    const char* name;
    std::function<void(DesignData&)> set;
    int refused_field;  // 0: must open back
  };
  auto standard_rack = [](DesignData& d, float pressure_angle) {
    d.tooth_proportion_mode = 1;
    for (int i = 0; i < 2; ++i) {
      d.basic_rack.addendum_coeff[i] = 1.0f;
      d.basic_rack.dedendum_coeff[i] = 1.25f;
      d.basic_rack.fillet_radius_coeff[i] = 0.38f;
      d.basic_rack.protuberance[i] = 0.0f;
    }
    d.basic_rack.pressure_angle = pressure_angle;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"plain", [](DesignData&) {}, 0},
      {"rack pressure angle 0", [&](DesignData& d) { standard_rack(d, 0.0f); }, 3},
      {"rack addendum beyond float range", [&](DesignData& d) {
         standard_rack(d, 20.0f);
         d.basic_rack.addendum_coeff[0] = infinity;  // the tip limits bring the addendum back
       }, 0},
      {"tiny face width", [](DesignData& d) { d.face_width[0] = 3e-7f; }, 0},
      {"tiny edge chamfer", [](DesignData& d) { d.edge_chamfer[1] = 1.234567e-5f; }, 0},
      // (No numbers of teeth mesh there: the main window refuses such a centre distance, naming it.)
      {"fixed module and a centre distance the teeth cannot mesh at", [](DesignData& d) {
         d.geometry_manager_mode = 2;
         d.centre_distance = 20.0f;
       }, 5},
      {"S-N stress beyond float range", [&](DesignData& d) { d.sigma_h_static_pinion = infinity; }, 59},
      {"load-case speed beyond float range", [&](DesignData& d) { d.load_case_table[0].speed = infinity; }, 130},
      {"load-case torque not a number", [](DesignData& d) { d.load_case_table[0].torque = nan_f(); }, 131},
  };
  bool thickness_was_nan = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignData d = shipped_design();
    c.set(d);
    calc_gear_geometry(d);
    thickness_was_nan = thickness_was_nan || std::isnan(d.thickness_finished_transverse[0]);
    write_bytes("odd.mvl", "old design");
    copy_text(d.design_file_name, "odd.mvl");
    const DesignFileResult saved = write_design_file(d);
    if (c.refused_field != 0) {
      EXPECT_EQ(saved.status, DesignFileStatus::not_storable);
      EXPECT_EQ(saved.field, c.refused_field) << saved.message;
      EXPECT_NE(saved.message.find("(field " + std::to_string(c.refused_field) + ")"), std::string::npos);
      EXPECT_EQ(file_bytes("odd.mvl"), "old design");
      continue;
    }
    ASSERT_TRUE(saved.ok()) << saved.message;
    DesignData e;
    set_startup_values(e);
    copy_text(e.design_file_name, "odd.mvl");
    const DesignFileResult opened = read_design_file(e);
    ASSERT_TRUE(opened.ok()) << opened.message;
    EXPECT_EQ(design_file_text(e), file_bytes("odd.mvl"));
    EXPECT_FLOAT_EQ(e.face_width[0], d.face_width[0]);
    EXPECT_FLOAT_EQ(e.edge_chamfer[1], d.edge_chamfer[1]);
  }
  EXPECT_TRUE(thickness_was_nan);  // the case that leaves the thicknesses undefined was reached
}

TEST(DesignFile, FullDiskLeavesTheSavedDesignWhole) {
  DesignData d = shipped_design();
  copy_text(d.design_file_name, "full.mvl");
  ASSERT_TRUE(write_design_file(d).ok());
  const std::string before = file_bytes("full.mvl");
  std::remove(kHistoryFileName);
  d.history_mode = 1;
  ASSERT_TRUE(write_design_file(d).ok());
  const std::string history = file_bytes(kHistoryFileName);
  d.history_mode = 0;
  d.face_width[0] = 20.0f;
  {
    const FullDisk full(before.size() / 2);
    const DesignFileResult r = write_design_file(d);
    EXPECT_EQ(r.status, DesignFileStatus::write_failed);
    EXPECT_NE(r.message.find("full.mvl"), std::string::npos);
    d.history_mode = 1;
    EXPECT_EQ(write_design_file(d).status, DesignFileStatus::write_failed);
    d.history_mode = 0;
  }
  EXPECT_EQ(file_bytes("full.mvl"), before);
  EXPECT_EQ(file_bytes(kHistoryFileName), history);
}

// A source that is no design file, fails part-way or never ends is reported, never taken as a short
// design, and the reader returns at once.
TEST(DesignFile, ReadErrorsEndlessAndForeignSourcesAreRefused) {
  const DesignData start = shipped_design();
  auto open_named = [&](const std::string& name) {
    DesignData d = start;
    copy_text(d.design_file_name, name);
    const DesignFileResult r = read_design_file(d);
    EXPECT_EQ(design_file_text(d), design_file_text(*std::make_unique<DesignData>(start)));
    return r;
  };
  std::filesystem::create_directory("folder.mvl");
  EXPECT_EQ(open_named("folder.mvl").status, DesignFileStatus::cannot_open);
  EXPECT_EQ(open_named("/dev/zero").status, DesignFileStatus::cannot_open);
  std::remove("pipe.mvl");
  ASSERT_EQ(::mkfifo("pipe.mvl", 0600), 0);
  EXPECT_EQ(open_named("pipe.mvl").status, DesignFileStatus::cannot_open);

  // A stream far longer than any design file (all blanks) is refused once the bound is passed.
  const std::string blanks(3u << 20, ' ');
  std::FILE* endless = fmemopen(const_cast<char*>(blanks.data()), blanks.size(), "rb");
  DesignData d = start;
  const DesignFileResult long_read = read_design_stream(d, endless);
  std::fclose(endless);
  EXPECT_EQ(long_read.status, DesignFileStatus::malformed);
  EXPECT_NE(long_read.message.find("too long"), std::string::npos);

  // A good file whose reading fails after 300 bytes.
  struct Source {
    std::string text;
    std::size_t at = 0;
  } source{design_file_text(*std::make_unique<DesignData>(start)), 0};
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    auto* s = static_cast<Source*>(cookie);
    if (s->at >= 300) return -1;
    const size_t n = std::min(size, std::size_t(300) - s->at);
    std::memcpy(buffer, s->text.data() + s->at, n);
    s->at += n;
    return ssize_t(n);
  };
  std::FILE* failing = fopencookie(&source, "r", io);
  const DesignFileResult failed = read_design_stream(d, failing);
  std::fclose(failing);
  EXPECT_EQ(failed.status, DesignFileStatus::cannot_read);
  EXPECT_EQ(design_file_text(d), design_file_text(*std::make_unique<DesignData>(start)));
}

}  // namespace
}  // namespace morvell

namespace morvell {
namespace {

// Whether each gear of an opened design keeps a tooth (its tip above its root and its form circle) and the
// pair a working pressure angle: "" or what is lost.
std::string lost_by_opened(const DesignData& d) {
  std::ostringstream lost;
  if (!std::isfinite(d.working_transverse_pressure_angle)) lost << "no working pressure angle; ";
  for (int i = 0; i < 2; ++i) {
    if (!(d.tip_diameter[i] >= d.rack_form_diameter[i]))
      lost << (i ? "wheel" : "pinion") << " tip " << d.tip_diameter[i] << " below its form circle "
           << d.rack_form_diameter[i] << "; ";
    if (!(d.tip_diameter[i] > d.root_diameter[i]))
      lost << (i ? "wheel" : "pinion") << " tip " << d.tip_diameter[i] << " not above its root " << d.root_diameter[i]
           << "; ";
  }
  return lost.str();
}

// Seeded states with the geometry manager overridden: module, pressure angle, helix, teeth, shifts and
// rack proportions drawn within the windows' ranges, the centre distance a random share of the
// zero-backlash one. The file either opens, and the design opened has each tip above its root and form
// circles and a working pressure angle; or the reader refuses the centre distance naming the least, that
// least (as the message prints it) opens with such teeth, and one a thousandth of a millimetre below it
// does not. No file takes a second.
TEST(DesignFile, TheLeastOverriddenCentreDistanceNamedOpensProperty) {
  property::Run run("DesignFile.TheLeastOverriddenCentreDistanceNamedOpensProperty", "MORVELL_OVERRIDDEN_CENTRE_CASES",
                    24, 4512);
  int refused = 0;
  for (int n = 0; n < run.cases(); ++n) {
    if (!run.wanted(n)) continue;
    auto rng = run.rng(n);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto d = std::make_unique<DesignData>(shipped_design());
    const double m = uniform(0.5, 8.0);
    d->normal_module = float(m);
    d->normal_pressure_angle = float(uniform(14.5, 25.0));
    d->helix_angle = float(rng() % 2 ? 0.0 : uniform(5.0, 35.0));
    d->teeth[0] = int32_t(6 + rng() % 60);
    d->teeth[1] = rng() % 8 == 0 ? 999 : int32_t(d->teeth[0] + rng() % 120);
    for (int i = 0; i < 2; ++i) {
      const double x = uniform(-0.3, 0.8), ha = uniform(0.8, 1.3), hf = uniform(1.1, 1.45);
      d->profile_shift[i] = float(x);
      d->addendum[i] = float((ha + x) * m);
      d->dedendum[i] = float((hf - x) * m);
      d->root_fillet_radius[i] = float(uniform(0.1, 0.35) * m);
      d->tip_chamfer[i] = rng() % 2 ? 0.0f : float(0.05 * m);
    }
    d->geometry_manager_mode = 0;
    d->geometry_manager_override = 0;
    work_out_opened_design(*d);
    const double share = rng() % 4 == 0 ? uniform(0.001, 0.05) : uniform(0.3, 1.0);
    const std::string base = design_file_text(*d);
    auto with_centre = [&](double a) {
      auto lines = lines_of(base);
      lines[111 - 1] = "1";
      char token[32];
      std::snprintf(token, sizeof token, "%.4f", a);
      lines[5 - 1] = token;
      std::string bytes;
      for (size_t i = 0; i < lines.size(); ++i) bytes += (i ? "\r\n" : "") + lines[i];
      return bytes;
    };
    const double a0 = double(d->centre_distance);
    std::ostringstream state;
    state << run.where(n) << ": m " << m << " z " << d->teeth[0] << "/" << d->teeth[1] << " beta " << d->helix_angle
          << " a " << a0 * share;
    SCOPED_TRACE(state.str());
    auto timed_read = [&](double a, DesignData& into) {
      const auto start = std::chrono::steady_clock::now();
      DesignFileResult r = read_design_text(into, with_centre(a), "state.mvl");
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_LT(seconds, 1.0) << a;
      return r;
    };
    // The drawn design itself, overridden at its own centre distance, is one the program holds.
    {
      auto own = std::make_unique<DesignData>(shipped_design());
      const DesignFileResult r = timed_read(a0, *own);
      if (!r.ok()) {
        run.discard("drawn designs the reader refuses at their own centre distance");
        continue;
      }
    }
    auto opened = std::make_unique<DesignData>(shipped_design());
    const DesignFileResult r = timed_read(a0 * share, *opened);
    if (r.ok()) {
      work_out_opened_design(*opened);
      EXPECT_EQ(lost_by_opened(*opened), "");
      run.checked();
      continue;
    }
    ASSERT_EQ(r.field, 5) << r.message;
    const size_t at = r.message.find("at least ");
    ASSERT_NE(at, std::string::npos) << r.message;
    const double least = std::strtod(r.message.c_str() + at + 9, nullptr);
    ++refused;
    opened = std::make_unique<DesignData>(shipped_design());
    const DesignFileResult ok = timed_read(least, *opened);
    ASSERT_TRUE(ok.ok()) << least << ": " << ok.message << "\n(refused: " << r.message << ")";
    work_out_opened_design(*opened);
    EXPECT_EQ(lost_by_opened(*opened), "");
    if (least - 1e-3 > 0.0) {
      opened = std::make_unique<DesignData>(shipped_design());
      EXPECT_EQ(timed_read(least - 1e-3, *opened).field, 5) << least;
    }
    run.checked();
  }
  if (run.run_count() >= 20) EXPECT_GT(refused, run.run_count() / 4);  // the least was named often
}

}  // namespace
}  // namespace morvell
namespace morvell {
namespace {

// Overridden, a tiny centre distance with the smallest and largest module and numbers of teeth, spur and
// at the largest helix: the reader names the least centre distance that keeps both teeth, which is at
// least half the sum of the base diameters (below it the pair has no working pressure angle); where that
// half sum passes the largest centre distance a file holds, it says none up to that one does. Each file
// is judged in well under a second.
TEST(DesignFile, AnOverriddenTinyCentreDistanceIsJudgedQuicklyAndNamesAnAttainableLeast) {
  for (float m : {0.5f, 25.4f})
    for (int z1 : {6, 999})
      for (float beta : {0.0f, 44.0f}) {
        SCOPED_TRACE(::testing::Message() << "m " << m << ", z1 " << z1 << ", beta " << beta);
        auto d = std::make_unique<DesignData>(shipped_design());
        d->normal_module = m;
        d->teeth[0] = z1;
        d->teeth[1] = 999;
        d->helix_angle = beta;
        d->geometry_manager_mode = 0;
        for (int i = 0; i < 2; ++i) {
          d->addendum[i] = m;
          d->dedendum[i] = 1.25f * m;
          d->root_fillet_radius[i] = 0.38f * m;
          d->profile_shift[i] = 0;
        }
        work_out_opened_design(*d);
        auto lines = lines_of(design_file_text(*d));
        lines[111 - 1] = "1";
        lines[5 - 1] = "0.01";
        std::string bytes;
        for (size_t i = 0; i < lines.size(); ++i) bytes += (i ? "\n" : "") + lines[i];
        const double cos_b = std::cos(beta * M_PI / 180);
        const double alpha_t = std::atan(std::tan(d->normal_pressure_angle * M_PI / 180) / cos_b);
        const double half_base_sum = (z1 + 999) * m / cos_b * std::cos(alpha_t) / 2;
        auto opened = std::make_unique<DesignData>(shipped_design());
        const auto start = std::chrono::steady_clock::now();
        const DesignFileResult r = read_design_text(*opened, bytes, "tiny.mvl");
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        ASSERT_EQ(r.field, 5) << r.message;
        const size_t at = r.message.find("at least ");
        if (half_base_sum > 5000) {
          EXPECT_EQ(at, std::string::npos) << r.message;
          EXPECT_NE(r.message.find("up to the largest, 5000 mm"), std::string::npos) << r.message;
        } else {
          ASSERT_NE(at, std::string::npos) << r.message;
          const double least = std::strtod(r.message.c_str() + at + 9, nullptr);
          EXPECT_GE(least, half_base_sum) << r.message;
          EXPECT_LE(least, 5000) << r.message;
        }
      }
}

}  // namespace
}  // namespace morvell

namespace morvell {
namespace {

// With the numbers of teeth following the centre distance the wheel's shift is worked out from the
// centre distance; the file holds it rounded. Seeded designs over the whole of the windows' ranges (modules
// of 0.5 to 20 mm, up to 999 teeth, centre distances up to 5000 mm, pressure and helix angles, ratios and
// pinion shifts): each one the refresh takes saves and opens again, and gives the same bytes when saved.
TEST(DesignFile, EveryDesignWhoseTeethFollowTheCentreDistanceOpensProperty) {
  property::Run run("DesignFile.EveryDesignWhoseTeethFollowTheCentreDistanceOpensProperty",
                    "MORVELL_FOLLOWING_TEETH_CASES", 60, 4513);
  for (int c = 0; c < run.cases(); ++c) {
    if (!run.wanted(c)) continue;
    SCOPED_TRACE(run.where(c));
    auto rng = run.rng(c);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto d = std::make_unique<DesignData>(shipped_design());
    d->geometry_manager_mode = 2;
    d->normal_module = float(std::exp(uniform(std::log(0.5), std::log(20.0))));
    d->normal_pressure_angle = float(uniform(kSmallestPressureAngle, kLargestPressureAngle));
    d->helix_angle = rng() % 3 == 0 ? 0.0f : float(uniform(0, 44.99));
    d->desired_ratio = float(std::exp(uniform(0, std::log(20.0))));
    d->profile_shift[0] = float(uniform(-0.5, 1.0));
    const double most_z1 = std::min(999.0, 999.0 / d->desired_ratio);
    const double z1 = std::exp(uniform(std::log(12.0), std::log(most_z1)));
    const double centre =
        d->normal_module * z1 * (1 + d->desired_ratio) / (2 * std::cos(d->helix_angle * kPi / 180)) +
        uniform(0, 1) * d->normal_module;
    if (!(centre <= kLargestCentreDistance)) {
      run.discard("centre distances beyond the largest");
      continue;
    }
    d->centre_distance = float(centre);
    work_out_opened_design(*d);
    // Only teeth that fill the centre distance (none do where it is too small for the fewest teeth).
    if (!(std::fabs(double(d->centre_distance_from_shifts) - centre) <= 1e-5 * centre)) {
      run.discard("centre distances no teeth fill");
      continue;
    }
    const std::string text = design_file_text(*d);
    auto opened = std::make_unique<DesignData>(shipped_design());
    const DesignFileResult r = read_design_text(*opened, text, "following.mvl");
    if (!r.ok() && r.field != 16) {  // refused for another value than the wheel's shift (a tooth cut away)
      run.discard("designs refused for another value than the wheel's shift");
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.message << "\nmodule " << d->normal_module << " centre " << d->centre_distance
                        << " teeth " << d->teeth[0] << "/" << d->teeth[1];
    work_out_opened_design(*opened);
    EXPECT_EQ(design_file_text(*opened), text);
    run.checked();
  }
}

}  // namespace
}  // namespace morvell
