// Reading designer-set fields from JSON. Internal to the engine layer: only
// the loaders in src/platform/ include it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/fields.h"

namespace vk {

class GameObject;

namespace content {

using Json = nlohmann::ordered_json;  // keeps the file's order, so problems come in reading order

// How deep objects may sit inside each other in one file (children of
// children, records inside records). Real content stays within a dozen;
// a file nested thousands deep would run the reader off its stack.
inline constexpr int kMaxNesting = 64;

// A reference field met while reading; it is resolved once the whole object
// tree it lives in exists (a path may name an object further down the file,
// and templates may refer to each other).
struct PendingRef {
  void* field = nullptr;
  const TypeInfo* type = nullptr;
  std::string path;        // child-name path, or the resource path when `resource`
  bool resource = false;
  GameObject* owner = nullptr;  // the object whose component holds the field
  std::string place;
};

// Writes JSON values into fields described by TypeInfo, reporting every
// problem with its place. A value that does not fit leaves the field as it
// was (its default).
class FieldReader {
 public:
  FieldReader(ContentReport& report, std::string file) : report_(report), file_(std::move(file)) {}

  void ReadValue(const Json& j, const TypeInfo& type, void* field, const std::string& place, GameObject* owner);
  // Every member of `j` names a field of `record`; unknown names are reported.
  void ReadRecord(const Json& j, const TypeInfo& type, void* object, const std::string& place, GameObject* owner);

  void Problem(const std::string& place, std::string what) { report_.Add(file_, place, std::move(what)); }
  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] ContentReport& report() { return report_; }

  std::vector<PendingRef> refs;
  // Checks that an icon named by a sprite field exists; none skips the check.
  bool (*spriteExists)(const std::string& name) = nullptr;

 private:
  void ReadReference(const Json& j, const TypeInfo& type, void* field, const std::string& place, GameObject* owner);

  ContentReport& report_;
  std::string file_;
  int recordDepth_ = 0;
};

// Parses a whole file's text; on failure reports where it broke and returns
// false.
bool ParseJson(std::string_view text, std::string_view file, ContentReport& report, Json& out);

// "a string", "a number", ... for messages.
[[nodiscard]] const char* KindOf(const Json& j);
// Parses "#RRGGBB" or "#RRGGBBAA"; false when it is neither.
bool ParseColor(std::string_view text, float out[4], int& components);

}  // namespace content
}  // namespace vk
