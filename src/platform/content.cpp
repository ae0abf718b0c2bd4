/*
 * Collects content problems and builds the JSON pointers that say where they are. Add logs and
 * stores a problem, AddLogged only stores it, and PointerJoin extends a place by one key or list
 * index.
 */
#include "platform/content.h"

#include "platform/log.h"

namespace vk {

std::string ContentProblem::Text() const {
  if (place.empty()) return file + ": " + what;
  return file + " " + place + ": " + what;
}

void ContentReport::Add(std::string_view file, std::string_view place, std::string what) {
  ContentProblem p{std::string(file), std::string(place), std::move(what)};
  // Logged before the move below empties p.
  LogWarning("{}", p.Text());
  problems_.push_back(std::move(p));
}

void ContentReport::AddLogged(std::string_view file, std::string_view place, std::string what) {
  problems_.push_back(ContentProblem{std::string(file), std::string(place), std::move(what)});
}

std::string PointerJoin(std::string_view base, std::string_view key) {
  std::string out(base);
  out += '/';
  // Escaping in one pass keeps the new '~' from being escaped again: "a/b~c" gives "a~1b~0c".
  for (const char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string PointerJoin(std::string_view base, std::size_t index) {
  std::string out(base);
  out += '/';
  out += std::to_string(index);
  return out;
}

}  // namespace vk
