/*
 * Turns JSON files under the assets folder into object trees: templates kept outside any scene,
 * and scenes whose objects go into the active one. A path passes through Resolve, the file is
 * parsed into one JSON object, and BuildObject and ReadObjectKeys walk it recursively. References
 * found on the way are only noted, and ResolveRefs sets them at the end, when their targets exist.
 * The folder, the template cache, the extra scene files and the problem report live in one shared
 * State. Problems go to the report and the build goes on with what is left, so a tree may come out
 * incomplete.
 */
#include "platform/resources.h"

#include "platform/audio.h"
#include "platform/content_json.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace vk {

namespace fs = std::filesystem;
using content::FieldReader;
using content::Json;
using content::KindOf;
using content::PendingRef;

namespace {

// Content files larger than this are refused rather than read.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

struct State {
  std::string assetsDir;
  // Kept apart from the folder name because a search that finds nothing leaves the name empty and
  // must still count as done.
  bool assetsChosen = false;
  // Loaded templates by canonical file; a failed load is kept as none so
  // that it is reported once.
  std::map<std::string, GameObject*> templates;
  std::map<std::string, std::string> sceneFiles;  // scene name → file given from outside
  ContentReport report;
};

// The state is made on the first call, so it does not depend on the order in which globals are
// initialised.
State& S() {
  static State s;
  return s;
}

std::string ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// An error while looking counts as "not a folder".
bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The file's text, or none with a problem reported.
std::optional<std::string> ReadFile(const std::string& file, const std::string& shownAs) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    S().report.Add(shownAs, "", "missing file");
    return std::nullopt;
  }
  // When the size cannot be read, file_size returns the largest possible value, so such a file is
  // refused here as well.
  if (fs::file_size(file, ec) > kMaxFileBytes) {
    S().report.Add(shownAs, "", "file too large");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) {
    S().report.Add(shownAs, "", "cannot be read");
    return std::nullopt;
  }
  return text.str();
}

// How a file is named in problems: its path under the assets folder when it
// is there, otherwise as given.
std::string ShownName(const std::string& file) {
  // Both paths are made canonical first, so a link or a "." in either one does not hide that the
  // file lies under the folder. A relative path that begins with ".." lies outside and is shown as
  // given.
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(Resources::assetsDir(), ec);
  const fs::path f = fs::weakly_canonical(file, ec);
  const fs::path rel = f.lexically_relative(base);
  if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  return file;
}

// Given to the field reader as its test for sprite names. A name that Resolve refuses is put in
// the report there, besides counting as missing here.
bool SpriteExists(const std::string& name) {
  const auto file = Resources::Resolve("Icons/" + name, ".png");
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec);
}

// ============================================================
// Building object trees from content

// One file being turned into objects: a template (one root, outside any
// scene) or a scene (its top-level objects in the active scene).
struct TreeBuild {
  FieldReader reader;
  bool scene = false;
  // A build fills either this or sceneRoots, depending on `scene`; FindByPath starts its search
  // from the one that was filled.
  GameObject* templateRoot = nullptr;
  std::vector<GameObject*> sceneRoots;
  int depth = 0;  // how deep in children the object being read sits

  TreeBuild(std::string file, bool isScene) : reader(S().report, std::move(file)), scene(isScene) {
    reader.spriteExists = &SpriteExists;
  }
  void Problem(const std::string& place, std::string what) { reader.Problem(place, std::move(what)); }
};

// Checks the JSON type before converting, for bool and string only; another type would reach the
// conversion unchecked. On a mismatch the problem is reported and `out` keeps its old value, so
// callers set a default or skip the setter.
template <class T>
bool Get(TreeBuild& b, const Json& j, const std::string& place, const char* what, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return b.Problem(place, std::string("expected ") + what + ", got " + KindOf(j)), false;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return b.Problem(place, std::string("expected ") + what + ", got " + KindOf(j)), false;
  }
  out = j.get<T>();
  return true;
}

