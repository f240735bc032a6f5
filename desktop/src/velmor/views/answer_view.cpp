/*
 * Builds the answer card, the explanation card and the figure grid. An unsolved answer shows its
 * title and message only; a solved one shows one tile per value, then the equation, the
 * assumptions and the timing. Each tile shows a value text cut to a set length, with the exact
 * value as its hover text and a Copy button that copies the exact value with its unit. Figures are
 * laid out in rows of one or two columns, depending on the width.
 */
#include "velmor/views/answer_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/views/capability_view.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/solve/engine.hpp"

namespace views {
namespace {

// Counted in characters as `uni::char_count` counts them, not bytes; a longer text is cut at that
// character's byte offset, so a multi-byte character is never split.
constexpr std::size_t longest_value_text = 1500;

// The value line (name, " = ", value and unit in their own styles) with the full value
// as its hover text, and Copy at the right end of the row.
void value_tile(const compute::ShownValue& value, float width, const draw::Palette& colours) {
  const std::string text = shown_value_text(value.text);
  const std::string unit = " " + value.unit;
  std::vector<draw::Section> parts{
      {value.name, {draw::Family::Monospace, 17.0f}, colours.accent},
      {" = ", {draw::Family::Monospace, 17.0f}, colours.muted},
      {text, draw::bold_font(19.0f), colours.text},
  };
  // The unit piece is added only when there is a unit, so a unitless value gets no trailing space.
  if (!value.unit.empty()) parts.push_back({unit, {draw::Family::Proportional, 16.0f}, colours.text});

  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::BeginGroup();
  // 60 points are kept free for the Copy button; the floor of 1 keeps the width positive in a very
  // narrow tile.
  draw::sections(parts, std::max(width - draw::pt(60.0f), 1.0f));
  draw::hover_text(value.exact);
  ImGui::EndGroup();
  const float line_bottom = ImGui::GetItemRectMax().y;

  const float button_width = ImGui::CalcTextSize("Copy").x + 2.0f * ImGui::GetStyle().FramePadding.x;
  // The cursor goes back to the row's top, so Copy sits beside the value line's first line rather
  // than under it.
  ImGui::SetCursorScreenPos(ImVec2(start.x + width - button_width, start.y));
  if (draw::small_button("Copy")) ImGui::SetClipboardText(copy_text(value).c_str());
  draw::focus::stop();
  draw::hover_text("Copy every digit");
  // The row ends below whichever is taller, the wrapped value or the button. The zero-size Dummy
  // places an item at the moved cursor so the layout takes in the new position.
  const float bottom = std::max(line_bottom, ImGui::GetItemRectMax().y);
  ImGui::SetCursorScreenPos(ImVec2(start.x, bottom));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));

  if (!value.meaning.empty()) draw::label(value.meaning, draw::small_font, colours.muted, width);
}

void figure_card(const state::ShownFigure& shown, float width, const draw::Palette& colours) {
  draw::label(shown.figure.title, draw::bold_font(15.0f), std::nullopt, width);
  if (!shown.texture) {
    draw::label("This figure could not be drawn.", draw::body_font, colours.bad, width);
  } else {
    const ImageSize size = figure_size(width, shown.texture->width, shown.texture->height);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - size.width) / 2.0f);
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(shown.texture->id)),
                 ImVec2(size.width, size.height));
  }
  if (!shown.figure.caption.empty()) draw::label(shown.figure.caption, draw::small_font, colours.muted, width);
}

}  // namespace

std::string_view answer_title(engine::Outcome outcome) {
  switch (outcome) {
    case engine::Solved: return "Answer";
    case engine::InvalidInput: return "An input cannot be used";
    case engine::OutOfScope: return "Outside this model";
    case engine::UnrecognizedFormat: return "Not understood";
    case engine::NeedsInput:
    case engine::InternalError:
    case engine::Ambiguous: return "Not computed";
  }
  // Reached only for a value outside the listed outcomes.
  return "Not computed";
}

