// Figures of worked examples as the window shows them, in the smallest window and in one
// 1320 wide, in both themes: the labels inside the plot frame, which curves and grid
// lines cross (the Sallen-Key, common-emitter Miller and MOSFET examples), and the legend
// swatches of the MOSFET's regions, which lie on the shadings they name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/figure_pixels.hpp"
#include "velmor/compute/draw_figures.hpp"
#include "velmor/compute/figure_looks.hpp"
#include "velmor/compute/figure_scene.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/compute/legibility.hpp"
#include "velmor/compute/render.hpp"
#include "velmor/compute/request.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "velmor/data/models.hpp"
#include "velmor/draw/palette.hpp"
#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/plot.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figure_pixels::window_scale;

constexpr draw::Theme themes[] = {draw::Theme::Light, draw::Theme::Dark};
// The widths the window shows a figure at, and 0 for the 2× image itself.
constexpr int widths[] = {0, figure_pixels::smallest_window_width, figure_pixels::wide_window_width};

// The planner's documents for the capability's worked example, as the window's compute
// worker gets them.
std::vector<std::string> worked_example_figures(std::string_view key) {
  std::vector<std::string> svgs;
  const std::optional<compute::CapabilityForm> form = compute::build_inputs(key);
  if (!form) return svgs;
  const compute::RequestResult result = compute::run_request(data::MODELS[0], *form);
  const compute::FigurePlanner recording = [&](compute::FigurePlanCall call) {
    for (compute::PlannedFigure& figure : compute::installed_planner(std::move(call))) svgs.push_back(figure.svg);
    return std::vector<compute::PlannedFigure>{};
  };
  compute::draw_figures_using(recording, data::MODELS[0].model, result.request_text, draw::Theme::Light, 1.0f);
  return svgs;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  // Whether the point lies `inset` or more inside the box with its corners rounded by 3.
  bool holds_well_inside(double x, double y, double inset) const {
    constexpr double corner = 3.0;
    const double nearest_x = std::clamp(x, left + corner, right - corner);
    const double nearest_y = std::clamp(y, top + corner, bottom - corner);
    return holds(x, y) && std::hypot(x - nearest_x, y - nearest_y) <= corner - inset &&
           x - left >= inset && right - x >= inset && y - top >= inset && bottom - y >= inset;
  }
};

// A plate the window's copy drew, with the text it lies under (the text whose anchor it
// holds) and that text's bars, as the copy writes them.
struct LabelPlate {
  Box box;
  std::string plate;
  std::string text;
};

std::vector<LabelPlate> label_plates(const std::string& copy) {
  const std::regex plate(R"re(<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" rx="3" )re"
                         R"re(style="fill:#[0-9a-f]{6};stroke:none"/>)re");
  // With the bars drawn over its dashes and equals signs.
  const std::regex text(
      R"re(<text [^>]*x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>.*?</text>)re"
      R"re((<rect x="[^"]*" y="[^"]*" width="[^"]*" height="[^"]*" style="fill:[^;"]*;stroke:none"/>)*)re");
  std::vector<LabelPlate> labels;
  for (auto p = std::sregex_iterator(copy.begin(), copy.end(), plate); p != std::sregex_iterator(); ++p) {
    const double x = std::stod((*p)[1]), y = std::stod((*p)[2]);
    const Box box{x, y, x + std::stod((*p)[3]), y + std::stod((*p)[4])};
    for (auto t = std::sregex_iterator(copy.begin(), copy.end(), text); t != std::sregex_iterator(); ++t)
      if (box.holds(std::stod((*t)[1]), std::stod((*t)[2]))) labels.push_back({box, p->str(), t->str()});
  }
  return labels;
}

// The label on its plate, with the marks of points that the copy draws over the plates,
// inside the copy's own start tag and style sheet.
std::string alone(const std::string& copy, const LabelPlate& label) {
  std::smatch start, sheet;
  std::regex_search(copy, start, std::regex("^<svg[^>]*>"));
  std::regex_search(copy, sheet, std::regex("<style>.*?</style>"));
  std::string marks;
  const std::regex mark(R"re(<circle class="zelqp-(m|d[0-9]?)"[^>]*/>)re");
  for (auto it = std::sregex_iterator(copy.begin(), copy.end(), mark); it != std::sregex_iterator(); ++it)
    marks += it->str();
  return start.str() + sheet.str() + label.plate + marks + label.text + "</svg>";
}