void ReadTransform(TreeBuild& b, const Json& j, GameObject* go, const std::string& place) {
  if (!j.is_object()) return b.Problem(place, std::string("expected an object, got ") + KindOf(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string at = PointerJoin(place, it.key());
    const std::string& key = it.key();
    if (key == "position" || key == "scale") {
      // The value starts as the object's current one and goes back through the setter. Keys that
      // are not written are never visited, so a copy of a template keeps the rest of its
      // template's pose.
      glm::vec3 v = key == "position" ? go->transform().localPosition() : go->transform().localScale();
      b.reader.ReadValue(it.value(), *TypeOf<glm::vec3>(), &v, at, go);
      if (key == "position") go->transform().SetLocalPosition(v);
      else go->transform().SetLocalScale(v);
    } else if (key == "rotation") {
      glm::quat q = go->transform().localRotation();
      b.reader.ReadValue(it.value(), *TypeOf<glm::quat>(), &q, at, go);
      go->transform().SetLocalRotation(q);
    } else {
      b.Problem(at, "unknown key \"" + key + "\" of a transform (position, rotation, scale)");
    }
  }
}

// A component entry: {"type": "UnitTower", "enabled": true, "fields": {...}}.
// On a template instance, an entry whose type the object already has sets
// fields of that component instead of adding one.
void ReadComponent(TreeBuild& b, const Json& j, GameObject* go, const std::string& place, bool overrideExisting,
                   std::vector<const ComponentType*>& overridden) {
  if (!j.is_object()) return b.Problem(place, std::string("expected a component object, got ") + KindOf(j));
  const auto typeIt = j.find("type");
  if (typeIt == j.end() || !typeIt->is_string())
    return b.Problem(PointerJoin(place, "type"), "a component needs a \"type\" name");
  const std::string typeName = typeIt->get<std::string>();
  const ComponentType* type = ComponentRegistry::Find(typeName);
  if (!type) return b.Problem(PointerJoin(place, "type"), "unknown component type \"" + typeName + "\"");
  // Unknown keys are reported, but the rest of the entry is still read.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
      b.Problem(PointerJoin(place, it.key()), "unknown key \"" + it.key() + "\" of a component (type, enabled, fields)");

  Component* c = nullptr;
  if (overrideExisting) {
    // Setting one component twice would let the second entry resize lists
    // the first one's references point into.
    if (std::find(overridden.begin(), overridden.end(), type) != overridden.end())
      return b.Problem(PointerJoin(place, "type"), typeName + " is set twice on this object");
    // The type is noted even when the object has no such component yet. On a template copy, a
    // first entry for a missing type adds the component and a second entry for that type in the
    // same list is refused. On a plain object this block is skipped and each entry adds a
    // component.
    overridden.push_back(type);
    for (const auto& existing : go->components())
      if (ComponentRegistry::TypeOf(*existing) == type) {
        c = existing.get();
        break;
      }
  }
  // Reached with nothing found on a plain object, or on a copy whose template lacks this type.
  if (!c) c = go->AddComponentCopy(type->create());
  if (const auto en = j.find("enabled"); en != j.end()) {
    bool on = true;
    if (Get(b, *en, PointerJoin(place, "enabled"), "true or false", on)) c->SetEnabled(on);
  }
  if (const auto fields = j.find("fields"); fields != j.end()) {
    if (!fields->is_object())
      return b.Problem(PointerJoin(place, "fields"), std::string("expected an object, got ") + KindOf(*fields));
    // Fields are written straight into the component's record. References among them are kept as
    // pointers to their fields until ResolveRefs runs, so the component and its lists must not
    // move before then.
    b.reader.ReadRecord(*fields, *type->type, type->record(c), PointerJoin(place, "fields"), go);
  }
}

// Declared ahead because ReadObjectKeys and BuildObject call each other for nested children.
GameObject* BuildObject(TreeBuild& b, const Json& j, GameObject* parent, const std::string& place);

// Sets what an object entry says on an object that exists already.
void ReadObjectKeys(TreeBuild& b, const Json& j, GameObject* go, const std::string& place, bool instance) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string at = PointerJoin(place, it.key());
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "name") {
      std::string name;
      if (Get(b, v, at, "a string", name)) go->SetName(std::move(name));
    } else if (key == "tag") {
      std::string tag;
      if (Get(b, v, at, "a string", tag)) go->SetTag(std::move(tag));
    } else if (key == "layer") {
      // The range is tested on a long long, before narrowing to int; otherwise a number such as
      // 4294967296 could be cut to 0 and pass as a layer. The integer test comes first so that a
      // string or a fraction is never converted.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
        b.Problem(at, "expected a layer number from 0 to 31");
      else
        go->SetLayer(v.get<int>());
    } else if (key == "active") {
      bool on = true;
      if (Get(b, v, at, "true or false", on)) go->SetActive(on);
    } else if (key == "transform") {
      ReadTransform(b, v, go, at);
    } else if (key == "components") {
      if (!v.is_array()) {
        b.Problem(at, std::string("expected a list, got ") + KindOf(v));
        continue;
      }
      std::vector<const ComponentType*> overridden;
      for (std::size_t i = 0; i < v.size(); ++i) ReadComponent(b, v[i], go, PointerJoin(at, i), instance, overridden);
    } else if (key == "children") {
      if (!v.is_array()) {
        b.Problem(at, std::string("expected a list, got ") + KindOf(v));
        continue;
      }
      // The root is read at depth 0 and each list of children adds one. At the limit the whole
      // list is skipped, which bounds the recursion between this function and BuildObject. A
      // template loaded on the way has its own TreeBuild and counts from 0 again.
      if (b.depth >= content::kMaxNesting) {
        // The place is as deep as the nesting: the log shows its two ends.
        const std::string shown = at.size() > 120 ? at.substr(0, 60) + "/.../" + at.substr(at.size() - 40) : at;
        b.Problem(shown, "objects nested more than " + std::to_string(content::kMaxNesting) + " deep");
        continue;
      }
      ++b.depth;
      // On a copy of a template, an entry named like one of the template's
      // own children changes that child (by the same rules); others are added.
      const std::vector<GameObject*> own = instance ? go->children() : std::vector<GameObject*>{};
      for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& child = v[i];
        GameObject* existing = nullptr;
        // An entry that names a template is always built as a new child, even if its name matches
        // one the copy already has.
        if (child.is_object() && !child.contains("template")) {
          if (const auto n = child.find("name"); n != child.end() && n->is_string())
            for (GameObject* o : own)
              if (o->name() == n->get_ref<const std::string&>()) {
                existing = o;
                break;
              }
        }
        // A matched child came with the copy, so its own components and children are read as
        // overrides too.
        if (existing) ReadObjectKeys(b, child, existing, PointerJoin(at, i), true);
        else BuildObject(b, child, go, PointerJoin(at, i));
      }
      --b.depth;
    } else if (key != "template") {
      b.Problem(at, "unknown key \"" + key +
                        "\" of an object (name, tag, layer, active, transform, components, children, template)");
    }
  }
}

