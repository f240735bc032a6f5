#pragma once
// The domain library's public face: the domain static, that is the model pack loaded from
// the embedded model data with this library's dispatcher installed in it. It is built
// once per process, on first use by whichever thread comes first, and only read after.

#include <string_view>

#include "zelq/model/pack.hpp"

namespace electronics_engineering {

// The model id of this domain library, as the model data and the catalogues name it.
std::string_view model_id();

// The domain static, built first if no thread has built it yet.
const pack::Pack& model();

// Builds the domain static unless it is built; returns at once when it is.
void force_model();

// The one-time builder behind model() and force_model(): of several threads that come
// first at the same time, one builds and the others wait. A model data text that does
// not load stops the building thread ("the bundled model data is valid: " and the
// loader's error in quotes); the static then stays unbuilt and the next use tries again.
void init_model();

}  // namespace electronics_engineering
