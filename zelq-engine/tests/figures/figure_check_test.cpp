// The text checks of figure documents find the text that the rasteriser would cut and
// tick labels that run together.

#include <gtest/gtest.h>

#include <string>

#include "support/figure_check.hpp"
#include "zelq/figures/draw/document.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// One element in a document of the figures' own style sheet and default font size.
std::string document_with(const std::string& element) {
  std::vector<figures::Figure> documents;
  figures::push_figure("", "k", documents, figures::FigureBody{"t", element, "d"});
  return documents.front().svg;
}

TEST(FigureTextCheck, FindsTextPastEitherEdge) {
  struct Case {
    std::string element;
    bool inside;
  };
  const Case cases[] = {
      // A sweep's last tick label centred on the frame's edge, and moved in.
      {"<text class=\"zelqp-t\" x=\"504.0\" y=\"298\" text-anchor=\"middle\">3.5e-08</text>", false},
      {"<text class=\"zelqp-t\" x=\"488.5\" y=\"298\" text-anchor=\"middle\">3.5e-08</text>", true},
      // An x title of 48 characters of 15 px fits around 300; one of 50 does not.
      {"<text class=\"zelqp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" + std::string(48, 'a') + "</text>",
       true},
      {"<text class=\"zelqp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" + std::string(50, 'a') + "</text>",
       false},
      // A 13 px value label is measured narrower than a tick label; a font-size attribute
      // overrides its class.
      {"<text class=\"zelqp-bt\" x=\"496\" y=\"10\">abc</text>", true},
      {"<text class=\"zelqp-bt\" x=\"496\" y=\"10\" font-size=\"14\">abc</text>", false},
      {"<text class=\"zelqp-ht\" x=\"500\" y=\"10\" font-size=\"8\">abcd</text>", true},
      // A label ending at x = 90 that starts before the left edge.
      {"<text class=\"zelqp-t\" x=\"90\" y=\"166.0\" text-anchor=\"end\">-1.234e+05</text>", true},
      {"<text class=\"zelqp-t\" x=\"90\" y=\"166.0\" text-anchor=\"end\">-1.2345e+05</text>", false},
      // Text that starts near the right edge; an entity is one character.
      {"<text class=\"zelqp-t\" x=\"500\" y=\"10\">ab</text>", true},
      {"<text class=\"zelqp-t\" x=\"500\" y=\"10\">abc</text>", false},
      {"<text class=\"zelqp-t\" x=\"510\" y=\"10\">&lt;</text>", true},
      // A y title runs up the page from its origin: 34 characters fit around 161, 41 do not.
      {"<text class=\"zelqp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">" +
           std::string(34, 'a') + "</text>",
       true},
      {"<text class=\"zelqp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">" +
           std::string(41, 'a') + "</text>",
       false},
      // A turn the check cannot measure is reported rather than passed.
      {"<text class=\"zelqp-t\" transform=\"rotate(45)\">a</text>", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(figure_test::texts_inside_document(document_with(c.element))), c.inside)
        << c.element;
  }
}

// The labels are read from the plot's frame, the rectangle that grid lines cross from
// edge to edge; an axis with ticks must show a label.
TEST(FigureTextCheck, FindsTickLabelsRunningTogetherOrMissing) {
  struct Case {
    std::string elements;
    bool apart;
  };
  const std::string frame = "<rect class=\"zelqp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
  const std::string x_tick = "<line class=\"zelqp-g\" x1=\"436.0\" y1=\"44\" x2=\"436.0\" y2=\"278\"/>";
  const std::string y_tick = "<line class=\"zelqp-g\" x1=\"96\" y1=\"100.0\" x2=\"504\" y2=\"100.0\"/>";
  auto x_label = [](const char* x, const char* label, const char* y = "298") {
    return std::string("<text class=\"zelqp-t\" x=\"") + x + "\" y=\"" + y + "\" text-anchor=\"middle\">" + label +
           "</text>";
  };
  auto y_label = [](const char* y, const char* label) {
    return std::string("<text class=\"zelqp-t\" x=\"90\" y=\"") + y + "\" text-anchor=\"end\">" + label +
           "</text>";
  };
  const std::string x_axis = frame + x_tick;
  const std::string y_axis = frame + y_tick;
  const Case cases[] = {
      // 3e-08 and 3.5e-08 moved in to 488.5: 1.9 apart, less than half a character.
      {x_axis + x_label("436.0", "3e-08") + x_label("488.5", "3.5e-08"), false},
      {x_axis + x_label("436.0", "3e-08") + x_label("493.0", "3.5e-08"), true},
      // Order in the document does not matter; a title at the same baseline is no label.
      {x_axis + x_label("488.5", "3.5e-08") + x_label("436.0", "3e-08"), false},
      {x_axis + x_label("436.0", "3e-08") +
           "<text class=\"zelqp-l\" x=\"470\" y=\"298\" text-anchor=\"middle\">t</text>",
       true},
      // Below a frame drawn elsewhere, the labels are found at their own baseline.
      {"<rect class=\"zelqp-f\" x=\"96\" y=\"20\" width=\"408\" height=\"200\"/>"
       "<line class=\"zelqp-g\" x1=\"436.0\" y1=\"20\" x2=\"436.0\" y2=\"220\"/>" +
           x_label("436.0", "3e-08", "240") + x_label("488.5", "3.5e-08", "240"),
       false},
      // y labels a line apart, and closer.
      {y_axis + y_label("100.0", "1") + y_label("114.0", "2"), true},
      {y_axis + y_label("114.0", "2") + y_label("100.5", "1"), false},
      // An axis with ticks and no label; a line that does not cross the frame is no tick.
      {frame + x_tick + y_tick + y_label("105.0", "1"), false},
      {frame + x_tick + y_tick + x_label("436.0", "3e-08"), false},
      {frame + "<line class=\"zelqp-g\" x1=\"300.0\" y1=\"150.0\" x2=\"300.0\" y2=\"278\"/>", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(figure_test::tick_labels_apart(document_with(c.elements))), c.apart) << c.elements;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
