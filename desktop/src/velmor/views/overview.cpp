// The model overview page: the model card and a grid of topic cards whose links open
// and compute a capability.

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "velmor/data/family.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/capability_view.hpp"
#include "zelq/platform/msg.hpp"

namespace app {
namespace {

void model_card(const data::IndexModel& model, float width, const Palette& colours) {
  ui::Frame card("model", width, ui::card_style(colours));
  const float inner = card.inner_width();
  section_caption(colours.muted, model.field, inner);
  ui::label(model.display, ui::bold_font(26.0f), std::nullopt, inner);
  ui::label(model.summary, ui::body_font, colours.muted, inner);
  ui::label(overview_count_line(model), ui::small_font, colours.accent, inner);
}

void topic_card(const data::IndexTopic& topic, float width, const Palette& colours,
                std::optional<std::string>& chosen) {
  ui::Frame card("topic", width, ui::card_style(colours));
  const float inner = card.inner_width();
  ui::label(topic.name, ui::bold_font(15.0f), std::nullopt, inner);
  ui::space(2);
  for (std::size_t i = 0; i < topic.caps.size(); ++i) {
    const auto& [key, title, kind] = topic.caps[i];
    ui::IdScope entry_id(static_cast<int>(i));
    if (ui::link(title, ui::body_font, colours.accent, inner)) chosen = key;
  }
}

}  // namespace

int overview_columns(float width) { return std::clamp(static_cast<int>(std::floor(width / ui::pt(360.0f))), 1, 3); }

std::string overview_count_line(const data::IndexModel& model) {
  return msg::fill("{} capabilities in {} topics · version {}", data::capability_count(model), model.topics.size(),
                   model.version);
}

void model_overview(App& app, float width, const Palette& colours, std::string_view model_id) {
  const data::IndexModel* model = data::find_model(data::catalogue(), model_id);
  if (model == nullptr) return;
  std::optional<std::string> chosen;
  {
    ui::IdScope overview_id("overview");
    model_card(*model, width, colours);
    ui::space(10);

    const int n = overview_columns(width);
    for (std::size_t first = 0; first < model->topics.size(); first += static_cast<std::size_t>(n)) {
      ui::IdScope row_id(static_cast<int>(first));
      ui::columns(n, width, [&](int column, float column_width) {
        const std::size_t index = first + static_cast<std::size_t>(column);
        if (index < model->topics.size()) topic_card(model->topics[index], column_width, colours, chosen);
      });
      ui::space(6);
    }
  }
  // The model id may be the screen's own text: copy it before the screen changes.
  if (chosen) open_capability(app, std::string(model_id), *chosen, ComputeNow::yes);
}

}  // namespace app
