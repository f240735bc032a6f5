#pragma once
// The model data compiled into this library: one JSON text that the model pack loads.

#include <string_view>

namespace electronics_engineering {

std::string_view model_data_text();

}  // namespace electronics_engineering