// Pixels well inside the plate (a pixel's breadth and the reach of the sampling in from its
// rounded edges) where the two images as the window shows them (`width` 0: the 2× images)
// differ.
int differing_pixels(const compute::FigureImage& first, const compute::FigureImage& second, const Box& box, int width,
                     draw::Rgba card) {
  const bool shown = width > 0;
  const float per_unit = shown ? width / figure_pixels::document_width : window_scale;
  const int shown_width = shown ? width : static_cast<int>(first.width);
  const auto a = figure_pixels::shown(first, shown_width, 0.0f, card, static_cast<float>(box.top),
                                      static_cast<float>(box.bottom));
  const auto b = figure_pixels::shown(second, shown_width, 0.0f, card, static_cast<float>(box.top),
                                      static_cast<float>(box.bottom));
  const double inset = 1.0 / per_unit + 0.5;
  int differing = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = static_cast<int>(box.left * per_unit); x < static_cast<int>(std::ceil(box.right * per_unit)); ++x) {
      if (!box.holds_well_inside((x + 0.5) / per_unit, (y + 0.5) / per_unit, inset)) continue;
      for (int k = 0; k < 3; ++k)
        if (std::fabs(a.at(x, y)[k] - b.at(x, y)[k]) > 2.5f / 255.0f) {
          ++differing;
          break;
        }
    }
  return differing;
}

// Inside each label's plate the figure shows exactly what the label drawn alone on its
// plate shows (with the marks of points, drawn over the plates): no pixel of a curve, grid
// line or shading. Without the plates,
// curves and grid lines show through the labels of every one of these examples.
TEST(WorkedExampleFigures, NoCurveOrGridInsideALabelsPlate) {
  for (const char* key : {"elx_sallen_key_lowpass", "elx_miller_high_cutoff", "elx_mosfet_drain_current"}) {
    const std::vector<std::string> svgs = worked_example_figures(key);
    ASSERT_FALSE(svgs.empty()) << key;
    int labels = 0, crossed_without_plates = 0;
    for (const std::string& svg : svgs)
      for (const draw::Theme theme : themes) {
        const draw::Rgba card = draw::palette(theme).surface;
        const auto recoloured = [&](std::string text) {
          return theme == draw::Theme::Dark ? compute::recolour_dark(std::move(text)) : text;
        };
        const std::string copy = compute::legible_svg(compute::guard_geometry(svg), card);
        const std::string plateless = std::regex_replace(copy, std::regex(R"(<rect [^>]*rx="3" [^>]*/>)"), "");
        const auto image = compute::render_svg(svg, theme, window_scale);
        const auto without_plates = compute::rasterise(recoloured(plateless), window_scale);
        ASSERT_TRUE(image && without_plates) << key;
        for (const LabelPlate& label : label_plates(copy)) {
          ++labels;
          const auto label_alone = compute::rasterise(recoloured(alone(copy, label)), window_scale);
          ASSERT_TRUE(label_alone);
          for (const int width : widths)
            EXPECT_EQ(differing_pixels(*image, *label_alone, label.box, width, card), 0)
                << key << ": " << label.text << " at width " << width << ", theme " << static_cast<int>(theme);
          crossed_without_plates += differing_pixels(*without_plates, *label_alone, label.box, 0, card) > 0;
        }
      }
    EXPECT_GE(labels, 2) << key;
    EXPECT_GE(crossed_without_plates, 2) << key;
  }
}

// What the texts of a figure must not hide, by the figure kit's classes: the curves (its
// lines' paths and lines), the plot frame, and the bars (the rects of its bar classes
// other than legend swatches, which a legend's label follows).
enum class Data { Curve, Frame, Bar };

// The document with only the elements of that kind of data, inside its own start tag and
// style sheet, and how many they are.
struct DataAlone {
  std::string svg;
  int elements = 0;
};
DataAlone data_alone(const std::string& svg, Data data);

