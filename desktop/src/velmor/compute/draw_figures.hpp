#pragma once
// The figures of a solved computation, on the worker thread that solved it: the figure
// request read into the planner's arguments, the answer the thread's solve has just
// cached, the planner's SVG documents and each one rasterised.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/figure.hpp"
#include "velmor/draw/palette.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/solve/engine.hpp"

namespace compute {

// The planner takes at most this many inputs.
inline constexpr std::size_t most_figure_inputs = 64;

// What the planner is asked: a capability call with its sample cap, time per solve and
// the answer already solved for exactly this request.
struct FigurePlanCall {
  const pack::Pack* domain = nullptr;
  std::string key;
  std::vector<lib::NamedInput> inputs;
  std::optional<std::string> target;
  std::optional<std::uint64_t> budget;
  std::optional<double> ms;
  std::optional<engine::RecalledAnswer> cached;
};

// One figure as the planner draws it.
struct PlannedFigure {
  std::string id;
  std::string title;
  std::string svg;
  std::string description;
};

using FigurePlanner = std::function<std::vector<PlannedFigure>(FigurePlanCall)>;

// The planner the window and the self-test use.
std::vector<PlannedFigure> installed_planner(FigurePlanCall call);

// At most four figures of the request, in the planner's order, rasterised at `scale`
// pixels per SVG unit in the theme's palette; none for a request that is not JSON.
std::vector<RenderedFigure> draw_figures_using(const FigurePlanner& planner, const pack::Pack& (*model)(),
                                               std::string_view request_text, draw::Theme theme, float scale);

// draw_figures_using with the installed planner.
std::vector<RenderedFigure> draw_figures(const pack::Pack& (*model)(), std::string_view request_text, draw::Theme theme,
                                         float scale);

// The planner's figures as one compact JSON array of {"slug", "title", "svg", "caption"}.
std::string figure_list_json(const std::vector<PlannedFigure>& figures);

// The figures of a figure list text, not yet rasterised; none unless the text is one
// JSON array with only white space after it. Members that are missing or not strings
// read as empty texts.
std::vector<RenderedFigure> read_figure_list(std::string_view text);

}  // namespace compute
