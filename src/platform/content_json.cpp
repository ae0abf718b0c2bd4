/*
 * Fills C++ objects from parsed JSON, led by the TypeInfo of each field. ReadRecord matches JSON
 * keys to fields and calls ReadValue, which switches on the field's kind and calls itself or
 * ReadRecord for lists and nested records. References are only queued in refs, for the caller to
 * deal with once the whole tree has been read. A bad value is reported with its place and reading
 * goes on with the next one.
 */
#include "platform/content_json.h"

#include "platform/transform.h"

#include <cmath>
#include <limits>

namespace vk::content {

// The words are chosen to follow "got" in a message, as in "expected a number, got a list".
const char* KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

bool ParseJson(std::string_view text, std::string_view file, ContentReport& report, Json& out) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for any type
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without the tag
    std::string what = e.what();
    // Cuts through the first "] ", which ends the library's tag; a message without one is kept
    // whole.
    const std::size_t tag = what.find("] ");
    if (tag != std::string::npos) what = what.substr(tag + 2);
    report.Add(file, "", "broken JSON: " + what);
    return false;
  }
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads N finite numbers from a JSON list; false with a message otherwise.
bool ReadFloats(const Json& j, int n, float* out, std::string& why) {
  // The length must match exactly: two numbers for a three-part vector give "expected a list of 3
  // numbers, got a list of 2".
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    why = "expected a list of " + std::to_string(n) + " numbers, got " +
          (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(KindOf(j)));
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const Json& v = j[static_cast<std::size_t>(i)];
    if (!v.is_number()) {
      why = "element " + std::to_string(i) + ": expected a number, got " + KindOf(v);
      return false;
    }
    const double d = v.get<double>();
    // Checked as a double, because converting a value beyond float's range is undefined. Elements
    // before a bad one are already in out by then, so callers pass a local array and copy it on
    // success.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      why = "element " + std::to_string(i) + ": number out of range";
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

std::string EnumChoices(const EnumTable& t) {
  std::string s;
  for (const auto& [name, value] : t.values) {
    if (!s.empty()) s += ", ";
    s += name;
  }
  return s;
}

}  // namespace

// Takes "#RRGGBB" or "#RRGGBBAA" and sets components to 3 or 4. "#FF8000" has 7 characters, so
// components is 6 / 2 = 3, and its green, 8 * 16 + 0 = 128, becomes 128 / 255, about 0.502. On
// false, out may be partly written.
bool ParseColor(std::string_view text, float out[4], int& components) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  components = static_cast<int>(text.size() - 1) / 2;
  for (int i = 0; i < components; ++i) {
    const int hi = HexDigit(text[1 + 2 * i]);
    const int lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Six digits mean opaque, so all four floats are set whenever this returns true.
  if (components == 3) out[3] = 1.0f;
  return true;
}

// field must point at an object of the type t describes, since each case casts it without a check.
// A single value that does not fit is reported and the field keeps what it had.
void FieldReader::ReadValue(const Json& j, const TypeInfo& t, void* field, const std::string& place,
                            GameObject* owner) {
  auto expected = [&](const std::string& what) { Problem(place, "expected " + what + ", got " + KindOf(j)); };
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return expected("true or false");
      *static_cast<bool*>(field) = j.get<bool>();
      return;
    case FieldKind::Int: {
      long long v = 0;
      // is_number_integer is also true for unsigned numbers, so those are sent to the next branch,
      // where large ones can be compared before the conversion to signed.
      if (j.is_number_integer() && !j.is_number_unsigned()) {
        v = j.get<long long>();
      } else if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(t.maxInt)) return Problem(place, "number out of range");
        v = static_cast<long long>(u);
      } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 is taken as 3, while 3.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d)) return expected("a whole number");
        // The limits lie just inside the range of long long (about 9.22e18), outside which the
        // cast below is undefined.
        if (d < -9.2e18 || d > 9.2e18) return Problem(place, "number out of range");
        v = static_cast<long long>(d);
      } else {
        return expected("a whole number");
      }
      // The field's own range: an 8-bit unsigned field, with limits 0 and 255, refuses 256 here
      // instead of wrapping to 0.
      if (v < t.minInt || v > t.maxInt) return Problem(place, "number out of range");
      t.setInt(field, v);
      return;
    }
    case FieldKind::Float:
    case FieldKind::Double: {
      if (!j.is_number()) return expected("a number");
      const double d = j.get<double>();
      if (t.kind == FieldKind::Double) {
        *static_cast<double*>(field) = d;
      } else {
        if (std::fabs(d) > std::numeric_limits<float>::max()) return Problem(place, "number out of range");
        *static_cast<float*>(field) = static_cast<float>(d);
      }
      return;
    }
    case FieldKind::String:
      if (!j.is_string()) return expected("a string");
      *static_cast<std::string*>(field) = j.get<std::string>();
      return;
    case FieldKind::Enum: {
      const EnumTable* names = t.enumTable.get();
      if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // A type without a name table cannot be read by name, so every string is reported as
        // unknown.
        const long long* v = names ? names->ValueOf(name) : nullptr;
        if (!v) {
          return Problem(place, "unknown value \"" + name + "\"" +
                                    (names ? " (one of " + EnumChoices(*names) + ")" : std::string()));
        }
        t.setInt(field, *v);
        return;
      }
      if (j.is_number_integer()) {
        // A huge unsigned number is pinned to the largest long long, as a plain conversion could
        // wrap it to a negative value.
        const long long v = j.is_number_unsigned() && j.get<unsigned long long>() > 1ull << 62
                                ? std::numeric_limits<long long>::max()
                                : j.get<long long>();
        // With a table, a number must be one of its values as well as fit the range.
        if ((names && !names->NameOf(v)) || v < t.minInt || v > t.maxInt)
          return Problem(place, "no value " + std::to_string(v) +
                                    (names ? " (one of " + EnumChoices(*names) + ")" : std::string()));
        t.setInt(field, v);
        return;
      }
      return expected("a name or a number");
    }
    case FieldKind::Vector: {
      std::string why;
      float v[4];
      // Read into v first, so a bad third element does not leave the field half changed.
      if (!ReadFloats(j, t.dims, v, why)) return Problem(place, why);
      float* out = static_cast<float*>(field);
      for (int i = 0; i < t.dims; ++i) out[i] = v[i];
      return;
    }
    case FieldKind::Color: {
      float c[4];
      int n = 0;
      // A three-part colour refuses eight digits rather than lose the alpha; a four-part one takes
      // six digits and gets alpha 1.
      if (!j.is_string() || !ParseColor(j.get_ref<const std::string&>(), c, n) || (t.dims == 3 && n == 4))
        return expected(t.name);
      float* out = static_cast<float*>(field);
      for (int i = 0; i < t.dims; ++i) out[i] = c[i];
      return;
    }
    case FieldKind::Quat: {
      std::string why;
      float e[3];
      if (!ReadFloats(j, 3, e, why)) return Problem(place, why + " (Euler degrees [x, y, z])");
      *static_cast<glm::quat*>(field) = EulerToQuat(glm::vec3(e[0], e[1], e[2]));
      return;
    }
    case FieldKind::List: {
      if (!j.is_array()) return expected("a list");
      // Sized once, before any element is read: a reference inside an element queues its field's
      // address, which a later resize could make stale. An entry that fails to read stays in the
      // list, so the indexes still match the file.
      t.listResize(field, j.size());
      for (std::size_t i = 0; i < j.size(); ++i)
        ReadValue(j[i], *t.element, t.listAt(field, i), PointerJoin(place, i), owner);
      return;
    }
    case FieldKind::Record:
      if (!j.is_object()) return expected("an object");
      ReadRecord(j, t, field, place, owner);
      return;
    case FieldKind::Shared: {
      // null leaves the pointer as it was, and no record is made.
      if (j.is_null()) return;
      if (!j.is_object()) return expected("an object");
      void* record = t.sharedMake(field);
      ReadRecord(j, *t.element, record, place, owner);
      return;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::TransformRef:
      ReadReference(j, t, field, place, owner);
      return;
  }
}