// The texts of a document without their markup: "a<tspan>_</tspan>b" reads "a_b".
std::string plain(const std::string& markup) { return std::regex_replace(markup, std::regex("<[^>]*>"), ""); }

// The long labels of the Wilson current mirror's and the setup and hold timing's worked
// examples ("setup_slack = 1.1e-09 at tpd = 3.5e-09", about 340 units in a frame of 408)
// find no free place on one line beside their marks: the window's copy sets each on two
// lines parted before "at", the second a tspan at the text's x a line (1.2 font sizes)
// below, on a plate within two lines of its mark that stays off the mark and off every
// curve, and the renderer draws both lines on that plate. A label that finds a place on
// one line keeps it.
TEST(WorkedExampleFigures, LongLabelsGoOnTwoLinesBesideTheirMarks) {
  const std::regex planned_label(R"re(<circle class="zelqp-m" cx="([0-9.]+)" cy="([0-9.]+)" r="([0-9.]+)"/>)re"
                                 R"re(<text class="zelqp-mt" [^>]*>([^<]*)</text>)re");
  const std::regex copied_label(R"re(<text class="zelqp-mt" x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>(.*?)</text>)re");
  const draw::Rgba card = draw::palette(draw::Theme::Light).surface;
  constexpr double line = 1.2 * figures::title_font_size;
  int one_line = 0;
  for (const char* key : {"elx_wilson_current_mirror", "elx_setup_hold_timing"}) {
    int two_lines = 0;
    for (const std::string& planned : worked_example_figures(key)) {
      std::smatch mark;
      if (!std::regex_search(planned, mark, planned_label)) continue;
      const double mark_x = std::stod(mark[1]), mark_y = std::stod(mark[2]), radius = std::stod(mark[3]);
      const std::string svg = compute::guard_geometry(planned);
      const std::string copy = compute::legible_svg(svg, card);
      std::smatch text;
      for (auto it = std::sregex_iterator(copy.begin(), copy.end(), copied_label); it != std::sregex_iterator(); ++it)
        if (plain((*it)[3]) == mark[4].str()) text = *it;
      ASSERT_FALSE(text.empty()) << key << ": " << mark[4] << "\n" << copy;
      const std::string second_line = R"(<tspan x=")" + text[1].str() + R"(" dy="18"> at )";
      if (text[3].str().find(second_line) == std::string::npos) {
        ++one_line;
        continue;
      }
      ++two_lines;
      const std::string first_line_text = plain(text[3].str().substr(0, text[3].str().find(second_line)));
      EXPECT_EQ(mark[4].str().find(" at "), first_line_text.size()) << key << ": parted before the first \"at\"";
      const double y = std::stod(text[2]);
      const std::vector<LabelPlate> plates = label_plates(copy);
      const auto label = std::find_if(plates.begin(), plates.end(),
                                      [&](const LabelPlate& plate) { return plate.text.starts_with(text.str()); });
      ASSERT_NE(label, plates.end()) << key << ": " << text.str();
      const Box& plate = label->box;
      const double away = std::hypot(std::max({plate.left - mark_x, mark_x - plate.right, 0.0}),
                                     std::max({plate.top - mark_y, mark_y - plate.bottom, 0.0}));
      EXPECT_GT(away, radius) << key << ": off its mark";
      EXPECT_LE(away, 2 * line) << key << ": within two lines of its mark";
      EXPECT_GE(plate.bottom, y + line) << key << ": the plate holds the second line";
      // No curve under the plate, and the text's ink (the label on its plate against the
      // plate alone) inside it, on both lines.
      const auto curve_alone = compute::rasterise(data_alone(svg, Data::Curve).svg, window_scale);
      const auto on_plate = compute::rasterise(alone(copy, *label), window_scale);
      const auto plate_alone = compute::rasterise(alone(copy, {label->box, label->plate, ""}), window_scale);
      ASSERT_TRUE(curve_alone && on_plate && plate_alone);
      int under_plate = 0, outside = 0, first_line = 0, second = 0;
      for (std::uint32_t py = 0; py < on_plate->height; ++py)
        for (std::uint32_t px = 0; px < on_plate->width; ++px) {
          const double ux = (px + 0.5) / window_scale, uy = (py + 0.5) / window_scale;
          const std::size_t at = (static_cast<std::size_t>(py) * on_plate->width + px) * 4;
          under_plate += plate.holds(ux, uy) && curve_alone->pixels[at + 3] >= 64;
          if (!figure_pixels::ink_differs(figure_pixels::texel(*on_plate, px, py),
                                          figure_pixels::texel(*plate_alone, px, py)))
            continue;
          outside += !plate.holds(ux, uy);
          first_line += uy > y - figures::title_font_size && uy < y;
          second += uy > y + line - figures::title_font_size && uy < y + line;
        }
      EXPECT_EQ(under_plate, 0) << key << ": " << text.str();
      EXPECT_EQ(outside, 0) << key << ": " << text.str();
      EXPECT_GT(first_line, 50) << key;
      EXPECT_GT(second, 50) << key;
    }
    EXPECT_GE(two_lines, 1) << key;
  }
  EXPECT_GE(one_line, 1) << "the Wilson mirror's figure of its beta";
}

