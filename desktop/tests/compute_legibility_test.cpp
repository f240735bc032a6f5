// The window's copy of a figure: halos under the texts inside the plot frame, outlined
// legend swatches and underscores that stay visible when the window shows the figure
// scaled down. Documents are made by the figures' own drawing kit.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "velmor/compute/legibility.hpp"
#include "velmor/compute/render.hpp"
#include "velmor/draw/palette.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/plot.hpp"

namespace {

constexpr draw::Rgba white{255, 255, 255};
constexpr float window_scale = 2.0f;  // the window rasterises figures at twice their size

// A marker label inside the frame, as the line charts write it.
const std::string marker_label =
    R"(<text class="zelqp-mt" x="310.0" y="229.3" text-anchor="start">Q = 0.7071 at K = 1</text>)";

// A figure document around the body; with axes, the kit's frame, ticks, titles and note,
// drawn after what comes before them (a line chart's shading and its legend).
std::string figure(const std::string& body_after_axes, bool axes = true, std::string_view note = "Q = 0.7071",
                   const std::string& before_axes = "") {
  std::string body = before_axes;
  if (axes) {
    const figures::Axis x{0, 2, figures::frame_left, figures::frame_right, false};
    const figures::Axis y{0, 3, figures::frame_bottom, figures::frame_top, false};
    figures::draw_axes(body, x, y, "Amplifier gain K", "Quality factor", note);
  }
  body += body_after_axes;
  std::vector<figures::Figure> list;
  figures::push_figure(" Inputs: K = 1.", "test-figure", list, figures::FigureBody{"Title", body, "Text."});
  return list.at(0).svg;
}

// The start tags of the texts of a document, in order, each with its content.
std::vector<std::string> texts_of(const std::string& svg) {
  std::vector<std::string> texts;
  const std::regex text_element(R"(<text[^>]*>.*?</text>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_element); it != std::sregex_iterator(); ++it)
    texts.push_back(it->str());
  return texts;
}

TEST(LegibleSvg, HalosOnlyUnderTextsInsideThePlotFrame) {
  std::string body;
  figures::legend(body, {{"V_out", "zelqp-c"}, {"P_diss", "zelqp-s2"}});
  body += marker_label;
  body += R"(<rect class="zelqp-s2" x="104" y="261.0" width="12" height="10"/>)"
          R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)";
  const std::string svg = figure(body);
  const std::string legible = compute::legible_svg(svg, white);

  int halos = 0;
  for (const std::string& text : texts_of(legible)) {
    const bool inside = text.find("Q = 0.7071 at K = 1") != std::string::npos ||
                        text.find(">saturation<") != std::string::npos;
    EXPECT_EQ(text.find("velmor-halo") != std::string::npos, inside) << text;
    halos += inside;
  }
  EXPECT_EQ(halos, 2) << "the ticks, titles, note and the legend above the frame have none";
  EXPECT_NE(legible.find(".velmor-halo{paint-order:stroke;stroke:#ffffff;stroke-width:5px;stroke-linejoin:round"),
            std::string::npos);
  const draw::Rgba dark_card = draw::palette(draw::Theme::Dark).surface;
  EXPECT_NE(compute::legible_svg(svg, dark_card).find("stroke:#1d1c25;"), std::string::npos);

  // Without the kit's frame no text is inside a plot.
  const std::string unframed = compute::legible_svg(figure(marker_label, false), white);
  EXPECT_EQ(unframed.find("class=\"zelqp-mt velmor-halo\""), std::string::npos);
}

TEST(LegibleSvg, FillOnlySwatchesGetAnOutlineAndAnUnderlay) {
  std::string body;
  figures::legend(body, {{"curve", "zelqp-c2"}, {"shade", "zelqp-s2"}});
  const std::string legible = compute::legible_svg(figure(body, false), white);
  // The swatch that is only a fill, drawn over the card's colour and outlined; the line
  // swatch keeps its own stroke in the series' colour.
  EXPECT_NE(legible.find(R"(<rect x="447.0" y="28" width="12" height="10" fill="#ffffff"/>)"
                         R"(<rect class="zelqp-s2 velmor-swatch" x="447.0" y="28" width="12" height="10"/>)"),
            std::string::npos)
      << legible;
  EXPECT_NE(legible.find(R"(<rect class="zelqp-c2" x=)"), std::string::npos);
  EXPECT_NE(legible.find(".velmor-swatch{stroke:#7f7c8a;stroke-width:1px}"), std::string::npos)
      << "outlined in the legend's text colour, which the dark theme recolours";
}

TEST(LegibleSvg, UnderscoresStrokedInTheirTextsColour) {
  const std::string body = R"(<text class="zelqp-lt" x="10" y="300">V_out__max</text>)"
                           R"(<text class="zelqp-bt" fill="#123456" x="10" y="320">r_pi &amp; x</text>)";
  const std::string legible = compute::legible_svg(figure(body, false, ""), white);
  EXPECT_NE(legible.find(R"(V<tspan class="velmor-underscore" style="stroke:#7f7c8a">_</tspan>out)"
                         R"(<tspan class="velmor-underscore" style="stroke:#7f7c8a">__</tspan>max)"),
            std::string::npos)
      << legible;
  EXPECT_NE(legible.find(R"(r<tspan class="velmor-underscore" style="stroke:#123456">_</tspan>pi &amp; x)"),
            std::string::npos);
  EXPECT_NE(legible.find(".velmor-underscore{stroke-width:0.08em;"), std::string::npos);
  // A colour that would break the copy is not taken over.
  EXPECT_NE(compute::legible_svg(R"x(<svg><text fill="url(&quot;#a&quot;)">a_b</text></svg>)x", white)
                .find(R"(style="stroke:#000000")"),
            std::string::npos);
  // Only texts are drawn: a title or description keeps its underscores as they are.
  EXPECT_EQ(compute::legible_svg("<svg><title>a_b</title><desc>c_d</desc><text>e_f</text></svg>", white),
            R"(<svg><title>a_b</title><desc>c_d</desc><text>e<tspan class="velmor-underscore" )"
            R"(style="stroke:#000000">_</tspan>f</text></svg>)");
}

// A legend inside the frame comes before the axes and the curves in the planner's document;
// in the window's copy it and the other texts inside the frame come last, the ticks and
// titles stay where they were.
TEST(LegibleSvg, TextsInsideTheFrameAreDrawnLast) {
  const std::string legend = R"(<rect class="zelqp-s2" x="104" y="261.0" width="12" height="10"/>)"
                             R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)";
  const std::string curve = R"(<path class="zelqp-c" d="M96.0,270.0 L504.0,270.0"/>)";
  const std::string legible =
      compute::legible_svg(figure(curve + marker_label, true, "Q = 0.7071", legend), white);
  const std::size_t path = legible.find("<path class=\"zelqp-c\"");
  const std::size_t swatch = legible.find(R"(<rect class="zelqp-s2 velmor-swatch")");
  const std::size_t label = legible.find(">saturation</text>");
  const std::size_t marker = legible.find(">Q = 0.7071 at K = 1</text>");
  ASSERT_NE(path, std::string::npos);
  EXPECT_GT(swatch, path);
  EXPECT_GT(label, swatch);
  EXPECT_GT(marker, label) << "in their own order";
  EXPECT_TRUE(legible.ends_with("Q = 0.7071 at K = 1</text></svg>"));
  EXPECT_LT(legible.find(R"(<text class="zelqp-t")"), path);
}

// Everything the window adds can be taken out again, leaving the planner's document (whose
// texts inside the frame come last already).
TEST(LegibleSvg, AddsToTheDocumentAndChangesNothingElse) {
  std::string body;
  figures::legend(body, {{"I_C", "zelqp-c"}, {"region_a", "zelqp-s"}});
  body += marker_label;
  body += R"(<text class="zelqp-mt" x="300" y="150" text-anchor="middle">f_T = 5.305e+08 at Cpi = 1e-11</text>)";
  const std::string svg = figure(body, true, "f_T = 5.305e+08 Hz;  r_pi = 2500 ohm");
  std::string legible = compute::legible_svg(svg, white);
  for (const char* added : {R"(<tspan class="velmor-underscore" style="stroke:#[0-9a-f]{6}">)", R"(</tspan>)",
                            R"( velmor-(halo|swatch))", R"(<rect [^>]*fill="#ffffff"/>)",
                            R"(\.velmor-[a-z]+\{[^}]*\})"})
    legible = std::regex_replace(legible, std::regex(added), "");
  EXPECT_EQ(legible, svg);
}

// ---------------------------------------------------------------------------------------
// Pixels

std::array<float, 4> texel(const compute::FigureImage& image, int x, int y) {
  x = std::clamp(x, 0, static_cast<int>(image.width) - 1);
  y = std::clamp(y, 0, static_cast<int>(image.height) - 1);
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
  return {image.pixels[at] / 255.0f, image.pixels[at + 1] / 255.0f, image.pixels[at + 2] / 255.0f,
          image.pixels[at + 3] / 255.0f};
}

bool near_colour(const std::array<float, 4>& pixel, draw::Rgba colour, float tolerance) {
  return pixel[3] > 0.9f && std::fabs(pixel[0] - colour.r / 255.0f) < tolerance &&
         std::fabs(pixel[1] - colour.g / 255.0f) < tolerance && std::fabs(pixel[2] - colour.b / 255.0f) < tolerance;
}

// Pixels of the curve's colour within `reach` pixels of a letter of the label.
int curve_pixels_at_letters(const compute::FigureImage& drawn, const compute::FigureImage& letters, int reach) {
  constexpr draw::Rgba curve{0xe0, 0x30, 0x6f};
  int count = 0;
  for (int y = 0; y < static_cast<int>(drawn.height); ++y)
    for (int x = 0; x < static_cast<int>(drawn.width); ++x) {
      if (!near_colour(texel(drawn, x, y), curve, 0.1f)) continue;
      bool at_letter = false;
      for (int dy = -reach; dy <= reach && !at_letter; ++dy)
        for (int dx = -reach; dx <= reach && !at_letter; ++dx) at_letter = texel(letters, x + dx, y + dy)[3] > 0.5f;
      count += at_letter;
    }
  return count;
}

// A thick curve runs straight through the digits of a marker label inside the frame, and
// another through a legend entry drawn before it: halos keep them a clear pixel away from
// every letter, in both themes, while the planner's document, rasterised as it is, draws
// them right up to and over the letters.
TEST(RenderSvg, HalosKeepCurvesOffTheLettersInsideTheFrame) {
  const std::string label = R"(<text class="zelqp-mt" x="200" y="160">Q = 0.7071 at K = 1</text>)";
  // A legend entry of a shading, which comes first, and a curve drawn later across it.
  const std::string legend = R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)";
  const std::string curve = R"(<path class="zelqp-c" d="M96.0,155.0 L504.0,155.0 M96.0,266.0 L504.0,266.0"/>)";
  const std::string with_curve = figure(curve + label, true, "Q = 0.7071", legend);
  const auto letters = compute::rasterise(figure(legend + label, false), window_scale);
  const auto plain = compute::rasterise(with_curve, window_scale);
  ASSERT_TRUE(letters && plain);
  EXPECT_GT(curve_pixels_at_letters(*plain, *letters, 2), 100);
  for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
    const auto haloed = compute::render_svg(with_curve, theme, window_scale);
    ASSERT_TRUE(haloed);
    EXPECT_EQ(curve_pixels_at_letters(*haloed, *letters, 2), 0);
    // Between two letters, where the curve ran, the card's own colour.
    const draw::Rgba card = draw::palette(theme).surface;
    int card_pixels = 0;
    for (int x = 2 * 200; x < 2 * 360; ++x) card_pixels += near_colour(texel(*haloed, x, 2 * 155), card, 0.02f);
    EXPECT_GT(card_pixels, 40);
  }
}

TEST(RenderSvg, SwatchOutlineShowsOnAShadeOfItsOwnColour) {
  const std::string shade = R"(<rect class="zelqp-s2" x="96" y="44" width="408" height="234"/>)";
  const std::string entry = R"(<rect class="zelqp-s2" x="104" y="261.0" width="12" height="10"/>)"
                            R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)";
  for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
    const auto image = compute::render_svg(figure(shade + entry), theme, window_scale);
    ASSERT_TRUE(image);
    const draw::Rgba legend_text =
        theme == draw::Theme::Dark ? draw::Rgba{0xb9, 0xb6, 0xc4} : draw::Rgba{0x7f, 0x7c, 0x8a};
    // The swatch's left edge, at x = 104, halfway down.
    EXPECT_TRUE(near_colour(texel(*image, 2 * 104, 2 * 266), legend_text, 0.12f));
    // Inside, the swatch has the colour the shade has on the card.
    const std::array<float, 4> inside = texel(*image, 2 * 110, 2 * 266);
    const std::array<float, 4> shaded = texel(*image, 2 * 320, 2 * 190);
    const draw::Rgba card = draw::palette(theme).surface;
    for (int c = 0; c < 3; ++c) {
      const float card_channel = (c == 0 ? card.r : c == 1 ? card.g : card.b) / 255.0f;
      EXPECT_NEAR(inside[c], shaded[c] * shaded[3] + card_channel * (1.0f - shaded[3]), 0.02f);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Underscores as the window shows them
//
// The window draws a figure's 2× image at its card's width: about 330 pixels in the
// smallest window (760 wide, side panel as it opens), at most 832 pixels (0.8 × 1040). The
// texture is sampled with linear filtering and no mipmaps, so each screen pixel blends the
// four texels nearest to its centre, and the image is blended over the card.

struct ShownBand {
  int width;
  int top, bottom;  // rows of the shown image
  std::vector<float> luminance;  // (bottom - top) × width
  float at(int x, int y) const { return luminance[static_cast<std::size_t>(y - top) * width + x]; }
};

float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// Rows of document units [from_y, to_y) of the image as the window shows it `width`
// pixels wide, its corner `offset` pixels off the pixel grid.
ShownBand shown(const compute::FigureImage& image, int width, float offset, draw::Rgba card, float from_y, float to_y) {
  const float height = width * static_cast<float>(image.height) / static_cast<float>(image.width);
  const float per_unit = width / 520.0f;
  ShownBand band{width, static_cast<int>(from_y * per_unit), static_cast<int>(std::ceil(to_y * per_unit)), {}};
  const float card_rgb[3] = {card.r / 255.0f, card.g / 255.0f, card.b / 255.0f};
  for (int py = band.top; py < band.bottom; ++py)
    for (int px = 0; px < width; ++px) {
      const float s = (px + 0.5f - offset) / width * image.width - 0.5f;
      const float t = (py + 0.5f - offset) / height * image.height - 0.5f;
      const int x0 = static_cast<int>(std::floor(s)), y0 = static_cast<int>(std::floor(t));
      const float fx = s - x0, fy = t - y0;
      const auto a = texel(image, x0, y0), b = texel(image, x0 + 1, y0), c = texel(image, x0, y0 + 1),
                 d = texel(image, x0 + 1, y0 + 1);
      float sampled[4];
      for (int k = 0; k < 4; ++k)
        sampled[k] = (1 - fx) * (1 - fy) * a[k] + fx * (1 - fy) * b[k] + (1 - fx) * fy * c[k] + fx * fy * d[k];
      float rgb[3];
      for (int k = 0; k < 3; ++k) rgb[k] = sampled[k] * sampled[3] + card_rgb[k] * (1.0f - sampled[3]);
      band.luminance.push_back(luminance(rgb[0], rgb[1], rgb[2]));
    }
  return band;
}

// The values line drawn twice: with its underscores, and with an en space in place of each
// (as wide as the underscore in the monospace face, and without ink), so that the two
// differ only by the underscores.
struct ValuesLine {
  std::shared_ptr<const compute::FigureImage> with, without;
  std::vector<std::pair<int, int>> underscores;  // columns of the 2× image
};

constexpr float note_baseline = 20.0f;

ValuesLine values_line(const std::function<std::shared_ptr<const compute::FigureImage>(const std::string&)>& draw) {
  const std::string note = "f_H_octc = 1200;  A_mid = -12.5;  t_rise = 2.2e-08";
  std::string spaced;
  for (const char c : note) spaced += c == '_' ? std::string("\u2002") : std::string(1, c);
  ValuesLine line{draw(figure("", true, note)), draw(figure("", true, spaced)), {}};
  if (!line.with || !line.without) return line;
  // The underscores' columns: where the two images differ below the baseline.
  int start = -1;
  for (int x = 0; x <= static_cast<int>(line.with->width); ++x) {
    bool differs = false;
    for (int y = static_cast<int>(2 * note_baseline); x < static_cast<int>(line.with->width) &&
                                                        y < static_cast<int>(2 * (note_baseline + 8)) && !differs;
         ++y)
      differs = std::fabs(texel(*line.with, x, y)[3] - texel(*line.without, x, y)[3]) > 0.25f;
    if (differs && start < 0) start = x;
    if (!differs && start >= 0) {
      line.underscores.push_back({start, x});
      start = -1;
    }
  }
  return line;
}

// The weakest underscore's contrast with the card, as a fraction of the contrast of the
// line's stems, over the widths the window shows and two positions on the pixel grid.
float weakest_underscore(const ValuesLine& line, draw::Rgba card, int narrowest) {
  const float card_luminance = luminance(card.r / 255.0f, card.g / 255.0f, card.b / 255.0f);
  float weakest = 1.0f;
  for (int width = narrowest; width <= 832; width += 3)
    for (const float offset : {0.0f, 0.5f}) {
      const ShownBand with = shown(*line.with, width, offset, card, note_baseline - 13, note_baseline + 9);
      const ShownBand without = shown(*line.without, width, offset, card, note_baseline - 13, note_baseline + 9);
      const float per_texel = static_cast<float>(width) / static_cast<float>(line.with->width);
      const int baseline = static_cast<int>(note_baseline * width / 520.0f);
      float stems = 0.0f;
      for (int y = with.top; y < baseline; ++y)
        for (int x = 0; x < width; ++x) stems = std::max(stems, std::fabs(without.at(x, y) - card_luminance));
      for (const auto& [first, last] : line.underscores) {
        float strongest = 0.0f;
        for (int y = with.top; y < with.bottom; ++y)
          for (int x = std::max(static_cast<int>(first * per_texel) - 1, 0);
               x <= std::min(static_cast<int>(last * per_texel) + 1, width - 1); ++x)
            strongest = std::max(strongest, std::fabs(with.at(x, y) - without.at(x, y)));
        weakest = std::min(weakest, strongest / stems);
      }
    }
  return weakest;
}

TEST(RenderSvg, UnderscoresOfTheValuesLineShowAsStronglyAsHalfTheStems) {
  for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
    const draw::Rgba card = draw::palette(theme).surface;
    const ValuesLine line =
        values_line([&](const std::string& svg) { return compute::render_svg(svg, theme, window_scale); });
    ASSERT_TRUE(line.with && line.without);
    ASSERT_EQ(line.underscores.size(), 4u) << "f_H_octc has two, A_mid and t_rise one each";
    const float weakest = weakest_underscore(line, card, 320);
    EXPECT_GE(weakest, 0.5f) << "theme " << static_cast<int>(theme);
  }
  // The planner's own document, rasterised as it is: the underscore's one thin row of
  // texels all but vanishes between the samples of a scaled-down image.
  const ValuesLine plain = values_line([](const std::string& svg) { return compute::rasterise(svg, window_scale); });
  ASSERT_TRUE(plain.with && plain.without);
  EXPECT_LT(weakest_underscore(plain, draw::palette(draw::Theme::Light).surface, 320), 0.2f);
}

}  // namespace
