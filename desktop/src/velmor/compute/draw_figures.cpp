/*
 * Produces rasterised figures for a figure request. draw_figures_using parses the request and
 * fills a FigurePlanCall from it: inputs capped at most_figure_inputs, optional budget and time
 * per solve, the cached answer, key and target. It then calls the planner. The planner's figures
 * are serialised with figure_list_json and read back with read_figure_list, which renames id to
 * slug and description to caption, before render_svg rasterises each SVG. draw_figures is the same
 * with installed_planner.
 */
#include "velmor/compute/draw_figures.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "velmor/compute/render.hpp"
#include "zelq/figures/planner.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/json.hpp"

namespace compute {
namespace {

// A sample cap only for a number written as an unsigned integer that fits 64 bits.
std::optional<std::uint64_t> read_budget(const json::Value& request) {
  // Only digits after an optional '+' are accepted, so "+42" gives 42 while "4.0", "-1" or "1e3"
  // give none.
  const json::Value* budget = request.find("budget");
  if (budget == nullptr || !budget->is_number()) return std::nullopt;
  std::string_view text = budget->as_number_text();
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (!ascii::is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The bound is checked before multiplying. At value 1844674407370955161, (UINT64_MAX - 6) / 10
    // is 1844674407370955160, so digit 6 is rejected. Digit 5 passes and gives exactly UINT64_MAX.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A time per solve only for a number greater than 0 and finite.
std::optional<double> read_ms(const json::Value& request) {
  const json::Value* ms = request.find("ms");
  if (ms == nullptr || !ms->is_number()) return std::nullopt;
  const std::optional<double> value = ms->to_double();
  // The negated comparison also rejects NaN, alongside zero, negatives and infinity.
  if (!value || !(*value > 0.0) || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<std::string> read_target(const json::Value& request) {
  const json::Value* target = request.find("target");
  // A target that is not a string counts as absent.
  if (target == nullptr || !target->is_string()) return std::nullopt;
  return target->as_string();
}

std::string member_text(const json::Value& figure, std::string_view name) {
  const json::Value* member = figure.find(name);
  // A missing member or one that is not a string reads as empty text.
  return member != nullptr && member->is_string() ? member->as_string() : std::string();
}

}  // namespace

std::vector<PlannedFigure> installed_planner(FigurePlanCall call) {
  // The domain is dereferenced, so callers must set it; draw_figures_using always does. The cached
  // answer is moved into the planner.
  std::vector<figures::Figure> planned = figures::plan_figures(*call.domain, call.key, call.inputs, call.target,
                                                               call.budget, call.ms, std::move(call.cached));
  std::vector<PlannedFigure> figures;
  figures.reserve(planned.size());
  for (figures::Figure& figure : planned)
    figures.push_back({std::move(figure.id), std::move(figure.title), std::move(figure.svg),
                       std::move(figure.description)});
  return figures;
}

std::string figure_list_json(const std::vector<PlannedFigure>& figures) {
  json::Array list;
  list.reserve(figures.size());
  for (const PlannedFigure& figure : figures) {
    json::Object object;
    // Keys are written in the order slug, title, svg, caption; read_figure_list reads them back by
    // name.
    object.append("slug", figure.id);
    object.append("title", figure.title);
    object.append("svg", figure.svg);
    object.append("caption", figure.description);
    list.emplace_back(std::move(object));
  }
  // The writer takes any texts (it escapes what JSON needs), so the list is always written.
  return json::write(json::Value(std::move(list)));
}

std::vector<RenderedFigure> read_figure_list(std::string_view text) {
  std::vector<RenderedFigure> figures;
  const json::Result<json::Value> list = json::parse(text);
  // A text that is not JSON or not an array gives no figures.
  if (!list || !list.value().is_array()) return figures;
  for (const json::Value& figure : list.value().as_array())
    figures.push_back({member_text(figure, "slug"), member_text(figure, "title"), member_text(figure, "caption"),
                       member_text(figure, "svg"), nullptr});
  return figures;
}

std::vector<RenderedFigure> draw_figures_using(const FigurePlanner& planner, const pack::Pack& (*model)(),
                                               std::string_view request_text, draw::Theme theme, float scale) {
  // The model is fetched before parsing, so model() runs even for a request that then yields
  // nothing.
  const pack::Pack& domain = model();
  const json::Result<json::Value> read = json::parse(request_text);
  if (!read) return {};
  const json::Value& request = read.value();

  FigurePlanCall call;
  call.domain = &domain;
  call.inputs = engine::request_inputs(request);
  // Only the first most_figure_inputs inputs are kept; later ones are dropped.
  if (call.inputs.size() > most_figure_inputs)
    call.inputs.erase(call.inputs.begin() + most_figure_inputs, call.inputs.end());
  call.budget = read_budget(request);
  call.ms = read_ms(request);
  // The answer the engine already holds for this request, when recall_answer finds one, spares the
  // planner a repeat solve.
  call.cached = engine::recall_answer(request);
  const json::Value* key = request.find("key");
  if (key != nullptr && key->is_string()) call.key = key->as_string();
  call.target = read_target(request);

  // The figures cross as one JSON text, as they would from a planner elsewhere.
  const std::string list = figure_list_json(planner(std::move(call)));
  std::vector<RenderedFigure> figures = read_figure_list(list);
  // Each figure is rasterised separately; one failure leaves only that figure's image empty.
  for (RenderedFigure& figure : figures) figure.image = render_svg(figure.svg, theme, scale);
  return figures;
}

std::vector<RenderedFigure> draw_figures(const pack::Pack& (*model)(), std::string_view request_text, draw::Theme theme,
                                         float scale) {
  return draw_figures_using(&installed_planner, model, request_text, theme, scale);
}

}  // namespace compute
