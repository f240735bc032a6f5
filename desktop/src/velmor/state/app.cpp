#include "velmor/state/app.hpp"

#include "velmor/draw/fonts.hpp"
#include "velmor/draw/theme.hpp"
#include "velmor/state/actions.hpp"

namespace state {
namespace {

// "--open model" shows the model's overview; "--open model/capability" opens and
// computes it. Another model, or a key the model lacks, leaves the start screen.
void open_from_command_line(App& app, std::string_view open) {
  const std::size_t slash = open.find('/');
  const std::string_view model = open.substr(0, slash);
  const std::string_view key = slash == std::string_view::npos ? std::string_view() : open.substr(slash + 1);
  if (model != data::MODELS[0].id) return;
  if (key.empty())
    app.screen = OverviewScreen{data::MODELS[0].id};
  else
    open_capability(app, data::MODELS[0].id, key, ComputeNow::Yes);
}

}  // namespace

std::vector<ShownFigure> untextured_figures(compute::Figures figures) {
  std::vector<ShownFigure> shown;
  shown.reserve(figures.size());
  for (compute::RenderedFigure& figure : figures) shown.push_back({nullptr, std::move(figure)});
  return shown;
}

std::shared_ptr<const compute::FigureImage> no_image(std::string_view, draw::Theme, float) { return nullptr; }

App App::create(const AppContext& context, const std::optional<std::string>& open, std::optional<draw::Theme> theme,
                const std::optional<std::string>& ask) {
  if (context.toolkit != nullptr) draw::install_fonts(*context.toolkit, context.scale);
  const draw::Theme chosen = theme.value_or(context.system_theme);
  if (context.toolkit != nullptr) draw::apply_theme(*context.toolkit, chosen, context.scale);

  App app;
  app.theme = chosen;
  app.scale = context.scale;
  app.services = context.services;
  // Without it, the first search or computation builds the domain and the index.
  (void)app.services.start_warm_up();

  if (ask) {
    app.question = *ask;
    submit_question(app);
  } else if (open) {
    open_from_command_line(app, *open);
  }
  return app;
}

CapabilityView* App::view() { return std::get_if<CapabilityView>(&screen); }
const CapabilityView* App::view() const { return std::get_if<CapabilityView>(&screen); }

}  // namespace state
