// The members of an object output, one bar each.

#include <string>
#include <utility>
#include <vector>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"

namespace figures {
namespace {

constexpr std::size_t max_members = 30;

// Objects holding both "re" and "im" members are read as complex numbers and get no bars.
bool is_complex_object(const json::Object& object) {
  return object.find("re") != nullptr && object.find("im") != nullptr;
}

}  // namespace

std::optional<FigureBody> parts_bars(const PlanContext& context, std::size_t least_count) {
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_object()) continue;
    const json::Object& object = output.value.as_object();
    // This count includes every member. Numeric members are counted again at the next check, so
    // with least_count 3, {a: 1, b: "x", c: 2} passes here but is skipped there.
    if (is_complex_object(object) || object.size() < least_count || object.size() > max_members) {
      continue;
    }
    std::vector<std::pair<std::string, double>> members;
    for (const json::Member& member : object) {
      // Members that are not finite numbers are dropped, and the object's member order is kept.
      if (std::optional<double> x = finite_number(member.value)) members.emplace_back(member.name, *x);
    }
    if (members.size() < least_count) continue;

    std::vector<std::string> categories;
    BarSeries series{output.name, {}};
    std::string listed;
    for (const auto& [key, value] : members) {
      // Bar labels are clipped to 10 characters, while the description lists each full key with
      // its value.
      categories.push_back(clip_text(key, 10));
      series.values.push_back(value);
      if (!listed.empty()) listed += ", ";
      listed += fill_figure_text(text::name_then_value, {key, sig4(value)});
    }
    std::string label = series_label(context.outputs, OutputRef::whole(output.name));
    std::string body = bar_chart(categories, {series}, {}, "", label, context.summary);
    // An empty chart ends this kind outright; later object outputs are not tried.
    if (body.empty()) return std::nullopt;
    std::string stripped = strip_paren_suffix(label);
    return FigureBody{computed_title(stripped), std::move(body),
                      fill_figure_text(text::for_your_inputs, {capitalize(stripped), listed})};
  }
  return std::nullopt;
}

}  // namespace figures
