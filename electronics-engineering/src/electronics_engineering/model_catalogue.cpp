// The embedded model catalogue (assets/catalogue/, merged at build time).

#include "electronics_engineering/model_catalogue.hpp"

#include "zelq/platform/embed.hpp"

VELMOR_EMBEDDED_TEXT(velmor_model_catalogue)

namespace electronics_engineering {

std::string_view model_catalogue_text() { return velmor_model_catalogue_text(); }

}  // namespace electronics_engineering
