/*
 * Converts an input recording between its in-memory lists and a JSON text, and computes a hash
 * that names the state of a folder of JSON assets. Saving builds the whole text in memory, writes
 * it to a temporary file and renames that into place. Loading reads a bounded amount of text and
 * hands it to the parser, which checks each value's presence and type before reading it, and
 * reports the first problem with the place where it was found. Events pass through a pair of
 * helpers that must agree on the item order of each kind, and both directions share one table of
 * kind names.
 */
#include "platform/input_recording.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vk {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The single source of the names written to a recording, searched in both directions. Renaming an
// entry makes recordings that hold the old name fail to load.
constexpr struct {
  InputEvent::Kind kind;
  const char* name;
} kKinds[] = {
    {InputEvent::Kind::KeyDown, "KeyDown"},         {InputEvent::Kind::KeyUp, "KeyUp"},
    {InputEvent::Kind::MouseDown, "MouseDown"},     {InputEvent::Kind::MouseUp, "MouseUp"},
    {InputEvent::Kind::MouseMove, "MouseMove"},     {InputEvent::Kind::MouseWheel, "MouseWheel"},
    {InputEvent::Kind::TouchDown, "TouchDown"},     {InputEvent::Kind::TouchMove, "TouchMove"},
    {InputEvent::Kind::TouchUp, "TouchUp"},         {InputEvent::Kind::TouchCancel, "TouchCancel"},
};

// Matches the exact spelling, case included. `out` is left as it was when no name matches.
bool KindFromName(const std::string& name, InputEvent::Kind& out) {
  for (const auto& k : kKinds)
    if (name == k.name) {
      out = k.kind;
      return true;
    }
  return false;
}

// One event as a short array: [frame, kind, what the kind needs].
json EventToJson(const InputRecording::FrameEvent& fe) {
  const InputEvent& e = fe.event;
  // A kind absent from the table would be written as "?", which the reader refuses as an unknown
  // kind.
  json a = json::array({fe.frame, InputEventKindName(e.kind)});
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
      a.push_back(std::string(KeyName(e.key)));
      break;
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
      a.push_back(e.button);
      // A button event is a move with the button in front, so it goes on to add position and
      // delta: frame, kind, button, x, y, dx, dy, seven items in all. The reader expects exactly
      // that count.
      [[fallthrough]];
    case InputEvent::Kind::MouseMove:
      a.push_back(e.position.x);
      a.push_back(e.position.y);
      a.push_back(e.delta.x);
      a.push_back(e.delta.y);
      break;
    case InputEvent::Kind::MouseWheel:
      a.push_back(e.wheel);
      break;
    case InputEvent::Kind::TouchDown:
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchUp:
      a.push_back(e.button);
      a.push_back(e.position.x);
      a.push_back(e.position.y);
      break;
    case InputEvent::Kind::TouchCancel:
      a.push_back(e.button);
      break;
  }
  return a;
}