// An object entry, written inline or as a copy of a template
// ({"template": "Prefabs/Towers/SentryGun", ...overrides}).
GameObject* BuildObject(TreeBuild& b, const Json& j, GameObject* parent, const std::string& place) {
  if (!j.is_object()) {
    b.Problem(place, std::string("expected an object, got ") + KindOf(j));
    return nullptr;
  }
  GameObject* go = nullptr;
  const auto tmpl = j.find("template");
  // The path may be a plain string or an object whose single key is "res", so {"res": "Prefabs/A"}
  // and "Prefabs/A" mean the same. Any other form leaves the path empty and is reported below.
  if (tmpl != j.end()) {
    std::string path;
    if (tmpl->is_object() && tmpl->size() == 1 && tmpl->contains("res") && (*tmpl)["res"].is_string())
      path = (*tmpl)["res"].get<std::string>();
    else if (tmpl->is_string())
      path = tmpl->get<std::string>();
    if (path.empty()) {
      b.Problem(PointerJoin(place, "template"), "expected a resource path");
      return nullptr;
    }
    if (!parent && !b.scene) {
      b.Problem(PointerJoin(place, "template"), "a template's root cannot be a copy of another template");
      return nullptr;
    }
    // This may build the other template first, with its own TreeBuild. A template that contains a
    // copy of itself finds its cache entry still null here, so the attempt ends as a problem
    // instead of recursing without end.
    GameObject* source = Resources::Load(path);
    if (!source) {
      b.Problem(PointerJoin(place, "template"), "resource \"" + path + "\" could not be loaded");
      return nullptr;
    }
    go = Instantiate(source, parent);
  } else {
    std::string name = "GameObject";
    // Read early so that the object is created under its own name. A name of the wrong type falls
    // back to "GameObject" here and is reported when ReadObjectKeys meets the key.
    if (const auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
    if (parent) go = GameObject::Create(std::move(name), parent);
    else if (b.scene) go = GameObject::Create(std::move(name));
    else go = GameObject::CreateDetached(std::move(name));
  }
  // Only objects without a parent are noted, since path lookups start from them and reach the
  // others through their children.
  if (!parent) {
    if (b.scene) b.sceneRoots.push_back(go);
    else b.templateRoot = go;
  }
  ReadObjectKeys(b, j, go, place, tmpl != j.end());
  return go;
}

// A path of child names: inside a template from its root ("Turret/Barrel"),
// inside a scene from one of its top-level objects ("Managers/SpawnManager");
// "." is the object that holds the field.
GameObject* FindByPath(TreeBuild& b, const PendingRef& r) {
  if (r.path == ".") return r.owner;
  if (!b.scene) return b.templateRoot ? b.templateRoot->Find(r.path) : nullptr;
  // For "Managers/SpawnManager" the slash is at 8, so the first part is "Managers" and the search
  // below that root is for "SpawnManager". Without a slash the first part is the whole path.
  const std::size_t slash = r.path.find('/');
  const std::string_view first = std::string_view(r.path).substr(0, slash);
  for (GameObject* root : b.sceneRoots) {
    if (root->name() != first) continue;
    if (slash == std::string::npos) return root;
    // A miss does not end the search: several top-level objects may share a name, and a later one
    // may hold the child.
    if (GameObject* g = root->Find(std::string_view(r.path).substr(slash + 1))) return g;
  }
  return nullptr;
}

// Runs once the whole tree is built, so a field may point to an object written later in the file.
// A reference whose target is missing is reported and its field is left alone.
void ResolveRefs(TreeBuild& b) {
  // Resolving may load other templates, which adds nothing to this list.
  const std::vector<PendingRef> refs = std::move(b.reader.refs);
  b.reader.refs.clear();
  for (const PendingRef& r : refs) {
    GameObject* target = r.resource ? Resources::Load(r.path) : FindByPath(b, r);
    if (!target) {
      if (r.resource) b.Problem(r.place, "resource \"" + r.path + "\" could not be loaded");
      else b.Problem(r.place, "no object \"" + r.path + "\" in this " + (b.scene ? "scene" : "template"));
      continue;
    }
    const TypeInfo& t = *r.type;
    // The target is always found as an object first; the kind of the field decides whether the
    // object itself, its transform or one of its components is stored.
    switch (t.kind) {
      case FieldKind::ObjectRef:
        t.setObject(r.field, target);
        break;
      case FieldKind::TransformRef:
        t.setTransform(r.field, &target->transform());
        break;
      case FieldKind::ComponentRef:
        if (Component* c = t.findComponent(target)) t.setComponent(r.field, c);
        else b.Problem(r.place, "\"" + r.path + "\" has no " + t.targetName);
        break;
      default:
        break;
    }
  }
}

// Parses text that must hold one JSON object.
bool ParseObjectText(std::string_view text, const std::string& shown, Json& out) {
  if (!content::ParseJson(text, shown, S().report, out)) return false;
  if (!out.is_object()) {
    S().report.Add(shown, "", std::string("expected an object, got ") + KindOf(out));
    return false;
  }
  return true;
}

// A file that cannot be read has been reported by ReadFile, so the caller needs only the false.
bool ParseObjectFile(const std::string& file, const std::string& shown, Json& out) {
  const auto text = ReadFile(file, shown);
  return text && ParseObjectText(*text, shown, out);
}

// Builds a template's tree outside any scene. `cacheSlot`, when given, is
// where the loaded templates keep it: it is set before the references
// resolve, so templates may refer to each other (and to themselves).
GameObject* BuildTemplate(const Json& j, const std::string& shown, GameObject** cacheSlot) {
  TreeBuild b(shown, false);
  BuildObject(b, j, nullptr, "");
  // There is no root when the top entry was refused, for example because it is not an object or
  // names a template. The cache slot then stays null, which marks the load as failed.
  if (!b.templateRoot) return nullptr;
  if (cacheSlot) *cacheSlot = b.templateRoot;
  ResolveRefs(b);
  return b.templateRoot;
}

// Returns true even when entries were reported: a scene with bad entries is still built from the
// good ones. It fails earlier, in parsing, if the text is not one JSON object.
bool BuildSceneObjects(const Json& j, const std::string& shown) {
  TreeBuild b(shown, true);
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "objects") {
      b.Problem(PointerJoin("", it.key()), "unknown key \"" + it.key() + "\" of a scene (objects)");
      continue;
    }
    if (!it->is_array()) {
      b.Problem("/objects", std::string("expected a list, got ") + KindOf(*it));
      continue;
    }
    for (std::size_t i = 0; i < it->size(); ++i) BuildObject(b, (*it)[i], nullptr, PointerJoin("/objects", i));
  }
  // Done after every entry, because an object may refer to a top-level object that comes later in
  // the list.
  ResolveRefs(b);
  return true;
}

