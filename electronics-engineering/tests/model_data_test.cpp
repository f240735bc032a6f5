/*
 * Checks the embedded model data text in three ways. It must load into a pack with the expected
 * identity, 63 kinds and the listed term members. Every kind's unit must parse to an SI unit
 * (factor 1) of the kind's own dimension, and every label must point at a known kind. The text
 * must also have its members sorted and be written in the spaced layout, byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "electronics_engineering/model_data.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/model/units.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// True when the members of every object in the value are in ascending byte order.
bool members_sorted(const json::Value& value) {
  if (value.is_array()) {
    for (const json::Value& item : value.as_array())
      if (!members_sorted(item)) return false;
  }
  if (!value.is_object()) return true;
  const json::Member* previous = nullptr;
  for (const json::Member& member : value.as_object()) {
    // The comparison is strict, so two members with the same name also count as unsorted.
    if (previous != nullptr && !(previous->name < member.name)) return false;
    if (!members_sorted(member.value)) return false;
    previous = &member;
  }
  return true;
}

TEST(ModelData, EmbeddedTextLoadsIntoThePack) {
  auto loaded = pack::load_pack(electronics_engineering::model_data_text());
  ASSERT_TRUE(loaded.ok()) << loaded.error().text;
  const pack::Pack& p = loaded.value();
  EXPECT_EQ(p.model, "electronics_engineering");
  EXPECT_EQ(p.distribution, "electronics-engineering-velmor");
  EXPECT_EQ(p.version, "1.0.0");
  EXPECT_TRUE(p.relations.empty());
  EXPECT_EQ(p.kinds.size(), 63u);
  ASSERT_TRUE(p.terms.is_object());
  for (const char* member : {"context", "implied", "kind_tags", "refine", "role_default_tags", "sign", "unsupported"})
    EXPECT_NE(p.terms.find(member), nullptr) << member;
}

TEST(ModelData, KindsAreSiUnitsOfTheirDimensions) {
  const pack::Pack p = pack::load_pack(electronics_engineering::model_data_text()).value();
  for (const auto& [name, kind] : p.kinds) {
    auto unit = units::parse(kind.unit);
    ASSERT_TRUE(unit.ok()) << name;
    EXPECT_EQ(unit.value().dim, kind.dim) << name;
    EXPECT_EQ(unit.value().factor, 1.0) << name;
    // Exactly one kind may be a difference, the one named temperature_difference.
    EXPECT_EQ(kind.difference, name == "temperature_difference") << name;
  }
  // Pins capacitance to the base-unit dimension of the farad, A^2 s^4 per kg m^2.
  EXPECT_EQ(p.kinds.at("capacitance").dim, units::parse("A^2*s^4/(kg*m^2)").value().dim);
  for (const auto& [phrase, label] : p.labels) EXPECT_EQ(p.kinds.count(label.kind), 1u) << phrase;
}

TEST(ModelData, WrittenSortedWithSpacedSeparators) {
  const std::string_view text = electronics_engineering::model_data_text();
  const json::Value root = json::parse(text).value();
  EXPECT_TRUE(members_sorted(root));
  // The spaced writer must reproduce the text exactly, so its separators and member order decide
  // how the data file is laid out.
  EXPECT_EQ(json::write(root, json::Layout::Spaced), text);
  EXPECT_NE(root.find("skipped"), nullptr);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