bool is_data(const compute::MarkupPiece& tag, const compute::MarkupReader& after, Data data) {
  const auto has_any = [&](const auto& names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return compute::has_class(tag, name); });
  };
  switch (data) {
    case Data::Curve: return (tag.name == "path" || tag.name == "line") && has_any(figures::classes::lines);
    case Data::Frame: return tag.name == "rect" && compute::has_class(tag, figures::classes::frame);
    case Data::Bar:
      return tag.name == "rect" && has_any(figures::classes::bars) && !compute::legend_label_after(after, tag);
  }
  return false;
}

DataAlone data_alone(const std::string& svg, Data data) {
  std::smatch start, sheet;
  std::regex_search(svg, start, std::regex("^<svg[^>]*>"));
  std::regex_search(svg, sheet, std::regex("<style>.*?</style>"));
  DataAlone alone{start.str() + sheet.str()};
  compute::MarkupReader reader(svg);
  while (const std::optional<compute::MarkupPiece> piece = reader.next())
    if (piece->kind == compute::MarkupKind::EmptyTag && is_data(*piece, reader, data)) {
      alone.svg += piece->text;
      ++alone.elements;
    }
  alone.svg += "</svg>";
  return alone;
}

// Pixels where the data drawn alone has ink.
int ink_pixels(const compute::FigureImage& data) {
  int inked = 0;
  for (std::size_t at = 3; at < data.pixels.size(); at += 4) inked += data.pixels[at] >= 64;
  return inked;
}

// Pixels of the data (where the data drawn alone has ink) that differ between two images.
int hidden_data_pixels(const compute::FigureImage& data, const compute::FigureImage& first,
                       const compute::FigureImage& second) {
  int hidden = 0;
  for (std::size_t at = 0; at + 3 < data.pixels.size(); at += 4) {
    if (data.pixels[at + 3] < 64) continue;
    for (int k = 0; k < 3; ++k)
      if (std::abs(int{first.pixels[at + k]} - int{second.pixels[at + k]}) > 24) {
        ++hidden;
        break;
      }
  }
  return hidden;
}

