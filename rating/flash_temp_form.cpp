/*
 * Shows the flash temperature rating of a gear pair: five inputs, each either estimated or typed
 * by the user, feed a calculation that fills per-position arrays in the shared DesignData. The
 * dialog shows the results at one chosen position along the path of contact, and a plot of one
 * quantity over every position. Every change to an input, an estimate box, a combo or the
 * profile-modification dialog goes through Setflash_textboxes, which recalculates, refreshes every
 * box and redraws the plot, in that order. The plot is drawn into a QImage by draw_flash_plot,
 * which also writes the chart's frame and scales into DesignData.
 */
#include "flash_temp_form.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "chart_painting.h"
#include "dialog_controls.h"
#include "edit_fields.h"
#include "field_events.h"
#include "flash_load_factor_form.h"
#include "input_limits.h"
#include "modal_services.h"
#include "numeric.h"
#include "rating_report_rows.h"
#include "report_lines.h"
#include "results_pane.h"
#include "window_scale.h"

namespace morvell {

// Global handle to the form; it starts null and nothing here sets it.
Tflashtempform* flashtempform = nullptr;

// The order is the plot item index: draw_flash_plot switches on it and plotcombo lists the names
// in this order, so a combo index maps straight to an item.
const char* const kFlashPlotItemNames[kFlashPlotItems] = {"Flash temperature", "Sliding velocity",
                                                          "Rolling velocity", "Specific sliding",
                                                          "Load sharing factor"};

namespace {

constexpr int kPlotWidth = 448, kPlotHeight = 399, kFormulaWidth = 424, kFormulaHeight = 72;
const QColor kWindowColour(255, 255, 255);   // clWindow: an input the user types
const QColor kBtnFaceColour(240, 240, 240);  // clBtnFace: an estimate or a result

// English units of the thermal contact coefficient: lbf/(inch s^0.5 F) from N/(mm s^0.5 K) and back.
ld thermal_coefficient_shown(const DesignData& d, ld bm) {
  // Example: 1 N/(mm s^0.5 K) shows as 1 / 4.448 * 25.4 * 5/9, about 3.17 in English units;
  // input_exit applies the inverse factor.
  return d.unit_system == 2 ? bm / 4.448L * 25.4L * 5.0L * (1.0L / 9.0L) : bm;
}
// A flash temperature is a rise above the bulk temperature: in English units it scales to degrees
// Fahrenheit without the offset of the scale's zero (a rise of 0 degC is a rise of 0 degF).
ld temperature_rise_shown(const DesignData& d, ld theta) { return d.unit_system == 2 ? theta * 9.0L * 0.2L : theta; }

void set_colour(QLineEdit* edit, const QColor& colour) {
  // QPalette::Base is the line edit's background, so this tints the box rather than its text.
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, colour);
  edit->setPalette(palette);
}

// A symbol of the formula with its subscript in small italic type beside it.
void add_symbol(QWidget* parent, const QString& symbol, const QString& subscript, const QString& hint, int x,
                int y) {
  // The symbol takes 14 pixels, and a subscript starts at x + 13, 8 pixels lower, so it sits low
  // against the symbol's right edge.
  QLabel* s = add_label(parent, symbol, x, y, 14, 20);
  QFont font = s->font();
  font.setPointSize(11);
  s->setFont(font);
  s->setToolTip(hint);
  if (!subscript.isEmpty()) {
    QLabel* sub = add_label(parent, subscript, x + 13, y + 8, 40, 14);
    QFont small = sub->font();
    small.setItalic(true);
    small.setPointSize(7);
    sub->setFont(small);
    sub->setToolTip(hint);
  }
}

// A box that shows a result.
QLineEdit* add_result_box(QWidget* parent, const char* name, int x, int y) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(x, y, 89, 21);
  return edit;
}

// Draws an HTML fragment with its top left corner at (x, y); returns its width.
int draw_html(QPainter& p, const QString& html, int x, int y, const QFont& font) {
  // The margin is set to zero so that (x, y) is the corner of the text itself, not of a padded
  // box.
  QTextDocument doc;
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  doc.setHtml(html);
  p.save();
  p.translate(x, y);
  doc.drawContents(&p);
  p.restore();
  // The ideal width is rounded up so callers placing text after it never overlap it.
  return int(std::ceil(doc.idealWidth()));
}

// The largest and smallest finite value of a series (starting from the given values).
void widen(const float* values, int count, double& low, double& high) {
  // The caller seeds low and high; values that are NaN or infinite are skipped and leave the range
  // unchanged.
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) continue;
    if (values[i] > high) high = values[i];
    if (values[i] < low) low = values[i];
  }
}

}  // namespace

