// How far each letter of a text input moved along the alphabet in a text output.

#include <string>
#include <vector>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/platform/ascii.hpp"

namespace figures {
namespace {

// The input needs 2 to 400 letters, and the output must have exactly as many, before any bars are
// drawn.
constexpr std::size_t min_letters = 2;
constexpr std::size_t max_letters = 400;
// Only the first 40 letter pairs get a bar; the description then says that only those are shown.
constexpr std::size_t max_bars = 40;

// Keeps the ASCII letters in their order and drops everything else, so "a-b c" gives "abc" and the
// input and output are compared letter by letter.
std::string ascii_letters(std::string_view text) {
  std::string letters;
  for (char c : text) {
    if (ascii::is_letter(c)) letters += c;
  }
  return letters;
}

// Lower-cases first, so 'C' and 'c' both give 2.
int alphabet_position(char letter) { return ascii::to_lower(letter) - 'a'; }

std::optional<FigureBody> shift_figure(const PlanContext& context, const std::string& input_name,
                                       const std::string& in, const AnswerOutput& output,
                                       const std::string& out) {
  std::vector<std::string> categories;
  BarSeries shifts;
  for (std::size_t i = 0; i < std::min(in.size(), max_bars); ++i) {
    // Each category reads as the input letter followed by its output letter, such as "yb".
    categories.push_back(std::string{in[i], out[i]});
    // The shift wraps into 0 to 25 even when the output letter comes earlier: 'y' to 'b' gives 1 −
    // 24 = −23, then −23 % 26 is −23, plus 26 is 3, and 3 % 26 is 3.
    shifts.values.push_back(static_cast<double>(
        ((alphabet_position(out[i]) - alphabet_position(in[i])) % 26 + 26) % 26));
  }
  std::string body =
      bar_chart(categories, {shifts}, {}, text::letter_axis, text::letter_shift_axis, context.summary);
  // An empty chart means no figure for this kind.
  if (body.empty()) return std::nullopt;
  std::string shown_only = in.size() > max_bars ? fill_figure_text(text::first_letters_only, {max_bars}) : "";
  return FigureBody{
      fill_figure_text(text::letter_shift_title, {input_name}), std::move(body),
      fill_figure_text(text::letter_shift_description, {input_name, output.name, shown_only})};
}

}  // namespace

std::optional<FigureBody> letter_shift(const PlanContext& context) {
  for (const lib::NamedInput& input : context.inputs) {
    const InputSpec* spec = find_spec(context.specs, input.name);
    if (spec == nullptr || spec->type != pack::InputType::Text) continue;
    std::optional<std::string> text = input_text(input.value);
    // A text input whose text cannot be read ends the search, so later text inputs are never
    // tried.
    if (!text) return std::nullopt;
    std::string in = ascii_letters(*text);
    for (const AnswerOutput& output : context.outputs) {
      if (!output.value.is_string()) continue;
      std::string out = ascii_letters(output.value.as_string());
      // Pairs the text input with the first string output that has the same letter count, within 2
      // to 400.
      if (in.size() >= min_letters && in.size() <= max_letters && out.size() == in.size()) {
        return shift_figure(context, input.name, in, output, out);
      }
    }
  }
  return std::nullopt;
}

}  // namespace figures
