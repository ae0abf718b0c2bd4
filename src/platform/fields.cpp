/*
 * Looks up enumeration values and record fields by linear search, builds a record's field list on
 * first request, and parses the text of an enumeration's list into a table.
 */
#include "platform/fields.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace vk {

// When two names share a value, the first listed wins. The result points into `values`, so
// changing the table can invalidate it.
const std::string* EnumTable::NameOf(long long v) const {
  for (const auto& [name, value] : values)
    if (value == v) return &name;
  return nullptr;
}

const long long* EnumTable::ValueOf(std::string_view name) const {
  for (const auto& [n, value] : values)
    if (n == name) return &value;
  return nullptr;
}

const FieldInfo* RecordInfo::Find(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

// Builds once and keeps the result in the mutable `record`; without a buildRecord the answer is
// null.
const RecordInfo* RecordOf(const TypeInfo& type) {
  if (!type.record && type.buildRecord) type.record = std::make_unique<RecordInfo>(type.buildRecord(type));
  return type.record.get();
}

namespace detail {

// The result points into the argument, which must outlive it.
const char* BareName(const char* qualified) {
  const char* last = std::strrchr(qualified, ':');
  return last ? last + 1 : qualified;
}

void SetEnumTable(TypeInfo& type, EnumTable table) { type.enumTable = std::make_unique<EnumTable>(std::move(table)); }

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

// "A, B = 3, C" gives A 0, B 3, C 4: an explicit value restarts the count.
EnumTable ParseEnumList(std::string_view list) {
  EnumTable table;
  long long next = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos) {
      const std::string number(Trim(item.substr(eq + 1)));
      next = std::strtoll(number.c_str(), nullptr, 0);
      // Cut only after the number is read, since `eq` is an offset into the uncut item.
      item = Trim(item.substr(0, eq));
    }
    table.values.emplace_back(std::string(item), next);
    ++next;
  }
  return table;
}

}  // namespace detail
}  // namespace vk