void draw_flash_formula(QImage& image) {
  QPainter p(&image);
  // Drawing in layout units lets the coordinates below stay those of a 424 x 72 picture, whatever
  // the image's pixel size.
  draw_in_layout_units(p, image, QSizeF(kFormulaWidth, kFormulaHeight));
  p.fillRect(QRect(0, 0, kFormulaWidth, kFormulaHeight), Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font("Times New Roman");
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(17);
  const QString numerator = "K &mu;<sub>m</sub> X<sub>&Gamma;</sub> w<sub>n</sub> "
                            "|(v<sub>r1</sub>)<sup>0.5</sup> &minus; (v<sub>r2</sub>)<sup>0.5</sup>|";
  const QString denominator = "B<sub>M</sub> (B<sub>H</sub>)<sup>0.5</sup>";
  // The fraction bar lies at half height: the numerator is drawn 30 units above it, the
  // denominator 3 below it and the left side 12 above it.
  const int mid = kFormulaHeight / 2;
  const int lhs = draw_html(p, "&theta;<sub>fl</sub> = ", 8, mid - 12, font);
  const int x = 8 + lhs + 4;
  QTextDocument top;
  top.setDefaultFont(font);
  top.setHtml(numerator);
  // The numerator's width sets the length of the fraction bar and is the span the denominator is
  // centred in.
  const int width = int(std::ceil(top.idealWidth()));
  draw_html(p, numerator, x, mid - 30, font);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(x, mid, x + width, mid);
  QTextDocument bottom;
  bottom.setDefaultFont(font);
  bottom.setHtml(denominator);
  // Example: a numerator 200 wide and a denominator 80 wide put the denominator 60 units in from
  // the bar's start.
  draw_html(p, denominator, x + (width - int(bottom.idealWidth())) / 2, mid + 3, font);
}

ChartTexts draw_flash_plot(QImage& image, DesignData& d, int item) {
  const QSizeF size = image.deviceIndependentSize();
  const double w = size.width(), h = size.height(), ratio = image.devicePixelRatio();
  ChartTexts texts;
  QPainter p(&image);
  p.setBackground(Qt::white);
  p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);

  // Limits: x over the positions, y by the quantity.
  const int count = d.flash_point_count < 1 ? 1 : d.flash_point_count > kFlashPointCount ? kFlashPointCount
                                                                                          : d.flash_point_count;
  // The x axis is in position indices 0..count-1; the SAP and EAP lengths are only printed as
  // labels at its ends.
  d.chart_plus_x_min = 0;
  d.chart_plus_x_max = float(count - 1);
  double low = 0, high = 0;
  const float* first = nullptr;
  const float* second = nullptr;
  switch (item) {
    case 0:
      first = d.flash_temperature;
      // Temperature runs from 0 up to the stored maximum rather than the scanned series.
      high = d.flash_temperature_max;
      break;
    case 1:
      first = d.flash_sliding_velocity;
      widen(first, count, low, high);
      // Velocities keep 0 as the axis floor even after widening.
      low = 0;
      break;
    case 2:
      first = d.flash_rolling_velocity_pinion;
      second = d.flash_rolling_velocity_wheel;
      widen(first, count, low, high);
      widen(second, count, low, high);
      low = 0;
      break;
    case 3:
      first = d.flash_specific_sliding_pinion;
      second = d.flash_specific_sliding_wheel;
      // Specific sliding can be negative, so low starts very high and is taken from the data; high
      // starts at 0, so the range always includes zero or above.
      low = 1e9;
      widen(first, count, low, high);
      widen(second, count, low, high);
      break;
    default:
      // Any other index is treated as the load sharing factor, and item is set to 4 so the name
      // lookup below stays in range.
      item = 4;
      first = d.flash_load_sharing;
      // The load sharing axis is fixed at 0..2.
      high = 2.0;
      break;
  }
  // A range of one value (every flash temperature 0, say) has no scale: it is drawn one unit high.
  if (!std::isfinite(low)) low = 0;
  // Example: for specific sliding with no finite value, low stays 1e9 and high 0, so high becomes
  // 1e9 + 1.
  if (!std::isfinite(high) || !(high > low)) high = low + 1.0;
  d.chart_y_min = float(low);
  d.chart_y_max = float(high);
  // Floats near 1e9 are 64 apart, so 1e9 and 1e9 + 1 become equal floats; nextafter then gives a
  // nonzero span and keeps the y scale division finite.
  if (!(d.chart_y_max > d.chart_y_min)) d.chart_y_max = std::nextafter(d.chart_y_min, INFINITY);

  // The texts: the quantity's name as title (and, for two series, a legend under it), the y limits left
  // of the y axis, the positions of the SAP and the EAP under the ends of the x axis with the x axis' title
  // under them, and the quantity's name reading upwards left of the y limits.
  const QString item_text = kFlashPlotItemNames[item];
  const bool temperature = item == 0;
  // Only the temperature is converted to the display unit system; other quantities are shown as
  // stored.
  const double y_min_shown = temperature ? double(temperature_rise_shown(d, d.chart_y_min)) : double(d.chart_y_min);
  const double y_max_shown = temperature ? double(temperature_rise_shown(d, d.chart_y_max)) : double(d.chart_y_max);
  const QString y_min_text = QString::fromStdString(format_line("%6.2f", y_min_shown)).trimmed();
  const QString y_max_text = QString::fromStdString(format_line("%6.2f", y_max_shown)).trimmed();
  const double sap = d.sap_roll_length[0];
  const QString sap_text = QString::fromStdString(format_line("%6.3f", sap)).trimmed();
  // The EAP position is the SAP position plus the length of the path of contact, summed in long
  // double before rounding.
  const QString eap_text =
      QString::fromStdString(format_line("%6.3f", double(float(ld(sap) + ld(d.path_of_contact))))).trimmed();
  QString y_title = item_text;
  if (temperature) y_title += d.unit_system == 2 ? " (deg. F)" : " (deg. C)";

  // Fonts and margins follow the plot's size; the margins take in the texts beside the plot area.
  const double scale = chart_scale(size, QSizeF(kPlotWidth, kPlotHeight));
  // Gap and tick scale with the plot but never drop below 2 pixels.
  const double gap = std::max(2.0, 4 * scale), tick = std::max(2.0, 5 * scale);
  const QFont title_font = font_to_fit(chart_font_of_size(40.0 / 3 * scale, ratio), item_text, w - 2 * gap, ratio);
  const QFont label_font = chart_font_of_size(32.0 / 3 * scale, ratio);
  const QFontMetricsF title(title_font), label(label_font);
  const double legend_height = second ? label.height() + gap : 0;
  // The top margin holds the title, the legend when there is a second series, and half a label,
  // since the top y label is centred on the top of the axis.
  const double top = std::max(60 * scale, gap + title.height() + gap + legend_height + label.height() / 2);
  // The x limits stand below the y axis' lowest label, which is centred on the x axis.
  const double below_axis = std::max(tick, label.height() / 2) + 1;
  // The bottom margin holds the x limits and the x axis title under them, each followed by half a
  // gap.
  const double bottom = h - std::max(40 * scale, below_axis + label.height() + gap / 2 + label.height() + gap / 2);
  const QFont y_title_font =
      font_to_fit(chart_font_of_size(14 / 1.15 * scale, ratio), y_title, bottom - top, ratio);
  const double y_labels = std::max(label.horizontalAdvance(y_min_text), label.horizontalAdvance(y_max_text));
  // The y title reads upwards, so its font height, not its text width, is what the left margin
  // must hold.
  const double left = std::round(
      std::max(60 * scale, gap + QFontMetricsF(y_title_font).height() + gap + y_labels + gap / 2 + tick));
  // The EAP label is centred on the right end of the axis, so half its width is kept free to its
  // right.
  const double right = std::round(w - std::max(20 * scale, label.horizontalAdvance(eap_text) / 2 + gap));

  // Frame.
  d.chart_top = int(std::round(top));
  d.chart_bottom = int(std::round(bottom));
  d.chart_left = int(left);
  d.chart_right = int(right);
  // Both x origins and the centre are the left edge: the chart has only a positive x side.
  d.chart_centre_x = d.chart_plus_x_origin = d.chart_minus_x_origin = d.chart_left;
  const ld origin = d.chart_left;
  const ld ytop = d.chart_top, ybottom = d.chart_bottom, xright = d.chart_right;
  // The scale is negative because pixel y grows downwards. Example: top 60, bottom 359 and y 0..2
  // give -149.5, so the value 1 is at 359 - 149.5 = 209.5.
  d.chart_y_scale = float((ytop - ybottom) / (ld(d.chart_y_max) - ld(d.chart_y_min)));
  d.chart_plus_x_scale =
      float((xright - origin) / (count > 1 ? ld(d.chart_plus_x_max) - ld(d.chart_plus_x_min) : 1.0L));
  const auto px = [&](int i) { return (ld(i) - ld(d.chart_plus_x_min)) * ld(d.chart_plus_x_scale) + origin; };
  const auto py = [&](float v) { return (ld(v) - ld(d.chart_y_min)) * ld(d.chart_y_scale) + ybottom; };

  // Axes.
  draw_line(p, xright, ybottom, origin, ybottom);
  draw_line(p, origin, ytop, origin, ybottom);

  place_title(p, texts, title_font, item_text, left, right, w, gap);
  p.setFont(label_font);
  place_text(p, texts, left - tick - gap / 2 - label.horizontalAdvance(y_min_text), double(ybottom) - label.height() / 2,
             y_min_text, true);
  place_text(p, texts, left - tick - gap / 2 - label.horizontalAdvance(y_max_text), double(ytop) - label.height() / 2,
             y_max_text, true);
  const double x_labels_y = double(ybottom) + below_axis;
  place_text(p, texts, left - label.horizontalAdvance(sap_text) / 2, x_labels_y, sap_text, true);
  place_text(p, texts, right - label.horizontalAdvance(eap_text) / 2, x_labels_y, eap_text, true);
  {
    const QString text = text_to_fit(label_font, "Position along the path of contact", right - left);
    place_text(p, texts, (left + right) / 2 - label.horizontalAdvance(text) / 2,
               x_labels_y + label.height() + gap / 2, text, true);
  }

  // Eleven ticks on the y axis.
  for (int k = 0; k <= 10; ++k) {
    // Ticks are at tenths of the axis, from the top (k = 0) to the x axis (k = 10).
    const ld t = ytop + k * 0.1L * (ybottom - ytop);
    draw_line(p, origin - tick, t, origin, t);
  }

  // The series: circles joined by lines; a second series with narrow markers and a legend.
  int x = 0, y = 0, previous_x = 0, previous_y = 0;
  // A point that pixel_of cannot place is skipped and clears has_previous, so the line breaks
  // there instead of joining across the gap.
  const auto series = [&](const float* values, bool narrow) {
    bool has_previous = false;
    for (int i = 0; i < count; ++i) {
      if (!pixel_of(px(i), x) || !pixel_of(py(values[i]), y)) {
        has_previous = false;
        continue;
      }
      if (narrow) draw_ellipse(p, x - 1, y - 3, x + 1, y + 3);
      else draw_ellipse(p, x - 2, y - 2, x + 2, y + 2);
      if (has_previous) draw_line(p, x, y, previous_x, previous_y);
      previous_x = x, previous_y = y, has_previous = true;
    }
  };
  // The first series (the only one, or the pinion) uses round markers; the wheel series uses
  // narrow, tall markers.
  series(first, false);
  if (second) {
    series(second, true);
    // The legend under the title: each series' name, then a run of its line with its marker.
    const double run = 30 * scale, legend_y = gap + title.height() + gap;
    const double pinion_w = label.horizontalAdvance("pinion"), wheel_w = label.horizontalAdvance("wheel");
    const double width = pinion_w + gap + run + 3 * gap + wheel_w + gap + run;
    // The legend is centred over the plot area but never starts left of one gap from the image
    // edge.
    double at = std::max(gap, (left + right) / 2 - width / 2);
    const int line_y = int(legend_y + label.height() / 2);
    place_text(p, texts, at, legend_y, "pinion", true);
    at += pinion_w + gap;
    draw_line(p, at, line_y, at + run, line_y);
    // The legend's markers match the series: round for the pinion, narrow for the wheel.
    draw_ellipse(p, int(at + run / 2) - 2, line_y - 2, int(at + run / 2) + 2, line_y + 2);
    at += run + 3 * gap;
    place_text(p, texts, at, legend_y, "wheel", true);
    at += wheel_w + gap;
    draw_line(p, at, line_y, at + run, line_y);
    draw_ellipse(p, int(at + run / 2) - 1, line_y - 3, int(at + run / 2) + 1, line_y + 3);
  }

  // The position shown, marked red.
  const int shown = d.flash_position < 0 ? 0 : d.flash_position >= count ? count - 1 : d.flash_position;
  p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
  p.setBrush(QBrush(Qt::red, Qt::SolidPattern));
  // The red marker is drawn after the series so that it covers the black marker at that position.
  if (pixel_of(px(shown), x) && pixel_of(py(first[shown]), y)) draw_ellipse(p, x - 2, y - 2, x + 2, y + 2);
  if (second && pixel_of(px(shown), x) && pixel_of(py(second[shown]), y)) draw_ellipse(p, x - 1, y - 3, x + 1, y + 3);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  // The pen and brush go back to black and none so the axis title is not drawn in red.
  p.setBrush(Qt::NoBrush);

  place_axis_title_upwards(p, texts, y_title_font, y_title, double(ytop), double(ybottom), gap);
  return texts;
}