// Every WAV file under Sounds/ is reached the way the game reaches it (a
// link that leads out of the assets is refused) and must decode.
void CheckSounds(const fs::path& base) {
  std::error_code ec;
  std::vector<std::string> names;
  // If the Sounds folder is missing, the error code ends the loop at once and nothing is reported.
  for (auto it = fs::directory_iterator(base / "Sounds", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".wav") names.push_back(it->path().stem().string());
  // Directory order is unspecified; sorting gives the problems the same order on each run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const auto file = Resources::Resolve("Sounds/" + name, ".wav");
    if (!file) continue;  // the refusal is a problem already
    AudioClip clip;
    std::string error;
    if (!AudioClip::LoadWav(*file, &clip, &error)) S().report.Add("Sounds/" + name + ".wav", "", error);
  }
}

// The clip of every sound source in a tree is one the game can play.
void CheckClipNames(const GameObject& root, const std::string& file) {
  for (const AudioSource* source : root.GetComponentsInChildren<AudioSource>(true)) {
    // An empty name means that no clip was chosen, which is not a problem.
    if (source->clipName.empty() || SoundClip(source->clipName)) continue;
    S().report.Add(file, source->gameObject()->name(), "no sound \"" + source->clipName + "\" (Sounds/" +
                                                            source->clipName + ".wav, or a synthesised one)");
  }
}

