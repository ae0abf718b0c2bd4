// What a run did, printed by the executable as one line of JSON at exit, so
// scripts can check a headless run without reading its log.
#pragma once

#include <string>
#include <string_view>

namespace vk::run_report {

// Values keep the order in which their keys were first set.
void SetInt(std::string_view key, long long value);
void SetNumber(std::string_view key, double value);
void SetBool(std::string_view key, bool value);
void SetString(std::string_view key, std::string_view value);
// A ready JSON value (a list, an object).
void SetRaw(std::string_view key, std::string_view json);
void Clear();
// {"frames":600,"fixedSteps":...}
[[nodiscard]] std::string ToJson();

}  // namespace vk::run_report
