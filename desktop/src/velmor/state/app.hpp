#pragma once
// The application object: everything the window shows and remembers between frames. It
// belongs to the window's thread; workers see only the copies their jobs carry and
// report back through the channel whose receiving end it holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor/compute/answer.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/data/models.hpp"
#include "velmor/data/records.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/search/question.hpp"
#include "velmor/state/shown_figure.hpp"
#include "velmor/state/workers.hpp"

struct ImGuiContext;

namespace state {

// The capability open in the central panel.
struct CapabilityView {
  std::string key;
  std::string title;  // the catalogue's name, else the key with blanks for "_"
  std::string topic;  // the first catalogue topic listing it, else empty
  compute::CapabilityForm form;
  std::optional<compute::ShownAnswer> answer;
  std::vector<ShownFigure> figures;
  const data::ModelEntry* model = nullptr;
  const data::CapData* cap = nullptr;              // none when the catalogue lacks the key
  draw::Theme figures_theme = draw::Theme::Light;  // the theme the figures were drawn in
  bool computing = false;
};

// What the central panel shows: the model's overview after start-up and "Home", the
// overview of a chosen model, or an open capability.
struct StartScreen {};
struct OverviewScreen {
  std::string_view model_id;  // an id of the model table
};
using Screen = std::variant<StartScreen, OverviewScreen, CapabilityView>;

struct CapabilityRef {
  std::string model_id;
  std::string key;
  bool operator==(const CapabilityRef&) const = default;
};

// Turns the figures of an accepted message into the view's figures with their textures.
using Upload = std::vector<ShownFigure> (*)(compute::Figures);
// The figures without textures: each card then says its figure could not be drawn. The
// window's upload until it makes textures of the images.
std::vector<ShownFigure> untextured_figures(compute::Figures figures);
// No image for any SVG: what a theme switch's redraw gives until the window rasterises SVG.
std::shared_ptr<const compute::FigureImage> no_image(std::string_view svg, draw::Theme theme, float scale);

// Everything the application object reaches beyond its own state: the threads it starts,
// the question reader, and the steps that make images and textures of figures. The window
// puts its own in; tests put recorders and fakes in their place.
struct Services {
  Repaint repaint;  // asks the window for a frame, from any thread
  bool (*start_warm_up)() = &state::start_warm_up;
  bool (*start_worker)(ComputeJob) = &start_compute_worker;
  bool (*start_redraw)(RedrawJob) = &start_redraw_worker;
  const search::Engine* engine = &search::installed_engine();
  Upload upload = &untextured_figures;
  Rasterise rasterise = &no_image;
};

// What the window gives the application object at its creation.
struct AppContext {
  ImGuiContext* toolkit = nullptr;               // receives the fonts and the theme; none without a toolkit
  float scale = 1.0f;                            // the window's content scale
  draw::Theme system_theme = draw::Theme::Dark;  // the system's preference, read once at start
  Services services;
};

struct App {
  Screen screen = StartScreen{};
  std::string search;    // the search box's text
  std::string question;  // the question box's text
  std::optional<search::QuestionReading> reading;
  std::optional<search::NotUnderstood> not_understood;
  std::optional<std::string> focus;      // the input the capability view focuses next frame
  std::optional<CapabilityRef> read_as;  // the capability the stored reading was applied to
  std::optional<CapabilityRef> reveal;   // just opened: the topic tree opens its way to it
  WorkerChannel::Sender tx;
  WorkerChannel::Receiver rx;
  // The highlighted search result, if any: the open capability's row after an opening,
  // none after Home or the overview, the first row after an edit, then where Down and Up
  // take it.
  std::optional<std::size_t> selected;
  std::uint64_t request = 0;  // a worker's result counts only while it carries this number
  draw::Theme theme = draw::Theme::Dark;
  bool focus_search = false;
  bool about_open = false;
  bool scroll_to_top = false;

  float scale = 1.0f;  // the window's content scale, renewed when it changes
  Services services;

  App() : App(WorkerChannel::open()) {}

  // Installs the fonts, applies the theme (the system's without one), starts the warm-up
  // and then reads "--ask" or, without it, opens "--open" ("model" or "model/capability").
  static App create(const AppContext& context, const std::optional<std::string>& open, std::optional<draw::Theme> theme,
                    const std::optional<std::string>& ask);

  // The open capability, if any.
  CapabilityView* view();
  const CapabilityView* view() const;

 private:
  explicit App(std::pair<WorkerChannel::Sender, WorkerChannel::Receiver> ends)
      : tx(std::move(ends.first)), rx(std::move(ends.second)) {}
};

}  // namespace state
