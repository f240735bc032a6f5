#pragma once
// The model catalogue compiled into this library: one JSON text with the model's id,
// distribution id, display name, field, summary, version, topics, a record per
// capability for the desktop (title, purpose, equation and its formula tree, conditions,
// outputs, worked example) and the explanation templates by capability (none here).

#include <string_view>

namespace electronics_engineering {

std::string_view model_catalogue_text();

}  // namespace electronics_engineering