// The reverse of EventToJson; "" when it fits, else what is wrong.
std::string EventFromJson(const json& a, InputRecording::FrameEvent& out) {
  // Also guards the reads below: `a[0]` and `a[1]` are touched only once the array is known to
  // hold them.
  if (!a.is_array() || a.size() < 2 || !a[0].is_number_integer() || !a[1].is_string())
    return "an event is [frame, kind, ...]";
  out.frame = a[0].get<long>();
  if (out.frame < 0) return "a frame is 0 or more";
  InputEvent e;
  if (!KindFromName(a[1].get<std::string>(), e.kind)) return "no event kind \"" + a[1].get<std::string>() + "\"";
  // The full length of the array, counting the frame and the kind. A key press such as [12,
  // "KeyDown", "Space"] is 3; the default covers finger down, move and up with finger, x and y,
  // which makes 5.
  std::size_t want = 0;
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: want = 3; break;
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp: want = 7; break;
    case InputEvent::Kind::MouseMove: want = 6; break;
    case InputEvent::Kind::MouseWheel: want = 3; break;
    case InputEvent::Kind::TouchCancel: want = 3; break;
    default: want = 5; break;
  }
  if (a.size() != want) return "a " + a[1].get<std::string>() + " event has " + std::to_string(want) + " items";
  // Checks the types of all the remaining items in one pass, so the typed reads in the switch
  // below cannot throw on a mismatch. Key events carry a name here, every other kind carries
  // numbers.
  for (std::size_t i = 2; i < a.size(); ++i) {
    const bool keyName = (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp);
    if (keyName ? !a[i].is_string() : !a[i].is_number()) return "item " + std::to_string(i) + " has the wrong type";
  }
  // Floats are stored as JSON doubles, so reading a double and narrowing it gives back the float
  // that was saved. A whole number such as 5 is accepted too.
  const auto f = [&](std::size_t i) { return static_cast<float>(a[i].get<double>()); };
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
      e.key = KeyFromName(a[2].get<std::string>());
      if (e.key == Key::None) return "no key \"" + a[2].get<std::string>() + "\"";
      break;
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
      // The pass above lets any number through, so 1.5 has to be refused here before it is read as
      // an int.
      if (!a[2].is_number_integer()) return "a mouse button is a whole number";
      e.button = a[2].get<int>();
      e.position = {f(3), f(4)};
      e.delta = {f(5), f(6)};
      // Marks the delta as given, so that the input queue keeps the recorded movement instead of
      // deriving one from the previous position.
      e.hasDelta = true;
      break;
    case InputEvent::Kind::MouseMove:
      e.position = {f(2), f(3)};
      e.delta = {f(4), f(5)};
      e.hasDelta = true;
      break;
    case InputEvent::Kind::MouseWheel:
      e.wheel = f(2);
      break;
    default:
      if (!a[2].is_number_integer()) return "a finger is a whole number";
      e.button = a[2].get<int>();
      if (e.kind != InputEvent::Kind::TouchCancel) e.position = {f(3), f(4)};
      break;
  }
  // Assigned last, so a refused event leaves `out.event` untouched, though `out.frame` may already
  // be set.
  out.event = e;
  return "";
}

// Gives messages of the form "run.json: events[2]: a frame is 0 or more".
std::string Where(const std::string& name, const std::string& place, const std::string& what) {
  return name + ": " + place + ": " + what;
}

}  // namespace

const char* InputEventKindName(InputEvent::Kind kind) noexcept {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

// ============================================================ writing

bool InputRecording::Save(const std::string& path, std::string* error) const {
  json storeJson = json::object();
  // Assigning by key means that of two stored values with the same key the later one wins. The
  // object keeps its keys sorted, so the store is written, and later read back, in key order
  // rather than in the order of the list.
  for (const StoredValue& v : store) storeJson[v.key] = v.isInt ? json(v.i) : json(v.s);
  std::string out = "{\n";
  // Each of these lines ends with a comma, which is valid only because the lists always follow.
  const auto key = [&out](const char* k, const json& v) { out += "\"" + std::string(k) + "\": " + v.dump() + ",\n"; };
  key("format", kFormat);
  key("program", program);
  key("rules", rules);
  key("content", content);
  key("seed", seed);
  key("scene", scene);
  key("sceneFile", sceneFile);
  key("frames", frames);
  key("store", storeJson);
  // Puts each item on a line of its own, with the separator before every item but the first. An
  // empty list becomes "[]" on one line. `last` drops the comma that JSON does not allow before
  // the closing brace.
  const auto list = [&out](const char* k, const auto& items, const auto& toJson, bool last) {
    out += "\"" + std::string(k) + "\": [";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ",\n  " : "\n  ") + toJson(items[i]).dump();
    out += items.empty() ? "]" : "\n]";
    out += last ? "\n" : ",\n";
  };
  list("screens", screens, [](const ScreenSize& s) { return json::array({s.frame, s.width, s.height}); }, false);
  list("events", events, EventToJson, false);
  list("commands", commands, [](const FrameCommand& c) { return json::array({c.frame, c.line}); }, false);
  list("checkpoints", checkpoints,
       [](const Checkpoint& c) {
         json fields = json::array();
         for (const auto& [k, v] : c.fields) fields.push_back(json::array({k, v}));
         // Braces around pairs that each start with a string build a JSON object, not an array of
         // arrays.
         return json{{"label", c.label}, {"frame", c.frame}, {"fields", fields}};
       },
       true);
  out += "}\n";

  // Written beside the target first, so an existing recording at `path` stays whole if the write
  // fails halfway. The inner scope closes the stream before the rename, which some platforms
  // refuse on an open file.
  const std::string tmp = path + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    // The flush is part of the test because a full disk may show up only when the buffered bytes
    // are really written.
    if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush()) {
      if (error) *error = "cannot write " + tmp;
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    // The message is built before the clean-up, since the remove below overwrites `ec`.
    if (error) *error = "cannot write " + path + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// ============================================================ reading

bool InputRecording::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot read the recording";
    return false;
  }
  // Asks for one byte more than the limit: a file of exactly `kMaxBytes` passes, while a larger
  // one fills the extra byte and is refused without being read to its end.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxBytes) {
    if (error) *error = path + ": the recording is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
    return false;
  }
  return Parse(text, path, error);
}

