// The embedded model data (assets/model/, merged at build time).

#include "model_data.hpp"

#include "platform/embed.hpp"

VELMOR_EMBEDDED_TEXT(velmor_model_data)

namespace electronics_engineering {

std::string_view model_data_text() { return velmor_model_data_text(); }

}  // namespace electronics_engineering
