#pragma once
// The question entry: a question in words read into one capability of the model and
// answered, as the QuestionAnswer JSON object that the desktop reads into the capability
// view. The road:
//
//   1. limits         2000 characters, 400 tokens, not empty
//   2. forms          a question worded like a documented question is read by its form
//   3. candidates     the question's words searched; the relation reader and the
//                     procedure reader (first 12 hits down to 0.3 × the best) read it
//   4. order          readings sorted, a meaning word noted, complete formulas first,
//                     diagnostic lines under ZELQ_ASK_DEBUG=1
//   5. choice         the reading answered, or an ambiguous or out-of-scope reply
//
// Never fails: every refusal is a reply with an outcome code and a message. Runs on the
// calling thread; only the index cache's lock is taken. A complete reading is solved
// here, without a work limit.

#include <string_view>

#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace ask {

// The reply to the question. The pack is the one the solver answers with (its dispatcher
// installed); its search index comes from the process-wide cache.
json::Value ask_question(const pack::Pack& pack, std::string_view text);

}  // namespace ask