void FieldReader::ReadRecord(const Json& j, const TypeInfo& type, void* object, const std::string& place,
                             GameObject* owner) {
  // Bounds the recursion, so that deeply nested content gives a message instead of running out of
  // stack.
  if (recordDepth_ >= kMaxNesting)
    return Problem(place, "records nested more than " + std::to_string(kMaxNesting) + " deep");
  ++recordDepth_;
  // Lowers the depth again however the function is left, an exception included.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{recordDepth_};
  const RecordInfo* record = RecordOf(type);
  // Walks the keys of the JSON, not the fields of the type, so a field the content leaves out
  // keeps its default.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string at = PointerJoin(place, it.key());
    const FieldInfo* f = record ? record->Find(it.key()) : nullptr;
    if (!f) {
      Problem(at, "unknown field \"" + it.key() + "\" of " + type.name);
      continue;
    }
    void* field = f->address(object);
    ReadValue(it.value(), *f->type, field, at, owner);
    // A missing icon is only reported; the name stays in the field. The cast below needs fields
    // with this flag to be strings.
    if ((f->flags & kFieldSprite) && spriteExists) {
      const auto* name = static_cast<const std::string*>(field);
      if (!name->empty() && !spriteExists(*name)) Problem(at, "no icon \"" + *name + "\" (Icons/" + *name + ".png)");
    }
  }
}

// A string is a path of child names inside the same template or scene; an
// object {"res": "Path"} a template by resource path; null no reference.
// Both kinds are resolved when the whole tree has been read.
void FieldReader::ReadReference(const Json& j, const TypeInfo& t, void* field, const std::string& place,
                                GameObject* owner) {
  if (j.is_null()) return;
  // Holds the field's address, so the object being filled must stay in place until the reference
  // is resolved.
  PendingRef ref{field, &t, {}, false, owner, place};
  if (j.is_string()) {
    ref.path = j.get<std::string>();
    if (ref.path.empty()) return;  // no reference
  } else if (j.is_object() && j.size() == 1 && j.contains("res") && j["res"].is_string()) {
    ref.path = j["res"].get<std::string>();
    ref.resource = true;
  } else {
    return Problem(place, "expected a path of child names or {\"res\": \"resource path\"}, got " +
                              std::string(KindOf(j)));
  }
  refs.push_back(std::move(ref));
}

}  // namespace vk::content

namespace vk {

bool ReadRecordText(std::string_view json, const TypeInfo& type, void* object, ContentReport& report,
                    std::string_view file) {
  content::Json j;
  if (!content::ParseJson(json, file, report, j)) return false;
  // ReadRecord goes through j by key, so other kinds of JSON are turned away first.
  if (!j.is_object()) {
    report.Add(file, "", std::string("expected an object, got ") + content::KindOf(j));
    return false;
  }
  content::FieldReader reader(report, std::string(file));
  reader.ReadRecord(j, type, object, "", nullptr);
  // No tree exists here to search, so each queued reference becomes a problem and its field is
  // left unset.
  for (const content::PendingRef& r : reader.refs)
    reader.Problem(r.place, "a reference needs a template or scene around it");
  // True says only that the text was an object; problems with single fields are found in the
  // report.
  return true;
}

}  // namespace vk
