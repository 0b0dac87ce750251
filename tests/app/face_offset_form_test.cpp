// The face-width offset dialog: the bounds of 0.99 of the common face width of the faces without offset,
// English units, Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_test_support.h"
#include "face_offset_form.h"
#include "property.h"

using namespace morvell;
using namespace morvell::testing;

TEST(FaceOffsetForm, OffsetWithinTheCommonFaceWidthEitherWay) {
  DialogDesign p;
  Tfaceoffsetform form(*p.d);
  struct Case {
    float pinion, wheel, chamfer;  // face widths and the edge chamfer of both (mm)
    float before;                  // the offset the entry replaces
    const char* text;
    bool accepted;
  };
  // The faces' common width without offset: 20 (20 and 30 wide), 19 (edge chamfers of 0.5), 0 (chamfers
  // that leave no usable face). The offset shown before does not move the bound.
  const Case cases[] = {{20, 30, 0, 1.5f, "19.8", true},    {20, 30, 0, 1.5f, "-19.8", true},
                        {20, 30, 0, 1.5f, "19.81", false},  {20, 30, 0, 1.5f, "-19.81", false},
                        {20, 30, 0, 15, "19.8", true},      {20, 30, 0, -15, "-19.8", true},
                        {20, 20, 0.5f, 1.5f, "18.81", true}, {20, 20, 0.5f, 1.5f, "18.82", false},
                        {20, 30, 0, 1.5f, "0", true},       {0.1f, 0.1f, 0.05f, 1.5f, "0", true},
                        {0.1f, 0.1f, 0.05f, 1.5f, "0.01", false},
                        // 0.99 of 17.5 (the start-up faces), whose float product lies below the float of
                        // "17.325": the bound named is taken.
                        {17.5f, 17.5f, 0, 1.5f, "17.325", true}, {17.5f, 17.5f, 0, 1.5f, "-17.325", true},
                        {17.5f, 17.5f, 0, 1.5f, "17.326", false}};
  p.when_shown("faceoffsetform", [&](QDialog&) {
    EXPECT_EQ(form.unitlabel->text(), "mm");
    for (const Case& c : cases) {
      p.d->face_width[0] = c.pinion;
      p.d->face_width[1] = c.wheel;
      p.d->edge_chamfer[0] = p.d->edge_chamfer[1] = c.chamfer;
      p.d->face_width_offset = c.before;
      calc_gear_geometry(*p.d);  // as the main window's refresh leaves the design
      const int warnings = int(p.warnings().size());
      type_into(form.faceoffsetedit, c.text, form.OKButton);
      EXPECT_EQ(p.d->face_width_offset, c.accepted ? std::strtof(c.text, nullptr) : c.before) << c.text;
      ASSERT_EQ(p.warnings().size(), warnings + (c.accepted ? 0 : 1)) << c.text;
      if (!c.accepted) {
        EXPECT_TRUE(p.warnings().back().startsWith("Value is out of range\nThe offset must lie between -"))
            << p.warnings().back().toStdString();
        EXPECT_EQ(form.focusWidget(), form.faceoffsetedit);
      }
    }
  });
  p.scripted.show_modal(form);
}