// Layout designed at 96 pixels per inch: inputs and results on the left, the plot on the right.
Tflashtempform::Tflashtempform(DesignData& d, QWidget* parent) : QDialog(parent), d_(d) {
  setObjectName("flashtempform");
  setWindowTitle("Flash Temperature");

  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  // Image2 has no picture yet; showEvent draws the formula at the size and pixel ratio the label
  // ends up with.
  Image2->setGeometry(8, 8, kFormulaWidth, kFormulaHeight);  // drawn when shown, at the window's scale
  Image2->setToolTip("Fundamental flash temperature formula");

  constexpr int kSymbolX = 8, kEditX = 60, kUnitsX = 155, kBoxX = 262, kTop = 92, kStep = 27;
  const QString theta = QString::fromUtf8("\u03b8"), mu = QString::fromUtf8("\u03bc"),
                gamma_upper = QString::fromUtf8("\u0393"), gamma = QString::fromUtf8("\u03b3");
  // One row of the layout table: a row with a check box is an input the user may type or leave
  // estimated, and a row without one is a read-only result.
  struct Row {
    QLineEdit** edit;
    const char* name;
    QString symbol, subscript;
    const char* hint;
    QLabel** units;
    const char* units_name;
    QCheckBox** box;
    const char* box_name;
  };
  const Row rows[] = {
      {&Kedit, "Kedit", "K", "", "Numerical factor", nullptr, nullptr, &CheckBoxK, "CheckBoxK"},
      {&mumedit, "mumedit", mu, "m", "Mean coefficient of friction", nullptr, nullptr, &CheckBoxmum, "CheckBoxmum"},
      {&BMedit, "BMedit", "B", "M", "Thermal contact coefficient", &unitsBM, "unitsBM", &CheckBoxBM, "CheckBoxBM"},
      {&XGAMMAedit, "XGAMMAedit", "X", gamma_upper, "Load sharing factor", nullptr, nullptr, &CheckBoxXGAMMA,
       "CheckBoxXGAMMA"},
      {&wnedit, "wnedit", "w", "n", "Normal unit load", &unitswn, "unitswn", &CheckBoxwn, "CheckBoxwn"},
      {&BHedit, "BHedit", "B", "H", "Semi-width of rectangular contact band", &unitsBH, "unitsBH", nullptr, nullptr},
      {&Vr1edit, "Vr1edit", "V", "r1", "Rolling velocity of pinion", &unitsvr1, "unitsvr1", nullptr, nullptr},
      {&Vr2edit, "Vr2edit", "V", "r2", "Rolling velocity of wheel", &unitsvr2, "unitsvr2", nullptr, nullptr},
      {&thetafledit, "thetafledit", theta, "fl", "Flash temperature", &unitsthetafl, "unitsthetafl", nullptr, nullptr},
      {&thetaflmaxedit, "thetaflmaxedit", theta, "fl max", "Maximum flash temperature", &unitsthetaflmax,
       "unitsthetaflmax", nullptr, nullptr},
      {&gamma1edit, "gamma1edit", gamma, "1", "Specific sliding of pinion", nullptr, nullptr, nullptr, nullptr},
      {&gamma2edit, "gamma2edit", gamma, "2", "Specific sliding of gear", nullptr, nullptr, nullptr, nullptr},
      {&Vgedit, "Vgedit", "V", "g", "Sliding velocity", &unitsvg, "unitsvg", nullptr, nullptr},
  };
  // Each row is kStep pixels below the previous one, starting at kTop.
  int y = kTop;
  for (const Row& r : rows) {
    add_symbol(this, r.symbol, r.subscript, r.hint, kSymbolX, y);
    // An input (a row with a box) is a numeric field; its text is as long as the user types it.
    *r.edit = r.box ? add_numeric_edit(d_, this, r.name, kEditX, y, 89, 21,
                                       {.max_length = NumericEditStyle::kAnyLength})
                    : add_result_box(this, r.name, kEditX, y);
    if (r.units) {
      *r.units = add_label(this, "", kUnitsX, y + 2, 100);
      (*r.units)->setObjectName(r.units_name);
    }
    if (r.box) {
      *r.box = new QCheckBox(this);
      (*r.box)->setObjectName(r.box_name);
      (*r.box)->setGeometry(kBoxX, y + 2, 17, 17);
      (*r.box)->setChecked(true);  // every input starts estimated
      add_label(this, "(Estimate) ", kBoxX + 20, y + 2, 70);
    } else {
      (*r.edit)->setReadOnly(true);
      // Results get the button-face colour, the one also used for estimated inputs.
      set_colour(*r.edit, kBtnFaceColour);
    }
    y += kStep;
  }
  // This small "0.5" sits at the BM row (the third row, kTop + 2 * kStep), raised beside its
  // units, as the exponent of s.
  QLabel* half = add_label(this, "0.5", kUnitsX + 62, 2 * kStep + kTop - 4, 20, 12);
  QFont small = half->font();
  small.setPointSize(6);
  half->setFont(small);

  Button2 = new QPushButton(">>", this);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
  Button2->setToolTip("Type of profile modification for load sharing factor");
  // The button stands on the load sharing factor's row, to the right of its estimate label.
  Button2->setGeometry(kBoxX + 95, kTop + 3 * kStep, 40, 21);

  constexpr int kRightX = 448;
  add_label(this, "Parameter to plot  ", kRightX, 11, 150);
  plotcombo = new QComboBox(this);
  plotcombo->setObjectName("plotcombo");
  for (const char* name : kFlashPlotItemNames) plotcombo->addItem(name);
  plotcombo->setGeometry(kRightX + 190, 8, 200, 22);
  add_label(this, "Position along path of contact ", kRightX, 39, 190);
  positioncombo = new QComboBox(this);
  positioncombo->setObjectName("positioncombo");
  positioncombo->addItem("P1 Pinion SAP");
  positioncombo->addItem("P2 ");
  // The list holds 64 entries, P1 to P64, and its index is stored as flash_position.
  for (int k = 3; k <= 63; ++k) positioncombo->addItem(QString("P%1").arg(k));
  positioncombo->addItem("P64 Pinion EAP");
  positioncombo->setGeometry(kRightX + 190, 36, 200, 22);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(kRightX, 66, kPlotWidth, kPlotHeight);

  // Both notices take the same place under the rows; Setflash_textboxes never shows them together,
  // as the range notice is empty when the rating has not run.
  ratingnotrun = add_label(this, QString("%1\n%2").arg(kRatingNotRunLines[0], kRatingNotRunLines[1]), kSymbolX,
                           kTop + 13 * kStep + 6, kRightX - 2 * kSymbolX, 34);
  ratingnotrun->setObjectName("ratingnotrun");
  ratingnotrun->hide();
  dynamicfactorrange = add_label(this, QString(), kSymbolX, kTop + 13 * kStep + 6, kRightX - 2 * kSymbolX, 34);
  dynamicfactorrange->setObjectName("dynamicfactorrange");
  dynamicfactorrange->setWordWrap(true);
  dynamicfactorrange->hide();

  Button1 = new QPushButton("Close", this);
  Button1->setObjectName("Button1");
  Button1->setAutoDefault(false);
  Button1->setGeometry(kRightX + kPlotWidth - 75, 66 + kPlotHeight + 8, 75, 25);
  // The window is sized to hold the plot and the Close button under it.
  setFixedSize(kRightX + kPlotWidth + 8, 66 + kPlotHeight + 41);

  forms::on_exit(Kedit, [this] { KeditExit(); });
  forms::on_exit(mumedit, [this] { mumeditExit(); });
  forms::on_exit(BMedit, [this] { BMeditExit(); });
  forms::on_exit(XGAMMAedit, [this] { XGAMMAeditExit(); });
  forms::on_exit(wnedit, [this] { wneditExit(); });
  forms::on_click(CheckBoxK, [this] { CheckBoxKClick(); });
  forms::on_click(CheckBoxmum, [this] { CheckBoxmumClick(); });
  forms::on_click(CheckBoxBM, [this] { CheckBoxBMClick(); });
  forms::on_click(CheckBoxXGAMMA, [this] { CheckBoxXGAMMAClick(); });
  forms::on_click(CheckBoxwn, [this] { CheckBoxwnClick(); });
  forms::on_choice(positioncombo, [this] { positioncomboChange(); });
  forms::on_choice(plotcombo, [this] { plotcomboChange(); });
  forms::on_click(Button1, [this] { Button1Click(); });
  forms::on_click(Button2, [this] { Button2Click(); });

  // The window is scaled after every widget exists, so all of them are scaled.
  scale_window(this, d_);
  d_.edit_changed = 0;
}

