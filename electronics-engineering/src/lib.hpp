#pragma once
// The domain library's public face.

#include <string_view>

namespace electronics_engineering {

// The model id of this domain library, as the model data and the catalogues name it.
std::string_view model_id();

}  // namespace electronics_engineering