// On faces of any width (to 0.001 mm), the bound 0.99 b, typed as its decimals, is taken either way and
// a thousandth beyond it is refused.
TEST(FaceOffsetForm, TheBoundNamedIsTakenOnAnyFaceWidth) {
  property::Run run("FaceOffsetForm.TheBoundNamedIsTakenOnAnyFaceWidth", "MORVELL_FACE_OFFSET_CASES", 30, 4501);
  DialogDesign p;
  Tfaceoffsetform form(*p.d);
  p.when_shown("faceoffsetform", [&](QDialog&) {
    for (int k = 0; k < run.cases(); ++k) {
      if (!run.wanted(k)) continue;
      auto random = run.rng(k);
      // The width in thousandths of a mm (0.1 to 1000 mm); 0.99 b in hundred-thousandths.
      const int b = std::uniform_int_distribution<int>(100, 1000000)(random);
      char width[32], bound[32], beyond[32];
      std::snprintf(width, sizeof width, "%d.%03d", b / 1000, b % 1000);
      std::snprintf(bound, sizeof bound, "%d.%05d", 99 * b / 100000, 99 * b % 100000);
      std::snprintf(beyond, sizeof beyond, "%d.%05d", (99 * b + 100) / 100000, (99 * b + 100) % 100000);
      SCOPED_TRACE(run.where(k) + ": face width " + width);
      p.d->face_width[0] = p.d->face_width[1] = std::strtof(width, nullptr);
      p.d->edge_chamfer[0] = p.d->edge_chamfer[1] = 0;
      for (const char* sign : {"", "-"}) {
        p.d->face_width_offset = 0;
        calc_gear_geometry(*p.d);
        const int warnings = int(p.warnings().size());
        type_into(form.faceoffsetedit, (sign + std::string(bound)).c_str(), form.OKButton);
        EXPECT_EQ(p.warnings().size(), warnings) << sign << bound;
        EXPECT_NEAR(std::fabs(p.d->face_width_offset), std::strtod(bound, nullptr), 1e-6 * b / 1000) << sign << bound;
        type_into(form.faceoffsetedit, (sign + std::string(beyond)).c_str(), form.OKButton);
        EXPECT_EQ(p.warnings().size(), warnings + 1) << sign << beyond;
      }
      run.checked();
    }
  });
  p.scripted.show_modal(form);
}

// A refused offset names the bound in the unit shown, and the bound named is taken: seeded face widths
// (0.1 to 1000 mm) in millimetres and in inches by turns, where 0.99 of the width as shown, rounded to the
// decimals shown, may lie beyond the bound (the message said only "Value is out of range").
TEST(FaceOffsetForm, TheBoundNamedInTheUnitShownIsTaken) {
  property::Run run("FaceOffsetForm.TheBoundNamedInTheUnitShownIsTaken", "MORVELL_FACE_OFFSET_UNITS_CASES", 40, 4516);
  for (const int units : {1, 2}) {
    DialogDesign p(units);
    Tfaceoffsetform form(*p.d);
    p.when_shown("faceoffsetform", [&](QDialog&) {
      for (int k = units - 1; k < run.cases(); k += 2) {
        if (!run.wanted(k)) continue;
        auto random = run.rng(k);
        const float width = k < 2 ? 17.5f : std::uniform_real_distribution<float>(0.1f, 1000.0f)(random);
        SCOPED_TRACE(run.where(k) + ": units " + std::to_string(units) + ", face width " + std::to_string(width) +
                     " mm");
        p.d->face_width[0] = p.d->face_width[1] = width;
        p.d->edge_chamfer[0] = p.d->edge_chamfer[1] = 0;
        for (const char* sign : {"", "-"}) {
          p.d->face_width_offset = 0;
          calc_gear_geometry(*p.d);
          const int warnings = int(p.warnings().size());
          // A width in the unit shown (the whole face) is beyond the bound.
          char typed[32];
          std::snprintf(typed, sizeof typed, "%s%.5f", sign, double(width / p.d->length_unit_factor));
          type_into(form.faceoffsetedit, typed, form.OKButton);
          ASSERT_EQ(p.warnings().size(), warnings + 1) << typed;
          const std::string told = p.warnings().back().toStdString();
          const std::size_t and_at = told.find(" and ");
          ASSERT_NE(and_at, std::string::npos) << told;
          const double named = std::strtod(told.c_str() + and_at + 5, nullptr);
          // The bound named is 0.99 of the width, within the last decimal shown.
          EXPECT_NEAR(named, 0.99 * width / p.d->length_unit_factor, 1e-5 + 1e-6 * width) << told;
          char bound[32];
          std::snprintf(bound, sizeof bound, "%s%.5f", sign, named);
          type_into(form.faceoffsetedit, bound, form.OKButton);
          EXPECT_EQ(p.warnings().size(), warnings + 1) << bound;
          EXPECT_NEAR(std::fabs(p.d->face_width_offset), named * p.d->length_unit_factor, 1e-5 * width) << bound;
        }
        run.checked();
      }
    });
    p.scripted.show_modal(form);
  }
}

