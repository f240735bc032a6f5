/*
 * Gives this domain library its fixed model id.
 */
#include "lib.hpp"

namespace electronics_engineering {

// The view refers to a string literal, so it never dangles.
std::string_view model_id() { return "electronics_engineering"; }

}  // namespace electronics_engineering
