// Figure rasterising: the geometry guard, the dark greys, the image size, straight alpha,
// the private fonts and the renderer itself.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "velmor/compute/figure_fonts.hpp"
#include "velmor/compute/render.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "velmor/draw/colour.hpp"
#include "velmor/draw/palette.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// The value is rounded to two decimals and then trailing zeros and a trailing point are dropped,
// so 2.345678 gives "2.35", 12.5 gives "12.5" and 99999.999 rounds up to "100000"; a small
// negative value keeps its sign, so -0.001 gives "-0".
TEST(ShortNumber, TwoDecimalsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.005, "1"},         {0.005, "0.01"}, {99999.999, "100000"}, {0.0, "0"},
               {-0.001, "-0"},       {12.5, "12.5"},  {3.0, "3"},            {2.345678, "2.35"},
               {-100000.0, "-100000"}};
  for (const auto& c : cases) EXPECT_EQ(compute::short_number(c.value), c.text) << c.value;
}

// Each token is clamped to the range -100000 to 100000, so "2e5" and "5e+5" become "100000" and
// "-7e5" becomes "-100000". A token that overflows, such as "1e400", becomes "0". A token that
// does not read as a whole float stays as written, and one that reads inside the range, such as
// "1e-500" read as 0, stays as written too.
TEST(ClampNumbers, ClampsOnlyNumbersBeyondTheLimit) {
  const struct {
    const char* value;
    const char* clamped;
  } cases[] = {
      {"100000.5", "100000"},
      {"-100001", "-100000"},
      {"2e5", "100000"},
      {"5e+5", "100000"},
      {"-7e5", "-100000"},
      {"1e400", "0"},
      {"3 400000,7", "3 100000,7"},
      {"10-300000", "10-100000"},  // the minus closes a token and opens none
      {"12e", "12e"},              // does not read as a float
      {"1e-500", "1e-500"},        // reads, as 0
      {"1.2.3", "1.2.3"},
      {"12.25", "12.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::clamp_numbers(c.value), c.clamped) << c.value;
}

// Absolute straight lines are clipped to an x range whose bounds show here as -4000 and 4520. For
// "M0,0 L1000000,170", y at x=4520 is 170*4520/1000000 = 0.7684, written as 0.77. For
// "M0,0L5000-10" it is -10*4520/5000 = -9.04. When a segment lies wholly outside, the next visible
// segment restarts with a move at its clipped start.
TEST(GuardPath, ClipsStraightLinesToTheBox) {
  const struct {
    const char* d;
    const char* guarded;
  } cases[] = {
      {"M10,10 L5000,10", "M10,10 L4520,10"},
      {"M-5000,0 L0,0", "M-4000,0 L0,0"},
      {"M0,0 L5000,0 L5000,100 L0,100", "M0,0 L4520,0 M4520,100 L0,100"},
      {"M0,0 L1000000,170", "M0,0 L4520,0.77"},
      {"M5000,5000 L6000,6000", "M0,0"},
      {"M0,0 L10,10 L20,5", "M0,0 L10,10 L20,5"},  // within the threshold: untouched
      {"M0,0L5000-10", "M0,0 L4520,-9.04"},     // numbers parted by their sign
      {"", ""},
      // not clippable: clamped instead
      {"M0,0 L5000,0 Z", "M0,0 L5000,0 Z"},
      {"m0,0 l5000,0", "m0,0 l5000,0"},
      {"M0,0 L5000", "M0,0 L5000"},
      {"M0,0 L500000,0 Z", "M0,0 L100000,0 Z"},
      // a line to an infinite point would give no number at all: clamped instead
      {"M0,0 L1e400,0", "M0,0 L0,0"},
  };
  // A path with Z, relative commands or an unpaired number is not clipped; its numbers go through
  // the same clamp as attributes, so 500000 becomes 100000.
  for (const auto& c : cases) EXPECT_EQ(compute::guard_path(c.d), c.guarded) << c.d;
}

// Attributes as the XML reader reads them: after any white space, in either quote, a ">"
// in a value included; text, comments and sections that only look like attributes stay.
TEST(GuardGeometry, RewritesOnlyGuardedAttributesOfTags) {
  // Only x, y, x2 and d are rewritten: the plain coordinates are clamped and d goes through the
  // path clipping. stroke-width, dx, the prefixed x:y and transform keep their values whatever
  // their size.
  const struct {
    const char* svg;
    const char* guarded;
  } cases[] = {
      {R"(<rect x="250000" width="12.25"/>)", R"(<rect x="100000" width="12.25"/>)"},
      {R"(<path d="M0,0 L1000000,170"/>)", R"(<path d="M0,0 L4520,0.77"/>)"},
      {R"(<line stroke-width="500000" x2="-7e5"/>)", R"(<line stroke-width="500000" x2="-100000"/>)"},
      {"<rect\tx=\"500000\"\ny = '-3e5' height='1'/>", "<rect\tx=\"100000\"\ny = '-100000' height='1'/>"},
      {R"(<rect data-a="x>" y="500000"/>)", R"(<rect data-a="x>" y="100000"/>)"},
      {R"(<text x="1">x="500000"<!-- y="500000" --><![CDATA[ r="500000"]]></text>)",
       R"(<text x="1">x="500000"<!-- y="500000" --><![CDATA[ r="500000"]]></text>)"},
      {R"(<rect dx="500000" x:y="500000"/>)", R"(<rect dx="500000" x:y="500000"/>)"},
      {R"x(<g transform="translate(900000)"/>)x", R"x(<g transform="translate(900000)"/>)x"},
      {R"(<rect x="500000)", R"(<rect x="500000)"},  // no closing quote: the rest as is
  };
  for (const auto& c : cases) EXPECT_EQ(compute::guard_geometry(c.svg), c.guarded) << c.svg;
}

// The three greys map to lighter greys. In the eight-digit form the alpha pair "40" is kept after
// the new colour. Colours that are not among the greys, such as #18a874, are left untouched.
TEST(RecolourDark, ReplacesTheGreysKeepingAlpha) {
  EXPECT_EQ(compute::recolour_dark(R"(#85828f #7f7c8a #8a879440 #18a874 #e0306f)"),
            R"(#b4b1bf #b9b6c4 #a19eac40 #18a874 #e0306f)");
}

// The side is multiplied by the scale and rounded up, then held between 1 and 4096. So 2100 at
// scale 2 gives 4200 and is capped at 4096, while 0.2 and -5 are both raised to 1.
TEST(ImageSide, ScaledRoundedUpWithinLimits) {
  EXPECT_EQ(compute::image_side(520, 1.0f), 520u);
  EXPECT_EQ(compute::image_side(340, 2.0f), 680u);
  EXPECT_EQ(compute::image_side(2100, 2.0f), 4096u);
  EXPECT_EQ(compute::image_side(0.2, 1.0f), 1u);
  EXPECT_EQ(compute::image_side(-5, 1.0f), 1u);
  EXPECT_EQ(compute::image_side(1e30, 1.0f), 4096u);
}

// The renderer's pixels are premultiplied; the image holds them divided out.
TEST(StraightAlpha, DividesByAlphaInDoublePrecision) {
  // Each channel is c*255/alpha, rounded and capped at 255, and a zero alpha gives all zeros. So
  // 64 over 128 gives 127.5, which rounds to 128, and 10 over 5 gives 510, which is capped at 255.
  const struct {
    draw::Rgba premultiplied, straight;
  } cases[] = {
      {{64, 0, 32, 128}, {128, 0, 64, 128}},
      {{10, 10, 10, 5}, {255, 255, 255, 5}},
      {{9, 9, 9, 255}, {9, 9, 9, 255}},
      {{7, 3, 1, 0}, {0, 0, 0, 0}},
      {{128, 128, 128, 128}, {255, 255, 255, 128}},
      {{33, 0, 0, 66}, {127, 0, 0, 66}},    // 127.49…: the integer form would round up
      {{33, 11, 22, 33}, {255, 85, 170, 33}},  // 254.99…, 84.99… and 169.99… round up
  };
  for (const auto& c : cases) EXPECT_EQ(draw::unpremultiplied(c.premultiplied), c.straight);
}

// The options list exactly three faces, and their font set is the process's current fontconfig
// configuration. Serif and unknown families fall to DejaVu Sans, while a list that ends in
// monospace resolves to DejaVu Sans Mono.
TEST(SvgOptions, OnlyTheEmbeddedSansFaces) {
  const compute::SvgOptions& options = compute::init_svg_options();
  EXPECT_EQ(compute::svg_font_faces(options),
            (std::vector<std::string>{"DejaVu Sans Bold", "DejaVu Sans Book", "DejaVu Sans Mono Book"}));
  EXPECT_EQ(FcConfigGetCurrent(), options.fonts);
  EXPECT_EQ(options.default_family, "DejaVu Sans");
  const struct {
    std::vector<const char*> asked;
    const char* family;
  } cases[] = {{{"serif"}, "DejaVu Sans"},
               {{"system-ui", "sans-serif"}, "DejaVu Sans"},
               {{"ui-monospace", "Menlo", "Consolas", "monospace"}, "DejaVu Sans Mono"},
               {{"Times New Roman"}, "DejaVu Sans"}};
  for (const auto& c : cases) {
    FcPattern* pattern = FcPatternCreate();
    for (const char* family : c.asked) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Config substitution and then default substitution must come before FcFontMatch, so that the
    // aliases for generic names such as "serif" are applied.
    FcConfigSubstitute(options.fonts, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(options.fonts, pattern, &result);
    ASSERT_NE(match, nullptr) << c.asked[0];
    FcChar8* family = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), c.family) << c.asked[0];
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
}

// The family a pattern of those families (and weight) resolves to in the options' fonts,
// with its style.
std::string matched_face(const compute::SvgOptions& options, const std::vector<std::string>& families, int weight) {
  // Returns the matched family and style joined by a space, such as "DejaVu Sans Book", or an
  // empty string when nothing matches.
  FcPattern* pattern = FcPatternCreate();
  for (const std::string& family : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcConfigSubstitute(options.fonts, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(options.fonts, pattern, &result);
  std::string face;
  if (match != nullptr) {
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetString(match, FC_STYLE, 0, &style);
    face = std::string(family ? reinterpret_cast<const char*>(family) : "") + " " +
           (style ? reinterpret_cast<const char*>(style) : "");
    // The strings fetched from the match belong to it, so they are copied into face before it is
    // destroyed.
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return face;
}

// The window measures a figure's text in the face that the renderer draws it in: for each
// family list and weight, the face that face_of names is the one the font configuration
// matches.
TEST(SvgOptions, RendererDrawsEachFamilyInTheFaceTheCopyMeasures) {
  // face_of reads the family list and weight as CSS text. "600" and "bold" both give the bold
  // face, but a monospace list stays Book at 600, since the only mono face is Book.
  const compute::SvgOptions& options = compute::init_svg_options();
  const struct {
    std::vector<std::string> families;
    const char* weight;
    const char* face;
  } cases[] = {
      {{"system-ui", "sans-serif"}, "400", "DejaVu Sans Book"},
      {{"system-ui", "sans-serif"}, "600", "DejaVu Sans Bold"},
      {{"ui-monospace", "Menlo", "Consolas", "monospace"}, "400", "DejaVu Sans Mono Book"},
      {{"ui-monospace", "Menlo", "Consolas", "monospace"}, "600", "DejaVu Sans Mono Book"},
      {{"serif"}, "bold", "DejaVu Sans Bold"},
      {{"DejaVu Sans Mono", "sans-serif"}, "400", "DejaVu Sans Mono Book"},
      {{"Times New Roman"}, "400", "DejaVu Sans Book"},
  };
  for (const auto& c : cases) {
    std::string list;
    // The families are joined with ", " to form the same font-family text a figure carries.
    for (const std::string& family : c.families) list += (list.empty() ? "" : ", ") + family;
    const draw::Face face = compute::face_of(list, c.weight);
    const std::string name =
        std::string(compute::family_name_of(face)) + (face == draw::Face::Bold ? " Bold" : " Book");
    EXPECT_EQ(name, c.face) << list << " " << c.weight;
    // Every weight other than "400" is sent to fontconfig as bold, matching the Bold that face_of
    // gives for "600" and "bold".
    const int weight = std::string_view(c.weight) == "400" ? FC_WEIGHT_REGULAR : FC_WEIGHT_BOLD;
    EXPECT_EQ(matched_face(options, c.families, weight), c.face) << list << " " << c.weight;
  }
}

// Wraps the body in an svg root with the given size attributes, 520 by 340 by default.
std::string document(const std::string& body, const char* size = R"(width="520" height="340")") {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + size + ">" + body + "</svg>";
}

std::array<std::uint8_t, 4> image_pixel_at(const compute::FigureImage& image, std::uint32_t x, std::uint32_t y) {
  // Pixels are RGBA, four bytes each, in rows. The index is computed in size_t so that large
  // images do not overflow a 32-bit product.
  const std::size_t at = (std::size_t{y} * image.width + x) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// Each of these has no svg root, is truncated or is not XML at all, so each gives a null result.
TEST(RenderSvg, RejectedDocumentsGiveNoImage) {
  for (const char* text : {"", "<a/>", "<svg", "not xml at all"})
    EXPECT_EQ(compute::render_svg(text, draw::Theme::Light, 1.0f), nullptr) << text;
}

// With no width or height, the viewBox gives the size, so "0 0 30 20" becomes 30 by 20. The 4096
// cap applies to each side on its own.
TEST(RenderSvg, SizeFromTheDocumentAndScale) {
  const struct {
    const char* size;
    float scale;
    std::uint32_t width, height;
  } cases[] = {
      {R"(width="520" height="340")", 1.0f, 520, 340},
      {R"(width="520" height="340")", 2.0f, 1040, 680},
      {R"(width="2100" height="10")", 2.0f, 4096, 20},
      {R"(width="0.2" height="3")", 1.0f, 1, 3},
      {R"(viewBox="0 0 30 20")", 1.0f, 30, 20},
  };
  for (const auto& c : cases) {
    const auto image = compute::render_svg(document("", c.size), draw::Theme::Light, c.scale);
    ASSERT_NE(image, nullptr) << c.size;
    EXPECT_EQ(image->width, c.width) << c.size;
    EXPECT_EQ(image->height, c.height) << c.size;
    EXPECT_EQ(image->pixels.size(), std::size_t{c.width} * c.height * 4);
  }
}

// A 40 by 20 document at scale 2 gives an 80 by 40 image. Pixel (19,19) is still in the first
// square, which covers 0 to 20 pixels. Pixel (50,10) is in the white square at 40 to 60, where
// half opacity stores alpha 128 with straight white. Pixel (50,30) lies below both squares and is
// left fully transparent by rasterise.
TEST(Rasterise, StraightAlphaPixelsInRgbaOrderScaled) {
  const auto image =
      compute::rasterise(document(R"(<rect x="0" y="0" width="10" height="10" fill="#ff8000"/>)"
                                  R"(<rect x="20" y="0" width="10" height="10" fill="#ffffff" fill-opacity="0.5"/>)",
                                  R"(width="40" height="20")"),
                         2.0f);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image_pixel_at(*image, 5, 5), (std::array<std::uint8_t, 4>{255, 128, 0, 255}));
  EXPECT_EQ(image_pixel_at(*image, 19, 19), (std::array<std::uint8_t, 4>{255, 128, 0, 255}));  // scaled by 2
  EXPECT_EQ(image_pixel_at(*image, 50, 10), (std::array<std::uint8_t, 4>{255, 255, 255, 128}));
  EXPECT_EQ(image_pixel_at(*image, 50, 30), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

// The window's copy is drawn on the card's colour: no pixel of its image is transparent,
// so that the window's linear filtering, which blends the colours of neighbouring texels
// before their alphas weigh them, draws no dark seam along the edge of a shape that
// borders an empty place (a plate, a swatch's plate, a letter).
TEST(RenderSvg, DrawnOnTheCardsColour) {
  // The viewBox case shifts the origin, so the corner checks also cover parts outside the user
  // space's positive quadrant. Pixel (30,30) of the 80 by 40 image lies outside the square and is
  // still opaque.
  for (const char* size : {R"(width="40" height="20")", R"(viewBox="-10 -5 40 20")"})
    for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
      const auto image = compute::render_svg(
          document(R"(<rect x="0" y="0" width="10" height="10" fill="#ff8000" fill-opacity="0.5"/>)", size), theme,
          2.0f);
      ASSERT_NE(image, nullptr);
      const draw::Rgba card = draw::palette(theme).surface;
      EXPECT_EQ(image_pixel_at(*image, image->width - 1, 0), (std::array<std::uint8_t, 4>{card.r, card.g, card.b, 255}))
          << size;
      EXPECT_EQ(image_pixel_at(*image, image->width - 1, image->height - 1),
                (std::array<std::uint8_t, 4>{card.r, card.g, card.b, 255}))
          << size;
      EXPECT_EQ(image_pixel_at(*image, 30, 30)[3], 255) << size;
    }
}

// The grey #8a8794 becomes #a19eac under the dark theme, as in the recolouring table, and stays as
// given under the light one.
TEST(RenderSvg, DarkThemeRecoloursGreys) {
  const std::string svg = document(R"(<rect width="520" height="340" fill="#8a8794"/>)");
  const auto light = compute::render_svg(svg, draw::Theme::Light, 1.0f);
  const auto dark = compute::render_svg(svg, draw::Theme::Dark, 1.0f);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(image_pixel_at(*light, 1, 1), (std::array<std::uint8_t, 4>{0x8a, 0x87, 0x94, 255}));
  EXPECT_EQ(image_pixel_at(*dark, 1, 1), (std::array<std::uint8_t, 4>{0xa1, 0x9e, 0xac, 255}));
}

// The endpoint at 1e200 is clipped before drawing, so the 4-unit stroke along y=100 still fully
// covers pixel (260,100).
TEST(RenderSvg, HugeCoordinatesAreGuarded) {
  // A path far beyond the figure still draws its visible part.
  const auto image = compute::render_svg(document(R"(<path d="M0,100 L1e200,100" stroke="#000000" stroke-width="4"/>)"),
                                         draw::Theme::Light, 1.0f);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image_pixel_at(*image, 260, 100)[3], 255);
}

// "serif" and "system-ui, sans-serif" both resolve to DejaVu Sans Book, so their pixels match
// exactly. The monospace list draws in the Mono face, so its pixels differ.
TEST(RenderSvg, GenericFamiliesUseTheEmbeddedFaces) {
  auto text = [](const char* family) {
    return compute::render_svg(document(std::string(R"(<text x="10" y="100" font-size="40" font-family=")") + family +
                                        R"(">Ohm 123 W</text>)"),
                               draw::Theme::Light, 1.0f);
  };
  const auto serif = text("serif");
  const auto sans = text("system-ui, sans-serif");
  const auto mono = text("ui-monospace,Menlo,Consolas,monospace");
  ASSERT_TRUE(serif && sans && mono);
  EXPECT_EQ(serif->pixels, sans->pixels);
  EXPECT_NE(sans->pixels, mono->pixels);
}

// Four renders run at once on the shared font options, and each must equal the reference rendered
// alone.
TEST(RenderSvg, SamePixelsOnFourThreadsAtOnce) {
  const std::string svg = document(
      R"(<style>text{font-family:system-ui, sans-serif;fill:#7f7c8a}</style>)"
      R"(<path d="M10,300 L200,40 L510,200" stroke="#e0306f" fill="none" stroke-width="3"/>)"
      R"(<text x="20" y="30" font-size="18">Load current (mA)</text>)");
  const auto reference = compute::render_svg(svg, draw::Theme::Dark, 2.0f);
  ASSERT_NE(reference, nullptr);
  // The vector is sized before the threads start, so each thread writes only its own element. The
  // joins finish before any result is read.
  std::vector<std::shared_ptr<const compute::FigureImage>> images(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < images.size(); ++i)
    threads.emplace_back([&, i] { images[i] = compute::render_svg(svg, draw::Theme::Dark, 2.0f); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& image : images) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels, reference->pixels);
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
