/*
 * Derives the program's names from the first entry of MODELS and the family catalogue.
 */
#include "velmor/data/identity.hpp"

#include "velmor/data/family.hpp"
#include "velmor/data/models.hpp"

namespace data {

std::string window_title(const std::vector<data::IndexModel>& catalogue) {
  const data::IndexModel* model = data::find_model(catalogue, data::MODELS[0].id);
  return model == nullptr ? "Velmor" : "Velmor " + model->display;
}

std::string window_title() { return window_title(data::catalogue()); }

// This is fixed text, not read from MODELS.
std::string app_id() { return std::string("velmor-") + "electronics-engineering"; }

}  // namespace data
