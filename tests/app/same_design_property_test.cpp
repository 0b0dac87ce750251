// The same design by any path, as a property of the main window: from seeded random start designs
// (spur and helical, each geometry manager mode, typed and default balls and spans, face offsets, loads
// fixed for either gear, chamfers), random entries through the main window's own fields, boxes and
// commands. After every step a second refresh changes nothing the window shows, and the design saved and
// opened in a fresh program shows the same figures. The seed of a failing case is printed; the number of
// cases comes from MORVELL_SAME_DESIGN_PROPERTY_CASES (scripts/fuzz.sh runs more).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "design_data.h"
#include "design_file.h"
#include "design_refresh.h"
#include "field_events.h"
#include "load_relations.h"
#include "main_window.h"
#include "optimization_form.h"
#include "program.h"
#include "scripted_modal_services.h"
#include "search_plot_variables.h"
#include "search_result_file.h"
#include "shown_figures.h"
#include "use_optimized_form.h"

using namespace morvell;

namespace {

int property_cases() {
  if (const char* n = std::getenv("MORVELL_SAME_DESIGN_PROPERTY_CASES")) return std::max(1, std::atoi(n));
  return 6;
}

// The texts of the main window's fields: what the user reads.
std::vector<std::string> field_texts(const TMainForm& m) {
  std::vector<std::string> t;
  for (const QLineEdit* e :
       {m.Moduleedit, m.Pressureangleedit, m.Helixangleedit, m.Centredistedit, m.Pinfacewidthedit,
        m.Wheelfacewidthedit, m.Ratioedit, m.Actratioedit, m.Z1edit, m.Z2edit, m.SigmaXedit, m.x1edit, m.x2edit,
        m.Backlashedit, m.Pinthickedit, m.Wheelthickedit, m.Pinfinthick, m.Wheelfinthick, m.Pintipdiaedit,
        m.Wheeltipdiaedit, m.Pinrootdiaedit, m.Wheelrootdiaedit, m.Pinfilletedit, m.Wheelfilletedit})
    t.push_back(e->objectName().toStdString() + " " + e->text().toStdString());
  for (const QCheckBox* b : {m.CheckBoxmodule, m.CheckBoxCentre, m.RatioCheckBox, m.sigmaXCheckBox, m.XCheckBox})
    t.push_back(b->objectName().toStdString() + (b->isChecked() ? " on" : " off"));
  return t;
}

struct Window : morvell::testing::Program<> {
  morvell::testing::ProgramWindow<Toptimizationform> search{optimizationform, *d};
  morvell::testing::ProgramWindow<Tuseoptimizedform> question{useoptimizedform, *d};

