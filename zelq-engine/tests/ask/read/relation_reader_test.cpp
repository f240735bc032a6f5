#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/relation_reader_pack.hpp"
#include "zelq/ask/read/relation_reader.hpp"
#include "zelq/ask/search/index.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// "key -> target | name=value, ... | needs ... | doubt; doubt @score"
std::string describe_reading(const ask::CandidateReading& reading) {
  std::string out = reading.key + " -> " + reading.target.value_or("-") + " |";
  for (const lib::NamedInput& input : reading.inputs) out += " " + input.name + "=" + input.value.as_text();
  out += " | needs";
  for (const std::string& need : reading.needs) out += " " + need;
  out += " |";
  for (const std::string& doubt : reading.doubt) out += " " + doubt + ";";
  out += " @" + std::to_string(static_cast<int>(reading.score)) + (reading.unread == 0 ? "" : " unread");
  return out;
}

struct Read {
  std::vector<std::string> readings;
  std::vector<std::string> notes;
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* out) {
  for (const std::string& reading : read.readings) *out << "\n  " << reading;
  *out << "\n  notes:";
  for (const std::string& note : read.notes) *out << " <" << note << ">";
}

// Every entry of the index as a hit, best first: the relations score 10, 9, 8, 7 in model
// order, the procedure 6.
std::vector<ask::RankedEntry> every_entry(const ask::SearchIndex& index) {
  std::vector<ask::RankedEntry> hits;
  for (std::size_t entry = 0; entry < index.entries.size(); ++entry)
    hits.push_back({entry, 10.0f - static_cast<float>(entry)});
  return hits;
}

Read read_relations_in(const pack::Pack& model, const ask::SearchIndex& index, std::string_view question,
                       const std::vector<ask::RankedEntry>& hits) {
  const std::vector<ask::QuestionToken> tokens = ask::tokenize(question);
  const ask::RelationReadings result = ask::read_relations(model, index, tokens, ask::plain_words(tokens), hits);
  Read out;
  for (const ask::ReaderNote& note : result.notes) out.notes.push_back(note.text);
  for (const ask::CandidateReading& reading : result.readings) out.readings.push_back(describe_reading(reading));
  return out;
}

const char* const uniform_field = "the situation 'uniform field' is not stated;";