// An entry in inches stands for the numbers within half a unit of its sixth decimal: the entry just above
// 0.99 of the face width in its last decimal, which still stands for that bound, is taken as the bound,
// and the entry one unit above it is refused. (A property once typed such an entry as one beyond the bound
// and found it taken.)
TEST(FaceOffsetForm, AnInchEntryThatStandsForTheBoundIsTakenAsTheBound) {
  DialogDesign p(2);
  Tfaceoffsetform form(*p.d);
  p.when_shown("faceoffsetform", [&](QDialog&) {
    int tried = 0;
    for (int k = 0; k < 400 && tried < 4; ++k) {
      const float width = 10.0f + 0.37f * float(k);
      const double bound = 0.99 * double(width) / 25.4;  // inches
      const double above = std::ceil(bound * 1e6) / 1e6;
      // Only an entry above the bound by a tenth to four tenths of its last unit: within half a unit of it,
      // whatever the rounding of the conversion.
      if (!(above - bound > 1e-7 && above - bound < 4e-7)) continue;
      ++tried;
      p.d->face_width[0] = p.d->face_width[1] = width;
      p.d->edge_chamfer[0] = p.d->edge_chamfer[1] = 0;
      p.d->face_width_offset = 0;
      calc_gear_geometry(*p.d);
      char typed[32], next[32];
      std::snprintf(typed, sizeof typed, "%.6f", above);
      std::snprintf(next, sizeof next, "%.6f", above + 1e-6);
      SCOPED_TRACE(std::string("face width ") + std::to_string(width) + " mm, typed " + typed);
      const int warnings = int(p.warnings().size());
      type_into(form.faceoffsetedit, typed, form.OKButton);
      EXPECT_EQ(p.warnings().size(), warnings);
      // The bound, below the entry's own value.
      EXPECT_NEAR(p.d->face_width_offset, 0.99 * double(width), 1e-6 * width);
      EXPECT_LT(double(p.d->face_width_offset), above * 25.4);
      type_into(form.faceoffsetedit, next, form.OKButton);
      EXPECT_EQ(p.warnings().size(), warnings + 1) << next;
    }
    EXPECT_EQ(tried, 4);
  });
  p.scripted.show_modal(form);
}

TEST(FaceOffsetForm, EnglishEntryStoredInMillimetresAndCancelRestores) {
  DialogDesign p(2);
  p.d->face_width[0] = p.d->face_width[1] = 20;
  p.d->face_width_offset = 2.54f;
  Tfaceoffsetform form(*p.d);
  p.when_shown("faceoffsetform", [&](QDialog&) {
    EXPECT_EQ(form.unitlabel->text(), "inch");
    EXPECT_EQ(form.faceoffsetedit->text(), "0.1000");
    EXPECT_EQ(form.faceoffsetedit->toolTip(), "   0.10000");
    type_into(form.faceoffsetedit, "0.5", form.OKButton);
    EXPECT_FLOAT_EQ(p.d->face_width_offset, 12.7f);
    type_into(form.faceoffsetedit, "0.78", form.OKButton);  // 19.812 mm
    EXPECT_FLOAT_EQ(p.d->face_width_offset, 12.7f);
    type_into(form.faceoffsetedit, "-0.7", form.OKButton);
    EXPECT_FLOAT_EQ(p.d->face_width_offset, -17.78f);
    form.CancelButton->click();
  });
  p.scripted.show_modal(form);
  EXPECT_EQ(p.d->face_width_offset, 2.54f);
  EXPECT_EQ(form.faceoffsetedit->text(), "0.1000");
  EXPECT_EQ(p.warnings().size(), 1);

  p.when_shown("faceoffsetform", [&](QDialog&) {
    type_into(form.faceoffsetedit, "0.25", form.OKButton);
    form.OKButton->click();
  });
  p.scripted.show_modal(form);
  EXPECT_FLOAT_EQ(p.d->face_width_offset, 6.35f);
}
