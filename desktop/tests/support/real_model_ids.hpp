#pragma once
// The ids of the real model and of its capability that the tests of the application's
// state, frames and views open: the Zener regulator.

#include <string_view>

namespace real_model {

inline constexpr std::string_view model_id = "electronics_engineering";
inline constexpr std::string_view zener = "elx_zener_regulator";

}  // namespace real_model
