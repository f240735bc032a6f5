// The input form's and the answer view's rules: grid and widget sizes, choice popups,
// the target chooser, answer titles, times, value texts, copying, figure layout, and the
// word wrapping of a value line.

#include <gtest/gtest.h>

#include "support/headless_frames.hpp"
#include "velmor/data/engine_json.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/answer_view.hpp"
#include "velmor/views/form_view.hpp"

namespace {
namespace VELMOR_TEST_FILE {

compute::InputRow row_of(std::string symbol, std::string unit_kind, std::string type = "number", bool required = true) {
  compute::InputRow row;
  row.symbol = std::move(symbol);
  row.meaning = row.symbol + " meaning";
  row.unit_kind = std::move(unit_kind);
  row.type = pack::input_type_of(type);
  row.required = required;
  return row;
}

// Column counts step up at widths 660 and 990. So 659 gives one column, 660 and 989 give two, and
// 990 gives three. A zero width still gives one column.
TEST(InputForm, GridColumnsAndWidgetWidths) {
  const std::pair<float, int> grids[] = {{659, 1}, {660, 2}, {989, 2}, {990, 3}, {0, 1}};
  for (const auto& [width, n] : grids) EXPECT_EQ(views::input_columns(width), n) << width;

  // A row with the unit "ohm" gets a narrower value widget than a row whose unit kind is "1" or
  // empty. At 300 the ohm row gets 196 and the others get 292. At 100 the ohm row gets 60.
  EXPECT_FLOAT_EQ(views::value_width(100, row_of("R", "ohm")), 60);
  EXPECT_FLOAT_EQ(views::value_width(300, row_of("R", "ohm")), 196);
  EXPECT_FLOAT_EQ(views::value_width(300, row_of("n", "1")), 292);
  EXPECT_FLOAT_EQ(views::value_width(300, row_of("k", "")), 292);
}

TEST(InputForm, ChoiceRows) {
  compute::InputRow required = row_of("mode", "", "choice");
  required.choices = {"half", "full"};
  compute::InputRow optional = required;
  optional.required = false;

  // A required choice with nothing chosen asks the user to choose. An optional one says that
  // leaving it falls back to the default.
  EXPECT_EQ(views::choice_text(required), "— choose —");
  EXPECT_EQ(views::choice_text(optional), "— default —");
  EXPECT_EQ(views::choice_entries(required), (std::vector<std::string>{"half", "full"}));
  // Only an optional row's list starts with an empty entry, and that entry stands for the default.
  EXPECT_EQ(views::choice_entries(optional), (std::vector<std::string>{"", "half", "full"}));

  // Choosing an entry writes it into the row's value, and the popup text then shows the value
  // instead of the prompt.
  views::choose_entry(optional, "full");
  EXPECT_EQ(optional.value, "full");
  EXPECT_EQ(views::choice_text(optional), "full");
  views::choose_entry(optional, "");
  EXPECT_EQ(optional.value, "") << "the default entry empties the value";

  // A boolean row offers the two truth values as its entries, although no choices were set on it.
  EXPECT_EQ(views::choice_entries(row_of("flag", "", "boolean")), (std::vector<std::string>{"true", "false"}));
}

TEST(InputForm, TargetChooser) {
  compute::CapabilityForm form;
  form.key = "synthetic_relation";
  form.choose_target = true;
  form.rows = {row_of("V", "V"), row_of("I", "A"), row_of("R", "ohm")};
  form.target = "I";

  // The text joins the target's symbol and its row's meaning. The target's own row is left out of
  // the visible rows, so only indices 0 and 2 remain.
  EXPECT_EQ(views::target_text(form), "I — I meaning");
  EXPECT_EQ(views::visible_rows(form), (std::vector<std::size_t>{0, 2}));

  views::choose_target(form, "I");
  EXPECT_EQ(form.target, "I") << "choosing the selected entry changes nothing";
  views::choose_target(form, "R");
  EXPECT_EQ(form.target, "R");
  EXPECT_EQ(views::visible_rows(form), (std::vector<std::size_t>{0, 1}));

  // A target that names no row shows the bare symbol. No target at all shows an empty text and
  // every row.
  form.target = "P";
  EXPECT_EQ(views::target_text(form), "P") << "a target no row has";
  form.target = std::nullopt;
  EXPECT_EQ(views::target_text(form), "");
  EXPECT_EQ(views::visible_rows(form).size(), 3u);
}

TEST(InputForm, EnterInAFieldComputesOnce) {
  headless::Frames frames;
  state::App app = headless::make_app();
  // ComputeNow::No opens the form without starting a computation. So the empty started list before
  // Enter shows that only the key starts one.
  state::open_capability(app, "electronics_engineering", "elx_zener_regulator", state::ComputeNow::No);
  app.focus = "Vin";
  // Two frames pass before the key so that the field named by app.focus holds the keyboard focus
  // when Enter arrives.
  frames.frame(app);
  frames.frame(app);
  ASSERT_TRUE(headless::started.empty());
  // Enter stays down across two frames and is then released. Exactly one computation must start,
  // so a held key does not repeat the request.
  frames.set_key(GLFW_KEY_ENTER, true);
  frames.frame(app);
  frames.frame(app);
  frames.set_key(GLFW_KEY_ENTER, false);
  frames.frame(app);
  EXPECT_EQ(headless::started.size(), 1u);
}

TEST(AnswerView, Titles) {
  const std::pair<std::string_view, std::string_view> titles[] = {
      {"SOLVED", "Answer"},
      {"INVALID_INPUT", "An input cannot be used"},
      {"OUT_OF_SCOPE", "Outside this model"},
      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"", "Not computed"},
      {"solved", "Not computed"},
      {"NEEDS_INPUT", "Not computed"},
  };
  // outcome_of matches outcome names exactly. Lower-case "solved", an empty text and NEEDS_INPUT
  // all fall to the "Not computed" title.
  for (const auto& [outcome, title] : titles)
    EXPECT_EQ(views::answer_title(data::outcome_of(outcome)), title) << outcome;
}

TEST(AnswerView, ComputingTimes) {
  const std::pair<double, std::string_view> times[] = {
      {0.994, "0.99 ms"}, {0.999, "1.00 ms"}, {99.96, "100.0 ms"}, {100, "100 ms"},
      {0, "0.00 ms"},     {12.34, "12.3 ms"}, {250.4, "250 ms"},
  };
  // Under 1 ms a time shows two decimals, under 100 ms it shows one, and from 100 ms it shows
  // none. Because 0.999 becomes "1.00 ms" and 99.96 becomes "100.0 ms", the precision is chosen
  // from the unrounded value.
  for (const auto& [ms, text] : times) EXPECT_EQ(views::time_text(ms), text) << ms;
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(AnswerView, ValueTextsAndCopies) {
  // 1500 copies of Ω are shown whole. With one more copy, the text is cut back to 1500 copies and
  // " …" is added.
  EXPECT_EQ(views::shown_value_text(repeated("Ω", 1501)), repeated("Ω", 1500) + " …");
  EXPECT_EQ(views::shown_value_text(repeated("Ω", 1500)), repeated("Ω", 1500));

  compute::ShownValue value{"R", "", "1.5e-09", "1.5e-9", "ohm"};
  // The copy takes the fourth text of the value, "1.5e-9", and not the third, "1.5e-09". It adds
  // the unit after one blank only when there is a unit.
  EXPECT_EQ(views::copy_text(value), "1.5e-9 ohm");
  value.unit = "";
  EXPECT_EQ(views::copy_text(value), "1.5e-9");
}

TEST(AnswerView, FigureLayout) {
  // Figures sit in two columns from an available width of 900.
  EXPECT_EQ(views::figure_columns(899), 1);
  EXPECT_EQ(views::figure_columns(900), 2);

  // The arguments are the available width and the image's width and height. All three cases agree
  // with a width equal to the smaller of the available width and 0.8 of the image width, with the
  // height keeping the image's ratio. So 2000 × 1000 in 1000 gives 1000 × 500. 1040 × 680 in 500
  // gives 500 × 680·500/1040 ≈ 326.92. In 1180 the same image gives 832 × 544.
  const views::ImageSize wide = views::figure_size(1000, 2000, 1000);
  EXPECT_FLOAT_EQ(wide.width, 1000);
  EXPECT_FLOAT_EQ(wide.height, 500);
  const views::ImageSize narrow = views::figure_size(500, 1040, 680);
  EXPECT_FLOAT_EQ(narrow.width, 500);
  EXPECT_NEAR(narrow.height, 326.92, 0.01);
  const views::ImageSize natural = views::figure_size(1180, 1040, 680);
  EXPECT_FLOAT_EQ(natural.width, 832);
  EXPECT_FLOAT_EQ(natural.height, 544);
}

// The value line's sections wrap between words, break a word only when it alone is too
// wide, and lose nothing but the blanks at the start of a continued line.
TEST(AnswerView, ValueLineWraps) {
  headless::Frames frames;
  // CalcTextSize below needs an open ImGui frame on the context that Frames sets up. EndFrame at
  // the end closes that frame.
  ImGui::NewFrame();
  // The 200 sevens form one word wider than the 200-wide line, so the wrapper has to break inside
  // it.
  const std::string value = "12.5 and some more words " + std::string(200, '7');
  const draw::Rgba colour{};
  const draw::Section parts[] = {
      {"V_out", draw::mono_font, colour},
      {" = ", draw::mono_font, colour},
      {value, draw::bold_font(19), colour},
      {" kV", draw::body_font, colour},
  };
  const float width = 200;
  const std::vector<draw::Piece> pieces = draw::wrap_sections(parts, width);

  std::string joined;
  int lines = 0;
  for (const draw::Piece& piece : pieces) {
    // Each piece names its section and a byte range within that section's text.
    const std::string_view text = parts[piece.section].text.substr(piece.begin, piece.end - piece.begin);
    const float piece_width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    // Every piece must end within the line, with half a unit of slack for float rounding.
    EXPECT_LE(piece.x + piece_width, width + 0.5f) << text;
    joined += text;
    lines = std::max(lines, piece.line + 1);
  }
  std::string all;
  for (const draw::Section& part : parts) all += part.text;
  // Blanks are removed from both strings because the blanks at the start of a continued line are
  // dropped. Any other text that is lost or doubled makes the strings differ.
  std::erase(all, ' ');
  std::erase(joined, ' ');
  EXPECT_EQ(joined, all);
  EXPECT_GE(lines, 3) << "the 200 digits alone are wider than the line";
  // The first piece starts the first line at x 0.
  EXPECT_EQ(pieces.front().x, 0.0f);
  EXPECT_GT(pieces[1].x, 0.0f) << "\" = \" follows the name on its line";
  ImGui::EndFrame();
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