// On failure before the reset below, the recording keeps its former contents; on a later failure
// it holds whatever was read up to that point. Use the result only when this returns true.
bool InputRecording::Parse(const std::string& text, const std::string& name, std::string* error) {
  const auto fail = [&](const std::string& place, const std::string& what) {
    if (error) *error = Where(name, place, what);
    return false;
  };
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = name + ": not a recording (not a JSON object)";
    return false;
  }
  if (!j.contains("format") || !j["format"].is_number_integer()) return fail("format", "not a recording of this game");
  // Checked before any other field, so a recording of another format is reported as such and not
  // as a list of missing fields.
  if (j["format"].get<int>() != kFormat)
    return fail("format", "format " + std::to_string(j["format"].get<long long>()) + ", this build reads format " +
                              std::to_string(kFormat));
  *this = InputRecording{};
  for (const char* k : {"program", "rules", "content", "scene", "sceneFile"}) {
    // `contains` has to come first, because indexing a non-const object with a missing key would
    // insert a null.
    if (!j.contains(k) || !j[k].is_string()) return fail(k, "missing or not a string");
  }
  program = j["program"].get<std::string>();
  rules = j["rules"].get<std::string>();
  content = j["content"].get<std::string>();
  scene = j["scene"].get<std::string>();
  sceneFile = j["sceneFile"].get<std::string>();
  if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("seed", "missing or not a whole number");
  seed = j["seed"].get<std::uint64_t>();
  if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<long long>() < 0)
    return fail("frames", "missing or not a whole number");
  frames = j["frames"].get<long>();
  if (!j.contains("store") || !j["store"].is_object()) return fail("store", "missing or not an object");
  for (const auto& [k, v] : j["store"].items()) {
    StoredValue sv;
    sv.key = k;
    if (v.is_number_integer()) {
      sv.i = v.get<int>();
    } else if (v.is_string()) {
      sv.isInt = false;
      sv.s = v.get<std::string>();
    } else {
      return fail("store." + k, "neither a whole number nor a string");
    }
    store.push_back(std::move(sv));
  }
  for (const char* k : {"screens", "events", "commands", "checkpoints"})
    if (!j.contains(k) || !j[k].is_array()) return fail(k, "missing or not a list");
  // Counts from 0 within each list and is reset before the next one, so the place in a message is
  // the item's index in the file.
  std::size_t i = 0;
  for (const json& s : j["screens"]) {
    const std::string place = "screens[" + std::to_string(i++) + "]";
    if (!s.is_array() || s.size() != 3 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        !s[2].is_number_integer())
      return fail(place, "a screen size is [frame, width, height]");
    screens.push_back({s[0].get<long>(), s[1].get<int>(), s[2].get<int>()});
  }
  i = 0;
  events.reserve(j["events"].size());
  long last = 0;
  for (const json& e : j["events"]) {
    const std::string place = "events[" + std::to_string(i++) + "]";
    FrameEvent fe;
    if (const std::string bad = EventFromJson(e, fe); !bad.empty()) return fail(place, bad);
    // Several events may share a frame, so frames 4, 4, 7 pass and 4, 7, 6 stops at the third.
    // Their order within a frame is kept as written.
    if (fe.frame < last) return fail(place, "the events are not in frame order");
    last = fe.frame;
    events.push_back(fe);
  }
  i = 0;
  for (const json& c : j["commands"]) {
    const std::string place = "commands[" + std::to_string(i++) + "]";
    if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_string())
      return fail(place, "a command is [frame, line]");
    commands.push_back({c[0].get<long>(), c[1].get<std::string>()});
  }
  i = 0;
  for (const json& c : j["checkpoints"]) {
    const std::string place = "checkpoints[" + std::to_string(i++) + "]";
    if (!c.is_object() || !c.contains("label") || !c["label"].is_string() || !c.contains("frame") ||
        !c["frame"].is_number_integer() || !c.contains("fields") || !c["fields"].is_array())
      return fail(place, "a checkpoint is {label, frame, fields}");
    Checkpoint cp;
    cp.label = c["label"].get<std::string>();
    cp.frame = c["frame"].get<long>();
    for (const json& f : c["fields"]) {
      if (!f.is_array() || f.size() != 2 || !f[0].is_string() || !f[1].is_string())
        return fail(place, "a field is [name, value]");
      cp.fields.emplace_back(f[0].get<std::string>(), f[1].get<std::string>());
    }
    checkpoints.push_back(std::move(cp));
  }
  return true;
}

