// Figure images into window textures, with a recording texture maker in place of the
// window's context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor/app/textures.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// One record per texture the recording maker was asked for, holding what the figure's texture
// name, image size and sampling were when it was requested.
struct Loaded {
  std::string name;
  std::uint32_t width = 0, height = 0;
  app::TextureSampling sampling;
};
// Shared between record_load and the test body, so the test clears it first; otherwise records
// left from an earlier run in the same process would count.
std::vector<Loaded> loaded;

// Takes the place of the window's texture maker. The id is the record count after the push, so
// uploads are numbered from 1 in call order.
std::shared_ptr<const state::FigureTexture> record_load(std::string name, const compute::FigureImage& image,
                                                        app::TextureSampling sampling) {
  loaded.push_back({name, image.width, image.height, sampling});
  return std::make_shared<const state::FigureTexture>(
      state::FigureTexture{loaded.size(), name, image.width, image.height});
}

TEST(UploadFigures, NamedTexturesForImagesOnly) {
  loaded.clear();
  auto image = std::make_shared<compute::FigureImage>();
  image->width = 2;
  image->height = 1;
  image->pixels.assign(8, 255);
  // The middle figure has no SVG text and a null image, so only the first and third should reach
  // the texture maker.
  compute::Figures figures{{"ohm-law-live-1", "First", "c1", "<svg/>", image},
                           {"ohm-law-live-2", "Second", "c2", "", nullptr},
                           {"ohm-law-live-3", "Third", "c3", "<svg/>", image}};
  const std::vector<state::ShownFigure> shown = app::upload_figures(app::WindowTextures{&record_load}, figures);

  ASSERT_EQ(shown.size(), 3u);
  ASSERT_EQ(loaded.size(), 2u);
  // Texture names are the figure slug with "fig-" in front.
  EXPECT_EQ(loaded[0].name, "fig-ohm-law-live-1");
  EXPECT_EQ(loaded[1].name, "fig-ohm-law-live-3");
  for (const Loaded& texture : loaded) {
    EXPECT_EQ(texture.width, 2u);
    EXPECT_EQ(texture.height, 1u);
    EXPECT_EQ(texture.sampling, (app::TextureSampling{.linear = true, .clamp_to_edge = true, .mipmaps = false}));
  }
  ASSERT_TRUE(shown[0].texture && shown[2].texture);
  EXPECT_EQ(shown[0].texture->name, "fig-ohm-law-live-1");
  // The third figure's texture is the second upload, because the imageless middle one is skipped,
  // so its id is 2, not 3.
  EXPECT_EQ(shown[2].texture->id, 2u);
  EXPECT_EQ(shown[1].texture, nullptr);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].figure.title, figures[i].title);
    EXPECT_EQ(shown[i].figure.caption, figures[i].caption);
    EXPECT_EQ(shown[i].figure.svg, figures[i].svg);
    EXPECT_EQ(shown[i].figure.image, figures[i].image);
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