std::string time_text(double ms) {
  // The precision follows the unrounded time: 0.999 ms shows as 1.00 ms.
  const int decimals = ms < 1.0 ? 2 : ms < 100.0 ? 1 : 0;
  return numtext::fixed(ms, decimals) + " ms";
}

std::string shown_value_text(std::string_view text) {
  if (uni::char_count(text) <= longest_value_text) return std::string(text);
  return std::string(text.substr(0, uni::byte_offset(text, longest_value_text))) + " …";
}

std::string copy_text(const compute::ShownValue& value) {
  return value.unit.empty() ? value.exact : value.exact + " " + value.unit;
}

int figure_columns(float width) { return width >= draw::pt(900.0f) ? 2 : 1; }

ImageSize figure_size(float available, std::uint32_t pixel_width, std::uint32_t pixel_height) {
  // A zero pixel width gives an empty size and avoids dividing by zero below.
  if (pixel_width == 0) return {0.0f, 0.0f};
  // Each image pixel gets 0.8 point, capped at the available width. Example: a 1000×500 image at
  // 600 available gives min(600, pt(800)); with pt at 1 that is 600 wide, and the height keeps the
  // ratio at 300.
  const float width = std::min(available, draw::pt(0.8f * static_cast<float>(pixel_width)));
  return {width, width * static_cast<float>(pixel_height) / static_cast<float>(pixel_width)};
}

void answer_view(float width, const compute::ShownAnswer& answer, const draw::Palette& colours) {
  draw::Frame card("answer", width, draw::card_style(colours));
  const float inner = card.inner_width();
  draw::label(answer_title(answer.outcome), draw::bold_font(17.0f), answer.solved() ? colours.good : colours.bad,
              inner);
  // A failed answer has no values to show, so only its message follows the title.
  if (!answer.solved()) {
    draw::label(answer.message, draw::body_font, std::nullopt, inner);
    return;
  }
  for (std::size_t i = 0; i < answer.values.size(); ++i) {
    {
      // The index scope gives each tile's frame and Copy button their own ids; the inner braces
      // close the tile frame before the gap is added.
      draw::IdScope tile_id(static_cast<int>(i));
      draw::Frame tile("tile", inner, draw::tile_style(colours));
      value_tile(answer.values[i], tile.inner_width(), colours);
    }
    draw::space(2);
  }
  if (!answer.equation.empty()) draw::label(answer.equation, draw::small_font, colours.muted, inner);
  if (!answer.assumptions.empty())
    draw::label("Assumes: " + msg::joined(answer.assumptions, "; "), draw::small_font, colours.muted, inner);
  draw::label("Computed in " + time_text(answer.ms) + " on this computer.", draw::small_font, colours.muted, inner);
}

void explanation_view(float width, std::string_view explanation, const draw::Palette& colours) {
  draw::Frame card("explanation", width, draw::card_style(colours));
  const float inner = card.inner_width();
  draw::label("What this means", draw::bold_font(17.0f), std::nullopt, inner);
  draw::label(explanation, draw::body_font, std::nullopt, inner);
}

void figure_section(float width, const std::vector<state::ShownFigure>& figures, const draw::Palette& colours) {
  section_caption(colours.muted, "Figures for these inputs", width);
  const int n = figure_columns(width);
  // One pass per row of `n` figures. With an odd count in two columns, the last row's second
  // column finds its index past the end and stays empty.
  for (std::size_t first = 0; first < figures.size(); first += static_cast<std::size_t>(n)) {
    draw::IdScope row_id(static_cast<int>(first));
    draw::columns(n, width, [&](int column, float column_width) {
      const std::size_t index = first + static_cast<std::size_t>(column);
      if (index >= figures.size()) return;
      draw::Frame card("figure", column_width, draw::card_style(colours));
      figure_card(figures[index], card.inner_width(), colours);
    });
    draw::space(8);
  }
}

}  // namespace views