// The texts of these figures stand among their curves and bars: point labels beside
// marks that curves run through (the Zener regulator, the 555 astable) and values above
// bars that reach the frame's top (the rectifier, the ADC). The window's copy shows every
// pixel of their curves, frame and bars as the same document without its texts does, in
// both themes, in the plain and the 2× image. Each figure draws its frame and its data as
// curves or bars, and each kind of data it draws has ink of its own. The planner's
// document with its texts drawn as they are hides curves under its labels.
TEST(WorkedExampleFigures, TextsHideNoCurveFrameOrBar) {
  const struct {
    const char* what;
    Data data;
  } kinds[] = {{"curve", Data::Curve}, {"frame", Data::Frame}, {"bar", Data::Bar}};
  int hidden_as_planned = 0, with_curves = 0, with_bars = 0;
  for (const char* key :
       {"elx_zener_regulator", "elx_555_astable", "elx_rectifier_averages", "elx_adc_quantization_snr"}) {
    const std::vector<std::string> svgs = worked_example_figures(key);
    ASSERT_FALSE(svgs.empty()) << key;
    for (const std::string& planned : svgs) {
      const std::string svg = compute::guard_geometry(planned);
      const std::string textless = std::regex_replace(svg, std::regex("<text[^>]*>.*?</text>"), "");
      const DataAlone alone[] = {data_alone(svg, Data::Curve), data_alone(svg, Data::Frame), data_alone(svg, Data::Bar)};
      const int curves = alone[0].elements, frames = alone[1].elements, bars = alone[2].elements;
      EXPECT_EQ(frames, 1) << key;
      EXPECT_GT(curves + bars, 0) << key;
      with_curves += curves > 0;
      with_bars += bars > 0;
      for (const draw::Theme theme : themes)
        for (const float scale : {1.0f, window_scale}) {
          const auto recoloured = [&](std::string text) {
            return theme == draw::Theme::Dark ? compute::recolour_dark(std::move(text)) : text;
          };
          const auto image = compute::render_svg(svg, theme, scale);
          const auto without_texts = compute::render_svg(textless, theme, scale);
          ASSERT_TRUE(image && without_texts) << key;
          for (const auto& [what, kind] : kinds) {
            const DataAlone& elements = alone[static_cast<int>(kind)];
            if (elements.elements == 0) continue;
            const auto drawn = compute::rasterise(recoloured(elements.svg), scale);
            ASSERT_TRUE(drawn) << key;
            EXPECT_GT(ink_pixels(*drawn), 0) << key << ": " << what;
            EXPECT_EQ(hidden_data_pixels(*drawn, *image, *without_texts), 0)
                << key << ": " << what << ", theme " << static_cast<int>(theme) << ", scale " << scale;
            if (kind == Data::Curve && scale == 1.0f) {
              const auto as_planned = compute::rasterise(recoloured(svg), scale);
              const auto plain = compute::rasterise(recoloured(textless), scale);
              ASSERT_TRUE(as_planned && plain);
              hidden_as_planned += hidden_data_pixels(*drawn, *as_planned, *plain);
            }
          }
        }
    }
  }
  EXPECT_GT(hidden_as_planned, 100);
  EXPECT_GE(with_curves, 4) << "the Zener regulator's and the 555's";
  EXPECT_GE(with_bars, 2) << "the rectifier's and the ADC's";
}

// A legend entry inside the frame of a figure: the swatch's class and place, and the
// entry as written.
struct InFrameSwatch {
  std::string entry;
  std::string style_class;
  double centre_x = 0, centre_y = 0;
};