// ============================================================ versions and hashes

void Fnv64::Add(const void* data, std::size_t n) noexcept {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    // XOR before multiply is the FNV-1a order, and swapping the two would change the hashes. The
    // state carries over between calls, so adding "ab" and then "c" equals adding "abc".
    h_ ^= p[i];
    h_ *= 0x100000001b3ull;
  }
}

std::string Fnv64::Hex() const {
  // Sixteen digits and the terminating zero. Small values are padded, so 255 ends in "ff" after
  // fourteen zeros.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
  return buf;
}

namespace {

// The name is hashed ahead of the bytes, so renaming a file changes the result even when its
// contents stay the same. A file that cannot be opened adds its name alone.
void AddFile(Fnv64& h, const fs::path& file, const std::string& name) {
  h.Add(name);
  std::ifstream in(file, std::ios::binary);
  char buf[1 << 14];
  while (in) {
    in.read(buf, sizeof buf);
    // The last read usually falls short and ends the loop, but its bytes still count: a file of
    // 20000 bytes is added as 16384 and then 3616.
    h.Add(buf, static_cast<std::size_t>(in.gcount()));
  }
}

}  // namespace

// Depends on the relative names and bytes of the ".json" files, not on where the folder lies. When
// the folder cannot be opened the walk yields no files and no error is reported.
std::string ContentVersion(const std::string& assetsDir, const std::string& extraFile) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  const fs::path root(assetsDir);
  for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    // Generic form uses forward slashes, so the same tree gives the same names on each platform.
    files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
  }
  // Directory order is unspecified, and the hash depends on the order in which files are added.
  std::sort(files.begin(), files.end());
  Fnv64 h;
  for (const auto& [name, path] : files) AddFile(h, path, name);
  // Hashed under a fixed label, so the path of the extra file has no effect on the result.
  if (!extraFile.empty()) AddFile(h, extraFile, "(scene file)");
  return h.Hex();
}

}  // namespace vk