void Tflashtempform::showEvent(QShowEvent* event) {
  // The formula at the size and pixel ratio it is shown at.
  QImage formula = picture_for(Image2);
  draw_flash_formula(formula);
  Image2->setPixmap(QPixmap::fromImage(formula));
  FormShow();
  QDialog::showEvent(event);
}

void Tflashtempform::FormShow() {
  // The count is reset to the full number of points on each show, before anything is calculated or
  // plotted.
  d_.flash_point_count = kFlashPointCount;
  const bool english = d_.unit_system == 2;
  unitsBM->setText(english ? "lbf/inch/F/s" : " N/mm/K/s");
  unitswn->setText(english ? "lbf/inch" : "N/mm");
  unitsBH->setText(english ? "inch" : "mm");
  for (QLabel* l : {unitsvr1, unitsvr2, unitsvg}) l->setText(english ? "ft/sec" : "m/s");
  for (QLabel* l : {unitsthetafl, unitsthetaflmax}) l->setText(english ? "degrees F" : "degrees C");
  // Each show starts at the first position and the first plot item.
  d_.flash_position = 0;
  positioncombo->setCurrentIndex(0);
  plotcombo->setCurrentIndex(0);
  Setflash_textboxes();
}

FlashEstimates Tflashtempform::estimates() const {
  // The order is K, mu, BM, X, wn, which must match the order of FlashEstimates' fields.
  return {CheckBoxK->isChecked(), CheckBoxmum->isChecked(), CheckBoxBM->isChecked(), CheckBoxXGAMMA->isChecked(),
          CheckBoxwn->isChecked()};
}

