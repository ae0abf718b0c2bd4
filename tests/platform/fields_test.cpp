// Designer-set fields read from content text: every kind of value, what a
// designer's mistakes produce, and that a bad value leaves the default.
#include "platform/content.h"
#include "platform/fields.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sample {

enum class Mode { Off, Slow, Fast = 5 };
enum class Axis_ : unsigned char { X, Y, Z };

struct Level {
  float damage = 5;            // per shot
  std::vector<int> cost;       // per resource kind
};

struct Base {
  int ID = -1;
  std::string name = "unnamed";
};

struct Record : Base {
  bool flag = false;
  int count = 3;
  unsigned char small = 7;
  float speed = 1.5f;
  double precise = 0.25;
  std::string icon;
  Mode mode = Mode::Slow;
  Axis_ axis = Axis_::Y;
  glm::vec3 position{1, 2, 3};
  glm::vec2 size{1, 1};
  glm::vec4 tint{1, 1, 1, 1};
  glm::vec3 rgb{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  std::vector<float> weights;
  std::vector<Level> levels;
  Level single;
  std::shared_ptr<Level> shared;
};

VK_ENUM(Mode, Off, Slow, Fast = 5);
VK_ENUM(Axis_, X, Y, Z);

VK_FIELDS(Level, f) {
  f.Add("damage", &Level::damage);
  f.Add("cost", &Level::cost);
}

VK_FIELDS(Base, f) {
  f.Add("ID", &Base::ID);
  f.Add("name", &Base::name);
}

VK_FIELDS(sample::Record, f) {
  f.Base<Base>();
  f.Add("flag", &Record::flag);
  f.Add("count", &Record::count);
  f.Add("small", &Record::small);
  f.Add("speed", &Record::speed);
  f.Add("precise", &Record::precise);
  f.Sprite("icon", &Record::icon);
  f.Add("mode", &Record::mode);
  f.Add("axis", &Record::axis);
  f.Add("position", &Record::position);
  f.Add("size", &Record::size);
  f.Color("tint", &Record::tint);
  f.Color("rgb", &Record::rgb);
  f.Add("rotation", &Record::rotation);
  f.Add("weights", &Record::weights);
  f.Add("levels", &Record::levels);
  f.Add("single", &Record::single);
  f.Add("shared", &Record::shared);
}

}  // namespace sample

namespace vk {
namespace {

using sample::Record;

TEST(Fields, EveryKindReadsFromContent) {
  Record r;
  ContentReport report;
  ASSERT_TRUE(ReadRecordText(R"({
    "ID": 4, "name": "Sentry Gun", "flag": true, "count": -12, "small": 255, "speed": 2.5,
    "precise": 1e-9, "icon": "Sentry", "mode": "Fast", "axis": 2, "position": [0.5, -1, 7],
    "size": [3, 4], "tint": "#FF800040", "rgb": "#00ff7f", "rotation": [0, 90, 0],
    "weights": [1, 2.5], "levels": [{"damage": 8, "cost": [10, 0, 0]}, {}],
    "single": {"damage": 1}, "shared": {"cost": [1]}, "count": 6
  })",
                             *TypeOf<Record>(), &r, report, "t.json"));
  EXPECT_TRUE(report.empty()) << (report.empty() ? "" : report.problems()[0].Text());
  EXPECT_EQ(r.ID, 4);
  EXPECT_EQ(r.name, "Sentry Gun");
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(r.count, 6);  // the last of a repeated key wins, as JSON readers do
  EXPECT_EQ(r.small, 255);
  EXPECT_FLOAT_EQ(r.speed, 2.5f);
  EXPECT_DOUBLE_EQ(r.precise, 1e-9);
  EXPECT_EQ(r.icon, "Sentry");
  EXPECT_EQ(r.mode, sample::Mode::Fast);
  EXPECT_EQ(r.axis, sample::Axis_::Z);
  EXPECT_EQ(r.position, glm::vec3(0.5f, -1, 7));
  EXPECT_EQ(r.size, glm::vec2(3, 4));
  EXPECT_NEAR(r.tint.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(r.tint.a, 64 / 255.0f, 1e-6);
  EXPECT_EQ(r.rgb, glm::vec3(0, 1, 127 / 255.0f));
  // yaw 90 turns forward (+z) to +x
  const glm::vec3 forward = r.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);
  EXPECT_EQ(r.weights, (std::vector<float>{1, 2.5f}));
  ASSERT_EQ(r.levels.size(), 2u);
  EXPECT_EQ(r.levels[0].damage, 8);
  EXPECT_EQ(r.levels[0].cost, (std::vector<int>{10, 0, 0}));
  EXPECT_EQ(r.levels[1].damage, 5);  // an empty record keeps every default
  EXPECT_EQ(r.single.damage, 1);
  ASSERT_TRUE(r.shared);
  EXPECT_EQ(r.shared->cost, (std::vector<int>{1}));
  EXPECT_EQ(r.shared->damage, 5);
}

