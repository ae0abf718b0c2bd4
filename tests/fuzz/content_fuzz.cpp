// Fuzzes the readers of outside text: the first byte picks what the rest is
// read as (a record's fields, a template, a scene, a script); nothing may
// crash, leak or hit undefined behaviour, whatever the text.
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/script.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

enum class Kind { Turret, AOE, Support };
VK_ENUM(Kind, Turret, AOE, Support);

class Part : public vk::Component {
  VK_COMPONENT(Part)
 public:
  float speed = 1;
};

// Level holds a vector of itself, so the reader recurses as deep as the text nests, and each depth
// can again carry references to a Part or a game object.
struct Level {
  float damage = 1;
  std::vector<int> cost;
  Part* part = nullptr;
  vk::GameObject* marker = nullptr;
  std::vector<Level> nested;
};

// One field for each shape of value the readers are tried on: integers of several widths, floats,
// vectors, an enum, lists of lists, and a Level held by value, in a list and behind a shared_ptr.
struct Record {
  bool flag = false;
  int count = 0;
  unsigned char small = 0;
  long long big = 0;
  float speed = 0;
  double precise = 0;
  std::string text;
  std::string icon;
  Kind kind = Kind::Turret;
  glm::vec2 v2{0};
  glm::vec3 v3{0};
  glm::vec4 v4{0};
  glm::vec4 tint{1};
  glm::vec3 rgb{0};
  glm::quat rot{1, 0, 0, 0};
  std::vector<float> list;
  std::vector<std::vector<int>> grid;
  std::vector<Level> levels;
  Level single;
  std::shared_ptr<Level> shared;
};

// References in each form used here: raw pointers, a handle, a list of pointers and a list of
// handles. They sit beside a whole Record, so a template or scene reaches both kinds of field
// through one component.
class Holder : public vk::Component {
  VK_COMPONENT(Holder)
 public:
  Record record;
  vk::GameObject* object = nullptr;
  vk::Transform* pivot = nullptr;
  vk::Handle<Holder> other;
  Part* part = nullptr;
  std::vector<Part*> parts;
  std::vector<vk::Handle<vk::GameObject>> objects;
};

VK_FIELDS(Level, f) {
  f.Add("damage", &Level::damage);
  f.Add("cost", &Level::cost);
  f.Add("part", &Level::part);
  f.Add("marker", &Level::marker);
  f.Add("nested", &Level::nested);
}

VK_FIELDS(Record, f) {
  f.Add("flag", &Record::flag);
  f.Add("count", &Record::count);
  f.Add("small", &Record::small);
  f.Add("big", &Record::big);
  f.Add("speed", &Record::speed);
  f.Add("precise", &Record::precise);
  f.Add("text", &Record::text);
  // The member is a plain string like text, but it is registered through Sprite; likewise tint and
  // rgb are vectors registered through Color. The same C++ types are thus bound in two ways.
  f.Sprite("icon", &Record::icon);
  f.Add("kind", &Record::kind);
  f.Add("v2", &Record::v2);
  f.Add("v3", &Record::v3);
  f.Add("v4", &Record::v4);
  f.Color("tint", &Record::tint);
  f.Color("rgb", &Record::rgb);
  f.Add("rot", &Record::rot);
  f.Add("list", &Record::list);
  f.Add("grid", &Record::grid);
  f.Add("levels", &Record::levels);
  f.Add("single", &Record::single);
  f.Add("shared", &Record::shared);
}

VK_REGISTER_COMPONENT(Part, f) { f.Add("speed", &Part::speed); }
VK_REGISTER_COMPONENT(Holder, f) {
  f.Add("record", &Holder::record);
  f.Add("object", &Holder::object);
  f.Add("pivot", &Holder::pivot);
  f.Add("other", &Holder::other);
  f.Add("part", &Holder::part);
  f.Add("parts", &Holder::parts);
  f.Add("objects", &Holder::objects);
}

// Returns true only so that its call can initialise a static.
bool Init() {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_FUZZ_ASSETS);
  return true;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static runs Init on the first input only; the later inputs of the process reuse that
  // setup.
  static const bool ready = fuzz::Init();
  (void)ready;
  // Without a first byte there is no case to pick, and size - 1 below would wrap round to a huge
  // length. One byte alone is fine: the text is then empty.
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  vk::ContentReport report;
  // The remainder spreads all byte values over the four readers: 4 gives a record, 5 a template, 7
  // a script, and 6 falls to the default, a scene.
  switch (data[0] % 4) {
    case 0: {
      fuzz::Record r;
      vk::ReadRecordText(text, *vk::TypeOf<fuzz::Record>(), &r, report, "fuzz.json");
      break;
    }
    case 1: {
      // A template, then a copy of it (which remaps its references).
      if (vk::GameObject* t = vk::Resources::BuildTemplateText(text, "fuzz.json")) {
        vk::GameObject* copy = vk::Instantiate(t);
        // Both objects are destroyed at once rather than left for a later frame, since no frame is
        // run in this case.
        vk::DestroyImmediate(copy);
        vk::DestroyImmediate(t);
      }
      break;
    }
    case 3: {
      // A script, read and run for a few frames (its input commands queue
      // events, its drags make their moves as they come due).
      vk::ScriptRunner script;
      if (script.Parse(text, "fuzz.txt")) {
        vk::Input input;
        // The frames count from 1 and the clock follows them at 60 a second, so the script sees
        // times of about 0.017, 0.033 and 0.05 s.
        for (long frame = 1; frame <= 3; ++frame) script.Update(input, frame, double(frame) / 60);
      }
      break;
    }
    default: {
      vk::SceneManager::CreateEmpty("Fuzz");
      {
        // The inner block ends the batch before Shutdown is called.
        vk::ActivationBatch batch;
        vk::Resources::BuildSceneText(text, "scenes/Fuzz.json");
      }
      vk::Engine::Shutdown();
      break;
    }
  }
  vk::Resources::ClearReport();
  return 0;
}