// The calculation reads the estimate boxes each time, so a checked box means that quantity is
// estimated rather than taken as typed.
void Tflashtempform::flashtempcalcs() { calc_flash_temperature(d_, estimates()); }

int Tflashtempform::position() const {
  // Clamped to 0..kFlashPointCount - 1, so every per-position array read by index stays in bounds.
  return d_.flash_position < 0 ? 0 : d_.flash_position >= kFlashPointCount ? kFlashPointCount - 1 : d_.flash_position;
}

void Tflashtempform::show_not_rated() {
  for (QLineEdit* edit : {Kedit, mumedit, BMedit, XGAMMAedit, wnedit, BHedit, Vr1edit, Vr2edit, thetafledit,
                          thetaflmaxedit, gamma1edit, gamma2edit, Vgedit}) {
    edit->clear();
    edit->setToolTip(QString());
  }
  // A blank picture at the screen's pixel ratio, and no texts of a plot drawn before.
  plot_ = picture_for(Image1);
  // The blank picture and empty texts replace any plot from an earlier rating.
  plot_.fill(Qt::white);
  plot_texts_ = ChartTexts();
  Image1->setPixmap(QPixmap::fromImage(plot_));
}

void Tflashtempform::Setflash_textboxes() {
  // When the rating has not run, the inputs and combos are disabled, the boxes cleared and the
  // plot blanked, and nothing is calculated.
  const bool ratable = rated();
  ratingnotrun->setVisible(!ratable);
  const QString range_notice = ratable ? QString::fromStdString(dynamic_factor_range_notice(d_)) : QString();
  dynamicfactorrange->setText(range_notice);
  dynamicfactorrange->setVisible(!range_notice.isEmpty());
  for (QWidget* w : std::initializer_list<QWidget*>{Kedit, mumedit, BMedit, XGAMMAedit, wnedit, CheckBoxK,
                                                    CheckBoxmum, CheckBoxBM, CheckBoxXGAMMA, CheckBoxwn, Button2,
                                                    plotcombo, positioncombo})
    w->setEnabled(ratable);
  if (!ratable) {
    show_not_rated();
    return;
  }
  // Calculation comes before display so every box below shows values from the current inputs and
  // estimate boxes.
  flashtempcalcs();

  const std::pair<QCheckBox*, QLineEdit*> inputs[] = {
      {CheckBoxK, Kedit}, {CheckBoxmum, mumedit}, {CheckBoxBM, BMedit}, {CheckBoxXGAMMA, XGAMMAedit}, {CheckBoxwn, wnedit}};
  for (const auto& [box, edit] : inputs) {
    // An estimated input is read-only with a grey background; unchecking the box makes it editable
    // with a white background.
    edit->setReadOnly(box->isChecked());
    set_colour(edit, box->isChecked() ? kBtnFaceColour : kWindowColour);
  }
  // The profile-modification button is shown only while the load sharing factor is estimated.
  Button2->setVisible(CheckBoxXGAMMA->isChecked());

  const int i = position();
  const auto value = [this](QLineEdit* edit, ld shown) { show_field(edit, format_value(d_, float(shown)), shown); };
  value(Kedit, d_.flash_k_factor);
  value(mumedit, d_.flash_mean_friction);
  // Position-dependent quantities are read at the clamped position index.
  value(XGAMMAedit, d_.flash_load_sharing[i]);
  value(gamma1edit, d_.flash_specific_sliding_pinion[i]);
  value(gamma2edit, d_.flash_specific_sliding_wheel[i]);
  // English units scale the stored unit load by length over force factor; input_exit applies the
  // inverse when a value is typed.
  value(wnedit, d_.unit_system == 2 ? ld(d_.flash_unit_load) * d_.length_unit_factor / d_.force_unit_factor
                                    : ld(d_.flash_unit_load));
  value(BMedit, thermal_coefficient_shown(d_, d_.flash_thermal_coefficient));
  // BH is a length, so it goes through the length formatting rather than the plain value
  // formatting.
  const ld bh = ld(d_.flash_hertz_half_width[i]) / d_.length_unit_factor;
  show_field(BHedit, format_length(d_, float(bh)), bh);
  value(Vr1edit, ld(d_.flash_rolling_velocity_pinion[i]) / d_.velocity_unit_factor);
  value(Vr2edit, ld(d_.flash_rolling_velocity_wheel[i]) / d_.velocity_unit_factor);
  value(Vgedit, ld(d_.flash_sliding_velocity[i]) / d_.velocity_unit_factor);
  value(thetafledit, temperature_rise_shown(d_, d_.flash_temperature[i]));
  value(thetaflmaxedit, temperature_rise_shown(d_, d_.flash_temperature_max));

  plotflash();
}

