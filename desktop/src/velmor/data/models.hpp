#pragma once
// The table of installed models: each model's id, its accessor into the engine (the
// domain static, built on first use) and its model catalogue text. Every other part of
// the desktop takes the installed model from here; ids that come from elsewhere (the
// command line, the family catalogue) are compared with the table's ids byte for byte.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "electronics_engineering/lib.hpp"
#include "electronics_engineering/model_catalogue.hpp"
#include "zelq/model/pack.hpp"

namespace data {

struct ModelEntry {
  std::string_view id;
  const pack::Pack& (*model)();
  std::string_view (*catalogue_text)();
};

inline constexpr std::array<ModelEntry, 1> MODELS = {{
    {"electronics_engineering", &electronics_engineering::model, &electronics_engineering::model_catalogue_text},
}};

// The position of the model with this id in MODELS; none for an id not installed.
std::optional<std::size_t> model_position(std::string_view id);

}  // namespace data