std::vector<InFrameSwatch> in_frame_swatches(const std::string& svg) {
  std::vector<InFrameSwatch> swatches;
  const std::regex entry(R"re(<rect class="(zelqp-[a-z0-9]+)" x="([0-9.]+)" y="([0-9.]+)" width="12" height="10"/>)re"
                         R"re(<text class="zelqp-lt"[^>]*>[^<]*</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), entry); it != std::sregex_iterator(); ++it)
    if (std::stod((*it)[3]) > figures::frame_top)
      swatches.push_back({it->str(), (*it)[1], std::stod((*it)[2]) + 6, std::stod((*it)[3]) + 5});
  return swatches;
}

// The colour of a class's fill in the figure's style sheet, alpha included.
draw::Rgba class_fill(const std::string& svg, const std::string& style_class) {
  const std::string rule = "." + style_class + "{fill:#";
  const std::size_t at = svg.find(rule);
  if (at == std::string::npos) return {};
  auto channel = [&](std::size_t i) {
    return static_cast<std::uint8_t>(std::stoi(svg.substr(at + rule.size() + 2 * i, 2), nullptr, 16));
  };
  return {channel(0), channel(1), channel(2), svg[at + rule.size() + 6] == '}' ? std::uint8_t{255} : channel(3)};
}

// The class of the shading under a point: the last region drawn there.
std::optional<std::string> shading_at(const std::string& svg, double x, double y) {
  std::optional<std::string> found;
  const std::regex region(
      R"re(<rect class="(zelqp-s[0-9]?)" x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), region); it != std::sregex_iterator(); ++it) {
    const double left = std::stod((*it)[2]), top = std::stod((*it)[3]);
    const double width = std::stod((*it)[4]), height = std::stod((*it)[5]);
    if (height > 10 && x >= left && x <= left + width && y >= top && y <= top + height) found = (*it)[1];
  }
  return found;
}

draw::Rgba shown_colour_at(const compute::FigureImage& image, int width, double x, double y, draw::Rgba card) {
  const float per_unit = width / figure_pixels::document_width;
  const auto row = figure_pixels::shown(image, width, 0.0f, card, static_cast<float>(y), static_cast<float>(y) + 1.0f);
  return figure_pixels::rgba_of(row.at(static_cast<int>(x * per_unit), row.top));
}

// The MOSFET's regions are shaded inside the frame and named by a legend there, whose
// swatches lie on those shadings, a swatch on its own region's among them: each swatch
// shows its region's colour at full strength, against the shading under it at least 2:1,
// in both themes and at every width the window shows it, wherever the window's copy moves
// the legend. The planner's translucent swatch, drawn as it is on its own region's
// shading, shows all but that shading's colour.
TEST(WorkedExampleFigures, LegendSwatchesDifferFromTheShadingUnderThem) {
  int swatches = 0, on_own_region = 0;
  double weakest_before = 21.0;
  for (const std::string& svg : worked_example_figures("elx_mosfet_drain_current")) {
    const std::vector<InFrameSwatch> planned = in_frame_swatches(svg);
    const draw::Rgba light_card = draw::palette(draw::Theme::Light).surface;
    const std::vector<InFrameSwatch> copied =
        in_frame_swatches(compute::legible_svg(compute::guard_geometry(svg), light_card));
    ASSERT_EQ(planned.size(), copied.size());
    for (std::size_t i = 0; i < planned.size(); ++i) {
      const InFrameSwatch& swatch = copied[i];
      ++swatches;
      const std::optional<std::string> region = shading_at(svg, swatch.centre_x, swatch.centre_y);
      const std::optional<std::string> planned_region = shading_at(svg, planned[i].centre_x, planned[i].centre_y);
      ASSERT_TRUE(region && planned_region) << swatch.entry;
      const bool own = *planned_region == swatch.style_class;
      on_own_region += own;
      for (const draw::Theme theme : themes) {
        const draw::Rgba card = draw::palette(theme).surface;
        const std::string drawn = theme == draw::Theme::Dark ? compute::recolour_dark(svg) : svg;
        draw::Rgba series = class_fill(drawn, swatch.style_class);
        series.a = 255;
        const draw::Rgba shading = draw::over(class_fill(drawn, *region), card);
        const draw::Rgba planned_shading = draw::over(class_fill(drawn, *planned_region), card);
        const auto image = compute::render_svg(svg, theme, window_scale);
        const auto before = compute::rasterise(drawn, window_scale);
        ASSERT_TRUE(image && before);
        for (const int width : {static_cast<int>(image->width), figure_pixels::smallest_window_width,
                                figure_pixels::wide_window_width}) {
          const draw::Rgba shown = shown_colour_at(*image, width, swatch.centre_x, swatch.centre_y, card);
          EXPECT_GE(draw::contrast_ratio(shown, shading), 2.0)
              << swatch.entry << ", width " << width << ", theme " << static_cast<int>(theme);
          for (const auto& [channel, wanted] : {std::pair{shown.r, series.r}, {shown.g, series.g}, {shown.b, series.b}})
            EXPECT_NEAR(channel, wanted, 3) << swatch.entry << ", width " << width;
          if (own)
            weakest_before = std::min(
                weakest_before,
                draw::contrast_ratio(shown_colour_at(*before, width, planned[i].centre_x, planned[i].centre_y, card),
                                     planned_shading));
        }
      }
    }
  }
  EXPECT_GE(swatches, 4) << "two regions named in two figures";
  EXPECT_GE(on_own_region, 1);
  EXPECT_LT(weakest_before, 1.5);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