// A file registered through AddSceneFile wins over one of the same name under scenes/. An empty
// result means that the path was refused, and both scene loaders take it as failure.
std::string SceneFileFor(const std::string& name) {
  const auto given = S().sceneFiles.find(name);
  if (given != S().sceneFiles.end()) return given->second;
  const auto file = Resources::Resolve("scenes/" + name);
  return file ? *file : std::string();
}

}  // namespace

// ============================================================
// The assets folder

const std::string& Resources::assetsDir() {
  State& s = S();
  if (!s.assetsChosen) {
    // Set before the search, so the folders are looked at only once. A folder beside the
    // executable comes first; a build that defines VELKIN_SOURCE_ASSETS falls back to that path,
    // and otherwise the name stays empty.
    s.assetsChosen = true;
    const std::string beside = ExecutableDir() + "/assets";
    if (IsDir(beside)) s.assetsDir = beside;
#ifdef VELKIN_SOURCE_ASSETS
    else
      s.assetsDir = VELKIN_SOURCE_ASSETS;
#endif
  }
  return s.assetsDir;
}

void Resources::SetAssetsDir(std::string dir) {
  S().assetsDir = std::move(dir);
  S().assetsChosen = true;
}

// The next call of assetsDir() searches again. Templates loaded already stay in the cache, keyed
// by the full path of their file.
void Resources::UseDefaultAssetsDir() {
  S().assetsDir.clear();
  S().assetsChosen = false;
}