TEST(AskRelations, ReadsTheQuestionOnceAndEachRelationOnTheHits) {
  const pack::Pack model = relation_reader_test::model("ask-relations-reader");
  const ask::SearchIndex index = ask::build_index(model);
  ASSERT_EQ(index.entries[1].key, "braking");
  ASSERT_EQ(index.entries[4].key, "trip_planner");
  struct Case {
    const char* question;
    Read expected;
  };
  const Case cases[] = {
      {"What is the weather like?", {{}, {"the asked quantity is not named"}}},
      // Labels of one length for (speed, initial) and (speed, final): no asked label ...
      {"What is the launch landing?", {{}, {"the asked quantity is not named"}}},
      // ... unless a longer label occurs too.
      {"What is the launch landing speed?",
       {{"braking -> v_f | | needs v_i t | the asked 'launch' is not part of final speed; @9"}, {}}},
      // Two labels of one kind and role keep the label; braking's two speeds tie on words.
      {"What is the speed velocity?",
       {{"uniform_motion -> v | | needs x t | the asked 'velocity' is not part of speed; @10"}, {}}},
      {"How long does it take to stop?",
       {{"uniform_motion -> t | | needs x v | @10", "braking -> t | | needs v_f v_i | @9"}, {}}},
      // The implied final speed; the deceleration takes its default.
      {"A car has an initial speed of 20 m/s and comes to rest. How long does it take?",
       {{"uniform_motion -> t | v=20 m/s | needs x | @10", "braking -> t | v_f=0.0 m/s v_i=20 m/s | needs | @9"},
        {}}},
      // ... which the situation rules out on ice.
      {"A car at an initial speed of 20 m/s comes to rest on ice. How long does it take?",
       {{"uniform_motion -> t | v=20 m/s | needs x | @10", "braking -> t | v_f=0.0 m/s v_i=20 m/s | needs a | @9"},
        {}}},
      {"A cart moves at 5 m/s for 10 s. What distance does it travel?",
       {{"uniform_motion -> x | v=5 m/s t=10 s | needs | @10"}, {}}},
      // The exponent is no value: 2 alone is a dimensionless count.
      {"The first part is 2^3 m. What is the whole length?", {{"two_parts -> L | k=2 | needs a b | @7"}, {}}},
      // Two lengths the words cannot tell apart: no placement, no reading.
      {"The parts are 3 m and 4 m. What is the whole length?", {{}, {}}},
      {"What is the part length?",
       {{"uniform_motion -> x | | needs v t | the asked 'part' is not part of distance travelled; @10",
         std::string("plate_field -> d | | needs E V | ") + uniform_field +
             " the asked 'part' is not part of plate gap; @8"},
        {}}},
      // A collection noun among the leftover words gives no doubt.
      {"What are the whole length readings?",
       {{"uniform_motion -> x | | needs v t | the asked 'whole' is not part of distance travelled; @10",
         std::string("plate_field -> d | | needs E V | ") + uniform_field +
             " the asked 'whole' is not part of plate gap; @8",
         "two_parts -> L | | needs a b | @7"},
        {}}},
      // Implied values fill the first open input of their kind and role, in repr notation.
      {"The first part is 3 m. What is the whole length of a tiny part?",
       {{"two_parts -> L | a=3 m b=1e-05 m | needs | @7"}, {}}},
      {"What is the whole length of an odd first part?",
       {{"uniform_motion -> x | | needs v t | the asked 'whole' is not part of distance travelled; @10",
         std::string("plate_field -> d | | needs E V | ") + uniform_field +
             " the asked 'whole' is not part of plate gap; @8",
         "two_parts -> L | a=nan  | needs b | @7"},
        {}}},
      {"What is the field for 10 V across a 2 mm gap?",
       {{std::string("plate_field -> E | V=10 V d=2 mm | needs | ") + uniform_field + " @8"}, {}}},
      {"What is the field for 10 V across a 2 mm gap between parallel plates?",
       {{"plate_field -> E | V=10 V d=2 mm | needs | @8"}, {}}},
      {"What is the field between parallel plates with fringing?", {{}, {}}},
      // A field stated in V/m tags the situation; a plain number never does.
      {"What is the field for 5 V/m?", {{}, {"the wording sets which state a stated quantity belongs to"}}},
      // Reader notes come after the situation doubts and before the leftover words.
      {"What is the distance for speeds [1, 2, 3] m/s?",
       {{"uniform_motion -> x | | needs v t | a list of values; @10",
         std::string("plate_field -> d | | needs E V | ") + uniform_field + " a list of values; @8"},
        {"a list of values"}}},
      {"What is the speed relative to the ground?",
       {{"uniform_motion -> v | | needs x t | the wording 'relative to' is not read by this reader; the asked "
         "'relative' is not part of speed; @10"},
        {"the wording 'relative to' is not read by this reader"}}},
      // The prefix rule serves long sign and refine phrases only.
      {"The train decelerates from 30 m/s. How long does it take?",
       {{"uniform_motion -> t | v=30 m/s | needs x | the wording 'decelerat' is not read by this reader; @10"},
        {"the wording 'decelerat' is not read by this reader"}}},
      {"The driver hits the brakes. How long does it take?",
       {{"uniform_motion -> t | | needs x v | @10", "braking -> t | | needs v_f v_i | @9"}, {}}},
      {"What is the speed of the rockets?", {{"uniform_motion -> v | | needs x t | @10"}, {}}},
  };
  const std::vector<ask::RankedEntry> hits = every_entry(index);
  for (const Case& c : cases) EXPECT_EQ(read_relations_in(model, index, c.question, hits), c.expected) << c.question;
}

TEST(AskRelations, OnlyTheFirstFortyHitsAreExamined) {
  const pack::Pack model = relation_reader_test::model("ask-relations-forty");
  const ask::SearchIndex index = ask::build_index(model);
  const ask::RankedEntry procedure{4, 5.0f}, motion{0, 4.0f};
  const char* question = "A cart moves at 5 m/s for 10 s. What distance does it travel?";

  std::vector<ask::RankedEntry> hits(39, procedure);
  hits.push_back(motion);
  EXPECT_EQ(read_relations_in(model, index, question, hits).readings,
            std::vector<std::string>{"uniform_motion -> x | v=5 m/s t=10 s | needs | @4"});
  hits.insert(hits.begin(), procedure);
  EXPECT_EQ(read_relations_in(model, index, question, hits), (Read{{}, {}}));
}

TEST(AskRelations, TermsOfOtherFormsCountAsEmpty) {
  const char* question = "The car decelerates from 20 m/s and comes to rest. How long does it take?";
  const char* const terms[] = {
      "null",
      R"({"sign": "decelerat", "implied": {"phrase": "comes to rest"}, "unsupported": [["decelerat"]]})",
      R"({"sign": [], "implied": [{"phrase": "comes to rest", "kind": "speed", "role": "initial"}]})",
  };
  for (const char* text : terms) {
    const pack::Pack model = relation_reader_test::model(std::string("ask-relations-terms-") + text, text);
    const ask::SearchIndex index = ask::build_index(model);
    // No note, and no implied final speed: braking cannot place the stated speed.
    EXPECT_EQ(read_relations_in(model, index, question, every_entry(index)),
              (Read{{"uniform_motion -> t | v=20 m/s | needs x | @10"}, {}}))
        << text;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