  Window() {
    d->rating_enabled = 1;
    main->show();
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
    park();
  }
  void park() { main->Showplotbutton->setFocus(Qt::TabFocusReason); }
  // Enters a field, puts the text in and leaves it; a field that refused the value is left once more.
  void enter(QLineEdit* edit, const std::string& text) {
    if (!edit->isEnabled()) return;
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(QString::fromStdString(text));
    park();
    if (main->focusWidget() == edit) park();
  }
  // Moves a track bar and leaves it.
  void slide(QSlider* bar, int position) {
    if (!bar->isEnabled()) return;
    bar->setFocus(Qt::TabFocusReason);
    bar->setValue(position);
    park();
  }
  // The search, a pick of the first design the plot shows and "Use new".
  void search_and_use_new() {
    scripted.modal_actions["optimizationform"].push_back([this](QDialog&) {
      search->Button2Click();
      SearchResultReader reader(kSearchResultFileName);
      DesignPointRecord r;
      while (reader.next(r)) {
        DesignData probe = *d;
        store_design_point(r, probe);
        if (outside_search_ranges(probe)) continue;
        search->Image1MouseUp(
            int(probe.chart_plus_x_origin +
                (double(r.bending_safety_factor_pinion) - probe.chart_plus_x_min) * probe.chart_plus_x_scale),
            int(probe.chart_bottom +
                (double(r.contact_safety_factor_pinion) - probe.chart_y_min) * probe.chart_y_scale));
        break;
      }
      return QDialog::Accepted;
    });
    scripted.modal_actions["useoptimizedform"].push_back([this](QDialog&) {
      question->Button1Click();
      return question->result();
    });
    main->RunOptimizer1Click();
  }
};

std::string number(double v, int decimals = 3) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

TEST(SameDesignProperty, ASecondRefreshChangesNothingAndSaveAndOpenShowTheSameFigures) {
  // The design of a program just started: the fresh state in which the saved design is opened.
  std::unique_ptr<DesignData> start;
  {
    Window fresh;
    start = std::make_unique<DesignData>(*fresh.d);
  }
  // The seeded cases after the seeds of failures found by longer runs: 4432 (the estimated shift split
  // moved by the last bit of the shift sum at every refresh), 4448 (a design in mode 2 opened with other
  // teeth). Seed 4400 found the typed ratio turned into the actual one by the history record behind its
  // field.
  std::vector<unsigned> seeds = {4432u, 4448u};
  for (int c = 0; c < property_cases(); ++c) seeds.push_back(4400u + unsigned(c));
  for (std::size_t c = 0; c < seeds.size(); ++c) {
    const unsigned seed = seeds[c];
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    Window w;
    DesignData& d = *w.d;
    TMainForm& m = *w.main;

    // Start state, entered as the user enters it.
    if (whole(0, 1) == 1) w.enter(m.Helixangleedit, number(uniform(5, 30), 2));
    else w.enter(m.Helixangleedit, "0");
    const int mode = whole(0, 2);
    if (mode == 0) forms::set_checked(m.CheckBoxCentre, false);
    if (mode == 2) forms::set_checked(m.CheckBoxmodule, true);
    d.default_ball_diameter = whole(0, 1);
    if (d.default_ball_diameter == 0)
      for (int i = 0; i < 2; ++i) d.ball_diameter[i] = float(uniform(1.5, 2.2) * d.normal_module);
    d.default_span_teeth = whole(0, 1);
    if (d.default_span_teeth == 0)
      for (int i = 0; i < 2; ++i) d.span_teeth[i] = whole(2, 4);
    d.face_width_offset = float(uniform(-2, 2));
    // The gear the load is fixed for, chosen as the rating input window's OK stores it: with the load case.
    d.load_data_fixed_for = whole(1, 2);
    store_inputs_into_case(d, d.current_load_case);
    for (int i = 0; i < 2; ++i) {
      if (whole(0, 1) == 1) w.enter(i == 0 ? m.pinchamedit : m.wheelchamedit, number(uniform(0, 0.2) * d.normal_module));
      if (whole(0, 1) == 1)
        w.enter(i == 0 ? m.Pinedgechamedit : m.Wheeledgechamedit, number(uniform(0, 0.2) * d.normal_module));
    }
    m.SetMain_textboxes();
    // Protuberances and tip chamfer angles (as the chamfer window takes them: from the pressure angle at
    // the outside diameter), which later entries of module, teeth and shifts leave past their bounds. Drawn
    // from a generator of their own, so that the entries of each seed stay what they were.
    std::mt19937 more(seed * 7919u + 1u);
    auto more_uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(more); };
    for (int i = 0; i < 2; ++i) {
      if (more_uniform(0, 1) < 0.5)
        w.enter(i == 0 ? m.pinprotedit : m.wheelprotedit, number(more_uniform(0, 0.1) * d.normal_module, 4));
      if (d.tip_chamfer[i] > 0 && more_uniform(0, 1) < 0.7) {
        const double at_tip =
            std::acos(double(d.base_diameter[i]) / double(d.tip_diameter[i])) * 180 / 3.141592653589793;
        d.tip_chamfer_angle[i] = float(std::ceil((at_tip + more_uniform(0, 3)) * 1000) / 1000);
      }
    }
    m.SetMain_textboxes();

    const int steps = 8;
    for (int s = 0; s < steps; ++s) {
      // The search runs in the case of seed 4400 and, in the cases a longer run adds, now and then.
      const bool added_case = seed >= 4406u;
      const int kind = seed == 4400u && s == 3 ? 15 : whole(0, added_case && whole(0, 9) == 0 ? 15 : 14);
      SCOPED_TRACE(::testing::Message() << "step " << s << ", entry " << kind);
      switch (kind) {
        case 0: w.enter(m.Ratioedit, number(uniform(1.2, 4.5))); break;
        case 1: w.enter(m.Z1edit, std::to_string(whole(14, 40))); break;
        case 2: w.enter(m.Z2edit, std::to_string(whole(20, 120))); break;
        case 3: w.enter(m.Moduleedit, number(uniform(1, 6))); break;
        case 4: w.enter(m.Helixangleedit, number(uniform(0, 30), 2)); break;
        case 5: w.enter(m.x1edit, number(uniform(-0.3, 0.6), 4)); break;
        case 6: w.enter(m.SigmaXedit, number(uniform(-0.3, 0.8), 4)); break;
        case 7: w.enter(whole(0, 1) == 0 ? m.Pinfacewidthedit : m.Wheelfacewidthedit, number(uniform(10, 40))); break;
        case 8: w.enter(m.Backlashedit, number(uniform(0, 0.3))); break;
        case 9: {  // a typed ball, as the measurement window leaves it
          d.default_ball_diameter = 0;
          d.ball_diameter[whole(0, 1)] = float(uniform(1.5, 2.2) * d.normal_module);
          m.SetMain_textboxes();
          break;
        }
        case 10: forms::set_checked(m.CheckBoxCentre, !m.CheckBoxCentre->isChecked()); break;
        case 11: forms::set_checked(m.CheckBoxmodule, !m.CheckBoxmodule->isChecked()); break;
        case 12: forms::set_checked(m.XCheckBox, !m.XCheckBox->isChecked()); break;
        case 13: {  // a design saved before, opened
          auto saved = std::make_unique<DesignData>(d);
          saved->history_mode = 0;
          copy_text(saved->design_file_name, "earlier.mvl");
          { const auto written = write_design_file(*saved); ASSERT_TRUE(written.ok()) << written.message; }
          w.enter(m.Z1edit, std::to_string(whole(14, 40)));
          w.scripted.open_answers.push_back({true, "earlier.mvl"});
          m.Open1Click();
          break;
        }
        case 14: w.slide(m.backlashtrackbar, std::vector<int>{0, 40, whole(1, 39)}[whole(0, 2)]); break;
        case 15: w.search_and_use_new(); break;
      }

      // (a) A second refresh changes nothing shown.
      const auto shown = std::make_unique<DesignData>(d);
      const std::vector<std::string> texts = field_texts(m);
      m.SetMain_textboxes();
      // Bit for bit but for the float rounding of a thinning that a backlash of a few micrometres leaves
      // (1e-6 of a millimetre), far below any figure shown.
      EXPECT_TRUE(morvell::testing::same_figures(d, *shown, 1e-6)) << "second refresh";
      EXPECT_EQ(field_texts(m), texts) << "second refresh";

      // (b) Saved and opened in a fresh program, the design shows the same figures. With the teeth
      // following the centre distance (mode 2) the file holds the teeth but not the ratio typed, whose
      // teeth have another ratio of their own (seed 4448: 14 pinion teeth opened as 15).
      auto saved = std::make_unique<DesignData>(d);
      saved->history_mode = 0;
      copy_text(saved->design_file_name, "property.mvl");
      { const auto written = write_design_file(*saved); ASSERT_TRUE(written.ok()) << written.message; }
      auto opened = std::make_unique<DesignData>(*start);
      copy_text(opened->design_file_name, "property.mvl");
      const DesignFileResult read = read_design_file(*opened);
      ASSERT_TRUE(read.ok()) << read.message;
      opened->tooth_proportion_mode = 0;
      opened->shift_distribution_auto = 0;
      opened->ratio_fixed = 1;
      opened->allow_tip_diameter_reduction = 0;
      refresh_design(*opened);
      // The file holds the shifts, not their sum: the sum the opened design takes from them may differ from
      // the one shown in the last bit, and the figures that follow from it by as little. The form
      // diameter comes from the outline's search in steps of the generating angle, which so small a
      // difference can move by one step (a few micrometres).
      EXPECT_TRUE(morvell::testing::same_figures(d, *opened, 2e-6, "form diameter", 1e-4)) << "saved and opened";
      if (::testing::Test::HasFailure()) return;
    }
  }
}