std::optional<std::string> Resources::Resolve(std::string_view path, std::string_view extension) {
  // Every refusal is a problem of the content that asked for the path.
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    LogWarning("refused resource path \"{}\": {}", path, why);
    S().report.AddLogged(path, "", std::string("refused resource path: ") + why);
    return std::nullopt;
  };
  if (path.empty()) return refuse("it is empty");
  if (path.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
  if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
    return refuse("it is absolute");
  // Walks the parts between slashes of either kind. For "Icons/../x" the parts are "Icons" from 0
  // to 5 and ".." from 6 to 8, and the second one refuses the path. Only a whole part counts, so a
  // name such as "a..b" passes.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (path.substr(start, end - start) == "..") return refuse("it steps out with \"..\"");
    start = end + 1;
  }
  std::string rel(path);
  // An extension that is there already is not added twice: with ".wav", both "Sounds/hit" and
  // "Sounds/hit.wav" give "Sounds/hit.wav".
  if (!extension.empty() && (rel.size() < extension.size() || rel.compare(rel.size() - extension.size(),
                                                                          extension.size(), extension) != 0))
    rel += extension;
  const fs::path base = assetsDir();
  const fs::path full = base / rel;
  // Links inside the assets folder may not lead out of it.
  std::error_code ec;
  const fs::path realBase = fs::weakly_canonical(base, ec);
  // The weak form accepts a file that does not exist, so a missing file passes here and is
  // reported by whoever reads it.
  const fs::path realFull = fs::weakly_canonical(full, ec);
  if (ec) return refuse("it cannot be followed");
  const fs::path inside = realFull.lexically_relative(realBase);
  if (inside.empty() || *inside.begin() == "..") return refuse("it leads outside the assets folder");
  return full.string();
}

// ============================================================
// Templates

GameObject* Resources::Load(std::string_view path) {
  const auto file = Resolve(path);
  if (!file) return nullptr;
  std::error_code ec;
  // Keyed by the canonical file, so different spellings of one path, or a link to it, share one
  // template.
  const std::string key = fs::weakly_canonical(*file, ec).string();
  State& s = S();
  // The entry found may be null, for a load that failed earlier or one that is still being built.
  if (const auto it = s.templates.find(key); it != s.templates.end()) return it->second;
  s.templates[key] = nullptr;  // reported once if it fails

  const std::string shown = ShownName(*file);
  Json j;
  if (!ParseObjectFile(*file, shown, j)) return nullptr;
  // The address of the entry stays valid while nested loads add others, because std::map does not
  // move its elements.
  return BuildTemplate(j, shown, &s.templates[key]);
}

// Text has no file to be cached under, so no slot is passed and UnloadAll will not destroy this
// tree.
GameObject* Resources::BuildTemplateText(std::string_view json, std::string_view file) {
  Json j;
  if (!ParseObjectText(json, std::string(file), j)) return nullptr;
  return BuildTemplate(j, std::string(file), nullptr);
}

// Destroys the trees that Load handed out, so pointers to them must not be used afterwards. Failed
// entries go too, and the next Load of such a file tries it again.
void Resources::UnloadAll() {
  State& s = S();
  for (auto& [file, root] : s.templates)
    if (root) DestroyImmediate(root);
  s.templates.clear();
}

// ============================================================
// Scenes

bool Resources::InstallSceneLoader() {
  // Set before the build list is read, so scenes can be loaded by name even if scenes/build is
  // missing or wrong.
  SceneManager::SetLoader([](const std::string& name) {
    const std::string file = SceneFileFor(name);
    return !file.empty() && BuildScene(file);
  });
  const auto file = Resolve("scenes/build");
  if (!file) return false;
  const std::string shown = ShownName(*file);
  Json j;
  if (!ParseObjectFile(*file, shown, j)) return false;
  std::vector<std::string> names;
  // Turns false only when the list itself is missing or is not a list. A bad name inside it is
  // reported and skipped, and an unknown key is just reported.
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "scenes") {
      S().report.Add(shown, PointerJoin("", it.key()), "unknown key \"" + it.key() + "\" (scenes)");
      continue;
    }
    if (!it->is_array()) {
      S().report.Add(shown, "/scenes", std::string("expected a list of scene names, got ") + KindOf(*it));
      ok = false;
      continue;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& n = (*it)[i];
      if (!n.is_string() || n.get<std::string>().empty()) {
        S().report.Add(shown, PointerJoin("/scenes", i), "expected a scene name");
        continue;
      }
      names.push_back(n.get<std::string>());
    }
  }
  if (!j.contains("scenes")) {
    S().report.Add(shown, "", "no \"scenes\" list");
    ok = false;
  }
  // Replaces the old list even when the result is false, as long as the file held a JSON object;
  // after an earlier return the old list stays.
  SceneManager::SetBuildList(std::move(names));
  return ok;
}

