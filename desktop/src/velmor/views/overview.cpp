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

namespace views {
namespace {

// Draws one framed card at the given width with the model's field as a muted caption, its display
// name in 26-point bold, its summary in muted text and the count line in the accent colour, each
// wrapped to the card's inner width.
void model_card(const data::IndexModel& model, float width, const draw::Palette& colours) {
  draw::Frame card("model", width, draw::card_style(colours));
  const float inner = card.inner_width();
  section_caption(colours.muted, model.field, inner);
  draw::label(model.display, draw::bold_font(26.0f), std::nullopt, inner);
  draw::label(model.summary, draw::body_font, colours.muted, inner);
  draw::label(overview_count_line(model), draw::small_font, colours.accent, inner);
}

// Reports a click only by writing the link's key into chosen, so the caller can act once the whole
// grid is drawn; if several links report in one frame, the last one drawn wins.
void topic_card(const data::IndexTopic& topic, float width, const draw::Palette& colours,
                std::optional<std::string>& chosen) {
  draw::Frame card("topic", width, draw::card_style(colours));
  const float inner = card.inner_width();
  draw::label(topic.name, draw::bold_font(15.0f), std::nullopt, inner);
  draw::space(2);
  for (std::size_t i = 0; i < topic.caps.size(); ++i) {
    const auto& [key, title, kind] = topic.caps[i];
    // The index scope keeps the links' ids apart even when two entries share a title.
    draw::IdScope entry_id(static_cast<int>(i));
    if (draw::link(title, draw::body_font, colours.accent, inner)) chosen = key;
  }
}

}  // namespace

// One column per 360 points of width, floored and then held between 1 and 3; at a scale where
// pt(360.0f) is 360, a width of 359 gives 0 and so 1 column, 1079 gives 2, and 5000 gives 13 and
// so 3.
int overview_columns(float width) { return std::clamp(static_cast<int>(std::floor(width / draw::pt(360.0f))), 1, 3); }

// For a model with 3 entries in one topic and 1 in another at version "2.0", this gives "4
// capabilities in 2 topics · version 2.0".
std::string overview_count_line(const data::IndexModel& model) {
  return msg::fill("{} capabilities in {} topics · version {}", data::capability_count(model), model.topics.size(),
                   model.version);
}

void model_overview(state::App& app, float width, const draw::Palette& colours, std::string_view model_id) {
  const data::IndexModel* model = data::find_model(data::catalogue(), model_id);
  // An id missing from the catalogue draws nothing at all.
  if (model == nullptr) return;
  std::optional<std::string> chosen;
  {
    draw::IdScope overview_id("overview");
    model_card(*model, width, colours);
    draw::space(10);

    // The grid is laid out in rows of n topics, with first stepping by n; with 5 topics and n = 2
    // the rows start at 0, 2 and 4, and the last row's second column finds index 5 past the end
    // and stays empty.
    const int n = overview_columns(width);
    for (std::size_t first = 0; first < model->topics.size(); first += static_cast<std::size_t>(n)) {
      // Scoping each row by its first index keeps the cards' ids apart from row to row.
      draw::IdScope row_id(static_cast<int>(first));
      draw::columns(n, width, [&](int column, float column_width) {
        const std::size_t index = first + static_cast<std::size_t>(column);
        if (index < model->topics.size()) topic_card(model->topics[index], column_width, colours, chosen);
      });
      draw::space(6);
    }
  }
  // The model id may be the screen's own text: copy it before the screen changes.
  if (chosen) state::open_capability(app, std::string(model_id), *chosen, state::ComputeNow::Yes);
}

}  // namespace views
