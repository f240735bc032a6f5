// The embedded model data (assets/model/, merged at build time).

#include "electronics_engineering/model_data.hpp"

#include "zelq/platform/embed.hpp"

VELMOR_EMBEDDED_TEXT(velmor_model_data)

namespace electronics_engineering {

std::string_view model_data_text() { return velmor_model_data_text(); }

}  // namespace electronics_engineering