void Tflashtempform::plotflash() {
  // At the screen's pixel ratio, so that the screen shows the plot's own pixels.
  plot_ = picture_for(Image1);
  // A combo with no selection (index -1) plots item 0.
  plot_texts_ = draw_flash_plot(plot_, d_, plotcombo->currentIndex() < 0 ? 0 : plotcombo->currentIndex());
  Image1->setPixmap(QPixmap::fromImage(plot_));
}

void Tflashtempform::input_exit(Input input) {
  QLineEdit* edits[] = {Kedit, mumedit, BMedit, XGAMMAedit, wnedit};
  // The array's order must match the Input values kK, kMu, kBM, kX, kWn, since input indexes it
  // directly.
  QLineEdit* edit = edits[input];
  const FieldValue v = read_field(d_, edit);
  if (v.changed) {
    const bool english = d_.unit_system == 2;
    float* target = nullptr;
    ld value = v.value;
    // Ranges are checked against the stored, metric value, so English entries are converted before
    // the check.
    const ValueRange* range = nullptr;  // compared as stored
    switch (input) {
      case kK:
        target = &d_.flash_k_factor, range = &kFlashKFactorRange;
        break;
      case kMu:
        target = &d_.flash_mean_friction, range = &kFlashMeanFrictionRange;
        break;
      case kBM:
        target = &d_.flash_thermal_coefficient, range = &kFlashThermalCoefficientRange;
        // The inverse of thermal_coefficient_shown: an entry of about 3.17 in English units is
        // stored as about 1.
        if (english) value = value * 4.448L * (1.0L / 25.4L) * 9.0L * 0.2L;
        break;
      case kX:
        // A typed load sharing factor is written at the position currently shown.
        target = &d_.flash_load_sharing[position()], range = &kFlashLoadSharingRange;
        break;
      case kWn:
        target = &d_.flash_unit_load, range = &kFlashUnitLoadRange;
        if (english) value = value * d_.force_unit_factor / d_.length_unit_factor;
        break;
    }
    // The old value is kept so that an entry out of range can be rejected and the previous value
    // restored.
    d_.edit_old_value = *target;
    *target = float(value);
    if (!within(*range, *target)) {
      warn_field(d_, edit, "Value is out of range", " ", " ");
      *target = d_.edit_old_value;
    }
    // An entered load-sharing factor applies at every position.
    if (input == kX) d_.flash_load_sharing_input = *target;
  }
  // The form is refreshed after every exit, changed or not, so the boxes show the stored values
  // after rounding or a rejected entry.
  finish_field_exit(d_, [this] { Setflash_textboxes(); });
}

