/*
 * Finds an id in MODELS by a scan from the front.
 */
#include "velmor/data/models.hpp"

namespace data {

std::optional<std::size_t> model_position(std::string_view id) {
  for (std::size_t i = 0; i < MODELS.size(); ++i)
    if (MODELS[i].id == id) return i;
  return std::nullopt;
}

}  // namespace data
