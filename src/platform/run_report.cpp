/*
 * Keeps one process-wide list of keys and values, each value held as finished JSON text. The
 * setters turn their argument into that text and store it through a shared helper, so writing the
 * report only quotes the keys and adds the punctuation.
 */
#include "platform/run_report.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace vk::run_report {
namespace {

std::vector<std::pair<std::string, std::string>>& Values() {
  static std::vector<std::pair<std::string, std::string>> v;
  return v;
}

// A key set again has its value replaced where it stands, so no key appears twice in the object.
void Put(std::string_view key, std::string value) {
  for (auto& [k, v] : Values())
    if (k == key) {
      v = std::move(value);
      return;
    }
  Values().emplace_back(std::string(key), std::move(value));
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // Without the cast, UTF-8 bytes from 0x80 up would count as negative where char is signed
        // and be escaped too.
        if (static_cast<unsigned char>(c) < 0x20) out += fmt::format("\\u{:04x}", int(c));
        else out += c;
    }
  }
  return out + "\"";
}

}  // namespace

void SetInt(std::string_view key, long long value) { Put(key, fmt::format("{}", value)); }
void SetNumber(std::string_view key, double value) {
  // NaN is unequal to itself and has no JSON form, so it becomes null.
  Put(key, value == value ? fmt::format("{}", value) : "null");
}
void SetBool(std::string_view key, bool value) { Put(key, value ? "true" : "false"); }
void SetString(std::string_view key, std::string_view value) { Put(key, Quote(value)); }
void SetRaw(std::string_view key, std::string_view json) { Put(key, std::string(json)); }
void Clear() { Values().clear(); }

std::string ToJson() {
  std::string out = "{";
  bool first = true;
  for (const auto& [k, v] : Values()) {
    if (!first) out += ",";
    first = false;
    out += Quote(k) + ":" + v;
  }
  return out + "}";
}

}  // namespace vk::run_report