void Tflashtempform::KeditExit() { input_exit(kK); }
void Tflashtempform::mumeditExit() { input_exit(kMu); }
void Tflashtempform::BMeditExit() { input_exit(kBM); }
void Tflashtempform::XGAMMAeditExit() { input_exit(kX); }
void Tflashtempform::wneditExit() { input_exit(kWn); }
void Tflashtempform::CheckBoxKClick() { Setflash_textboxes(); }
void Tflashtempform::CheckBoxmumClick() { Setflash_textboxes(); }
void Tflashtempform::CheckBoxBMClick() { Setflash_textboxes(); }
void Tflashtempform::CheckBoxXGAMMAClick() { Setflash_textboxes(); }
void Tflashtempform::CheckBoxwnClick() { Setflash_textboxes(); }

void Tflashtempform::positioncomboChange() {
  // An index of -1 (no selection) keeps the previous position.
  if (positioncombo->currentIndex() >= 0) d_.flash_position = positioncombo->currentIndex();
  Setflash_textboxes();
}

void Tflashtempform::plotcomboChange() { Setflash_textboxes(); }

void Tflashtempform::Button2Click() {
  // When the shared load-factor form exists it is used; otherwise a dialog is made for this call
  // only and destroyed when it returns.
  if (flashloadform) {
    forms::services().show_modal(*flashloadform);
  } else {
    Tflashloadform dialog(d_, this);
    forms::services().show_modal(dialog);
  }
  // The profile modification may change the load sharing estimate, so the form recalculates
  // afterwards.
  Setflash_textboxes();
}

void Tflashtempform::Button1Click() { accept(); }

void Tflashtempform::done(int result) {
  // A field still being edited is left first, so its entry is stored and checked.
  if (isVisible()) Button1->setFocus(Qt::OtherFocusReason);
  // QDialog::done hides the dialog after the focus change has run the field's exit handler.
  QDialog::done(result);
}

}  // namespace morvell