// Each mistake is reported at its place and the field keeps its default.
TEST(Fields, MistakesAreReportedAndKeepTheDefault) {
  const struct {
    const char* json;
    const char* place;
    const char* what;
  } cases[] = {
      {R"({"speed": "fast"})", "/speed", "expected a number, got a string"},
      {R"({"count": 2.5})", "/count", "expected a whole number, got a number"},
      {R"({"count": 1e12})", "/count", "number out of range"},
      {R"({"small": 256})", "/small", "number out of range"},
      {R"({"small": -1})", "/small", "number out of range"},
      {R"({"speed": 1e39})", "/speed", "number out of range"},
      {R"({"flag": 1})", "/flag", "expected true or false, got a number"},
      {R"({"name": null})", "/name", "expected a string, got null"},
      {R"({"mode": "Medium"})", "/mode", "unknown value \"Medium\" (one of Off, Slow, Fast)"},
      {R"({"mode": 3})", "/mode", "no value 3 (one of Off, Slow, Fast)"},
      {R"({"mode": [1]})", "/mode", "expected a name or a number, got a list"},
      {R"({"position": [1, 2]})", "/position", "expected a list of 3 numbers, got a list of 2"},
      {R"({"position": [1, "2", 3]})", "/position", "element 1: expected a number, got a string"},
      {R"({"tint": "#12345"})", "/tint", "expected colour \"#RRGGBB\" or \"#RRGGBBAA\", got a string"},
      {R"({"tint": "#GG0000"})", "/tint", "expected colour \"#RRGGBB\" or \"#RRGGBBAA\", got a string"},
      {R"({"rgb": "#11223344"})", "/rgb", "expected colour \"#RRGGBB\", got a string"},
      {R"({"rotation": {"y": 90}})", "/rotation",
       "expected a list of 3 numbers, got an object (Euler degrees [x, y, z])"},
      {R"({"weights": 1})", "/weights", "expected a list, got a number"},
      {R"({"levels": [{}, {"damage": true}]})", "/levels/1/damage", "expected a number, got true or false"},
      {R"({"levels": [{"range": 4}]})", "/levels/0/range", "unknown field \"range\" of Level"},
      {R"({"Speed": 3})", "/Speed", "unknown field \"Speed\" of Record"},
      {R"({"a/b~": 3})", "/a~1b~0", "unknown field \"a/b~\" of Record"},
      {R"({"single": 3})", "/single", "expected an object, got a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Record r;
    ContentReport report;
    LogCapture log;
    ASSERT_TRUE(ReadRecordText(c.json, *TypeOf<Record>(), &r, report, "Prefabs/X.json"));
    ASSERT_EQ(report.count(), 1u);
    EXPECT_EQ(report.problems()[0].file, "Prefabs/X.json");
    EXPECT_EQ(report.problems()[0].place, c.place);
    EXPECT_EQ(report.problems()[0].what, c.what);
    EXPECT_TRUE(log.HasWarning(std::string("Prefabs/X.json ") + c.place + ": " + c.what));
    const Record fresh;
    EXPECT_EQ(r.speed, fresh.speed);
    EXPECT_EQ(r.count, fresh.count);
    EXPECT_EQ(r.small, fresh.small);
    EXPECT_EQ(r.mode, fresh.mode);
    EXPECT_EQ(r.position, fresh.position);
    EXPECT_EQ(r.tint, fresh.tint);
    EXPECT_EQ(r.name, fresh.name);
  }
}

TEST(Fields, BrokenTextIsReportedWithItsPlace) {
  Record r;
  ContentReport report;
  EXPECT_FALSE(ReadRecordText("{\"speed\": 2,\n \"count\": }", *TypeOf<Record>(), &r, report, "a.json"));
  ASSERT_EQ(report.count(), 1u);
  EXPECT_NE(report.problems()[0].what.find("broken JSON: parse error at line 2"), std::string::npos)
      << report.problems()[0].what;
  EXPECT_EQ(r.speed, 1.5f);
  EXPECT_FALSE(ReadRecordText("[1, 2]", *TypeOf<Record>(), &r, report, "a.json"));
  EXPECT_EQ(report.problems()[1].what, "expected an object, got a list");
  // A number no type can hold is broken text too, not a crash.
  EXPECT_FALSE(ReadRecordText(R"({"precise": 1e02030})", *TypeOf<Record>(), &r, report, "a.json"));
  EXPECT_EQ(report.problems()[2].what.rfind("broken JSON: number overflow", 0), 0u) << report.problems()[2].what;
}

TEST(Fields, DescriptionsCarryBasesAndFlags) {
  const RecordInfo* info = RecordOf(*TypeOf<Record>());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "Record");
  EXPECT_EQ(info->fields[0].name, "ID");  // base fields come first, as declared
  ASSERT_NE(info->Find("icon"), nullptr);
  EXPECT_EQ(info->Find("icon")->flags & kFieldSprite, kFieldSprite);
  EXPECT_EQ(info->Find("levels")->type->element->kind, FieldKind::Record);
  EXPECT_EQ(info->Find("nothing"), nullptr);
  // The base field is written through the derived object.
  Record r;
  *static_cast<int*>(info->Find("ID")->address(&r)) = 9;
  EXPECT_EQ(r.ID, 9);
}

}  // namespace
}  // namespace vk