std::string Resources::AddSceneFile(const std::string& file, std::string name) {
  if (name.empty()) name = fs::path(file).stem().string();
  S().sceneFiles[name] = file;
  // Sets the same kind of loader as InstallSceneLoader, so a scene file given from outside works
  // without that call. If the name belongs to a scene made in code, the loader is left as it is.
  if (!SceneManager::HasCodeScene(name)) {
    SceneManager::SetLoader([](const std::string& n) {
      const std::string f = SceneFileFor(n);
      return !f.empty() && BuildScene(f);
    });
  }
  return name;
}

// Takes the file path as given, without Resolve, so a file outside the assets folder works too.
// Objects are added to the active scene; nothing here empties it first.
bool Resources::BuildScene(const std::string& file) {
  const std::string shown = ShownName(file);
  Json j;
  return ParseObjectFile(file, shown, j) && BuildSceneObjects(j, shown);
}

bool Resources::BuildSceneText(std::string_view json, std::string_view file) {
  Json j;
  return ParseObjectText(json, std::string(file), j) && BuildSceneObjects(j, std::string(file));
}

// ============================================================
// Checks

const ContentReport& Resources::report() { return S().report; }
// Clears only the report. A template that failed stays cached as null, so loading it again adds no
// new problem until UnloadAll.
void Resources::ClearReport() { S().report.Clear(); }
void Resources::ReportProblem(std::string_view file, std::string_view place, std::string what) {
  S().report.Add(file, place, std::move(what));
}

std::size_t Resources::CheckAll() {
  // The report may hold problems already, so the result is the difference and counts just those
  // added by this check.
  const std::size_t before = S().report.count();
  const fs::path base = assetsDir();
  if (!IsDir(base)) {
    S().report.Add(base.string(), "", "the assets folder does not exist");
    return S().report.count() - before;
  }
  std::vector<std::string> templates, scenes;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::follow_directory_symlink, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    const std::string rel = it->path().lexically_relative(base).generic_string();
    // Drops the 5 characters of ".json". For "scenes/level1.json" this leaves "scenes/level1", and
    // dropping the 7 of "scenes/" gives the scene name "level1". JSON files outside scenes/ are
    // taken as templates.
    const std::string stem = rel.substr(0, rel.size() - 5);
    if (rel.rfind("scenes/", 0) == 0) {
      if (rel != "scenes/build.json") scenes.push_back(stem.substr(7));
    } else {
      templates.push_back(stem);
    }
  }
  std::sort(templates.begin(), templates.end());
  std::sort(scenes.begin(), scenes.end());
  // Goes through the cache, so a template that was loaded before is not read again and its earlier
  // problems are not counted here.
  for (const std::string& t : templates) Load(t);
  CheckSounds(base);
  for (const auto& [file, root] : S().templates)
    if (root) CheckClipNames(*root, ShownName(file));

  // Fills the build list that is compared below with the scene files found on disk.
  InstallSceneLoader();
  const auto& build = SceneManager::buildList();
  for (std::size_t i = 0; i < build.size(); ++i)
    if (std::find(scenes.begin(), scenes.end(), build[i]) == scenes.end())
      S().report.Add("scenes/build.json", PointerJoin("/scenes", i), "no scene file scenes/" + build[i] + ".json");
  for (const std::string& name : scenes) {
    // The scene is really loaded, so problems met in building it reach the report. The scene that
    // was active before the check is not put back.
    SceneManager::LoadNow(name);
    if (const Scene* scene = SceneManager::active())
      for (GameObject* root : scene->roots()) CheckClipNames(*root, "scenes/" + name + ".json");
  }
  return S().report.count() - before;
}

}  // namespace vk
