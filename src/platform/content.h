// Problems found in content files. Every problem names the file, the place
// inside it (a JSON pointer such as "/components/0/fields/damageMin") and
// what is wrong, and is written to the log as a warning:
//
//   Prefabs/Towers/SentryGun.json /components/0/fields/damageMin: expected a number, got a string
//
// Loading goes on after a problem wherever that is safe: the field keeps its
// default, an unknown component or field is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct ContentProblem {
  std::string file;   // as the loader names it: the resource path's file under the assets folder
  std::string place;  // JSON pointer; empty for the file as a whole
  std::string what;
  // The line the log shows.
  [[nodiscard]] std::string Text() const;
};

// Collects the problems of one run (the check-content pass reads them all).
class ContentReport {
 public:
  void Add(std::string_view file, std::string_view place, std::string what);
  // The same for a problem whose own line the log has already.
  void AddLogged(std::string_view file, std::string_view place, std::string what);
  [[nodiscard]] const std::vector<ContentProblem>& problems() const noexcept { return problems_; }
  [[nodiscard]] std::size_t count() const noexcept { return problems_.size(); }
  [[nodiscard]] bool empty() const noexcept { return problems_.empty(); }
  void Clear() { problems_.clear(); }

 private:
  std::vector<ContentProblem> problems_;
};

struct TypeInfo;

// Reads a JSON object of field values (the "fields" of a component) into a
// record of the given type. References need a template or scene around them
// and are reported here. False when the text is no JSON object.
bool ReadRecordText(std::string_view json, const TypeInfo& type, void* object, ContentReport& report,
                    std::string_view file);

// "/a/b" + "c" → "/a/b/c", escaping '~' and '/' inside the key as JSON
// pointers do.
[[nodiscard]] std::string PointerJoin(std::string_view base, std::string_view key);
[[nodiscard]] std::string PointerJoin(std::string_view base, std::size_t index);

}  // namespace vk
