#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/reader_fixture.hpp"
#include "zelq/ask/read/value_lists.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using reader_test::bound_texts;
using reader_test::described_input;
using reader_test::Need;
using reader_test::procedure_with;
using reader_test::ReaderModel;
using reader_test::used_positions;
using reader_test::value_text;
using Bound = std::map<std::string, std::string>;
using Notes = std::vector<std::string>;

struct ListsRead {
  std::vector<std::string> lists;  // the collected lists' values
  std::vector<std::size_t> used;
  Notes notes;
  Bound bound;
  std::uint64_t unread = 0;
};

ListsRead read_lists(const ReaderModel& model, std::string_view key, std::string_view text) {
  const std::vector<ask::QuestionToken> tokens = ask::tokenize(text);
  ask::ReadingState state(tokens.size());
  const ask::ProcedureQuestion question{model.pack, model.index, model.procedure(key), tokens};
  ask::collect_value_lists(question, state);
  ListsRead out;
  for (const ask::ValueList& list : state.lists) out.lists.push_back(value_text(list.value));
  out.used = used_positions(state.used);
  ask::place_value_lists(question, state);
  out.notes = state.doubt_notes;
  out.bound = bound_texts(state.bound);
  out.unread = state.unread;
  return out;
}

const ReaderModel& list_model() {
  static const ReaderModel model({
      procedure_with("spectrum", "Spectrum", {described_input("x", "number", "samples", "vector")}),
      procedure_with("plain", "Plain", {described_input("G", "number", "gain")}),
      procedure_with("grid", "Grid",
                     {described_input("v", "number", "voltages", "vector"),
                      described_input("A", "number", "coupling", "matrix", Need::Optional)}),
      procedure_with(
          "iv", "Curve",
          {described_input("V", "number", "voltages", "vector"), described_input("I", "number", "currents", "vector")}),
  });
  return model;
}

TEST(AskValueLists, CollectRunsAndGroups) {
  struct Case {
    const char* key;
    const char* question;
    std::vector<std::string> lists;
    std::vector<std::size_t> used;
    Notes notes = {};
  };
  const Case cases[] = {
      {"spectrum", "x is 1, 2, 3 and 4", {"[1.0,2.0,3.0,4.0]"}, {2, 4, 6, 8}},
      {"spectrum", "1, 2, and 3", {"[1.0,2.0,3.0]"}, {0, 2, 5}},
      {"spectrum", "0.25, 1e400, 2", {"[0.25,null,2.0]"}, {0, 2, 4}},
      {"spectrum", "1 2 3", {}, {}},            // numbers must be separated
      {"spectrum", "1 and 2 and 3", {}, {}},    // "and" ends a run of two
      {"spectrum", "4, 5 and 6, 7", {}, {}},    // "and" before a comma joins sentences
      {"plain", "1, 2, 3 and 4", {}, {}},       // runs only for a procedure with list inputs
      {"spectrum", "(1, 2) and (3, 4)", {"[1,2]", "[3,4]"}, {0, 2},
       {"points written as pairs are read only by a documented form",
        "points written as pairs are read only by a documented form"}},
      {"spectrum", "take [a, b]", {}, {1}, {"a list that is not a list of numbers"}},
      {"plain", "take [1, 2]", {"[1,2]"}, {1}},  // groups are collected for every procedure
  };
  for (const Case& c : cases) {
    const ListsRead read = read_lists(list_model(), c.key, c.question);
    EXPECT_EQ(read.lists, c.lists) << c.key << ": " << c.question;
    EXPECT_EQ(read.used, c.used) << c.key << ": " << c.question;
    // The pair note comes from collection; placement may add its own after it.
    EXPECT_EQ(Notes(read.notes.begin(), read.notes.begin() + std::min(read.notes.size(), c.notes.size())), c.notes)
        << c.key << ": " << c.question;
  }
}

TEST(AskValueLists, RunStopsAtTwoThousandNumbers) {
  // Longer than any question the tokenizer gives: the run is made token by token.
  const std::vector<ask::QuestionToken> pattern = ask::tokenize("0, 1");
  std::vector<ask::QuestionToken> long_run;
  for (int k = 0; k < 2003; ++k) {
    if (k > 0) long_run.push_back(pattern[1]);
    ask::QuestionToken number = pattern[0];
    number.text = std::to_string(k);
    number.value = k;
    long_run.push_back(number);
  }
  ask::ReadingState state(long_run.size());
  const ask::ProcedureQuestion question{list_model().pack, list_model().index, list_model().procedure("spectrum"),
                                        long_run};
  ask::collect_value_lists(question, state);
  // The scan goes on after the 2000th number: the three after it make a run of their own.
  ASSERT_EQ(state.lists.size(), 2u);
  EXPECT_EQ(state.lists[0].value.as_json().as_array().size(), 2000u);
  EXPECT_EQ(state.lists[0].position, 0u);
  EXPECT_EQ(reader_test::value_text(state.lists[1].value), "[2000.0,2001.0,2002.0]");
  EXPECT_EQ(state.lists[1].position, 2u * 2000u);
}

TEST(AskValueLists, PlaceListsOnInputs) {
  struct Case {
    const char* key;
    const char* question;
    Bound bound;
    Notes notes;
    std::uint64_t unread;
  };
  const Case cases[] = {
      {"spectrum", "samples [1, 2, 3]", {{"x", "[1,2,3]"}}, {}, 0},
      {"spectrum", "samples [[1, 2], [3, 4]]", {}, {}, 1},  // a matrix fits no vector
      {"plain", "take [1, 2]", {}, {}, 1},                  // no list input at all
      {"spectrum", "[1, 2] and [3, 4]", {{"x", "[1,2]"}}, {}, 1},
      // Required vector first, optional matrix after: the matrix written first is unread.
      {"grid", "[[1, 2], [3, 4]] and [5, 6, 7]", {{"v", "[5,6,7]"}}, {}, 1},
      {"grid", "[5, 6] and [[1, 2], [3, 4]]", {{"A", "[[1,2],[3,4]]"}, {"v", "[5,6]"}}, {}, 0},
      // Words before each list tell the inputs apart, whatever the order.
      {"iv", "currents [1, 2], voltages [3, 4]", {{"I", "[1,2]"}, {"V", "[3,4]"}}, {}, 0},
      // Words that fit one input for both lists: the lists go in order, with a note.
      {"iv", "currents [1, 2], currents [3, 4]", {{"I", "[3,4]"}, {"V", "[1,2]"}},
       {"which list is which is not clear from the words before them"}, 0},
  };
  for (const Case& c : cases) {
    const ListsRead read = read_lists(list_model(), c.key, c.question);
    EXPECT_EQ(read.bound, c.bound) << c.key << ": " << c.question;
    EXPECT_EQ(read.notes, c.notes) << c.key << ": " << c.question;
    EXPECT_EQ(read.unread, c.unread) << c.key << ": " << c.question;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
