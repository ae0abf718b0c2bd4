// Content by resource path: templates, content databases and scenes under
// the assets folder.
//
// A resource path names a JSON file under the assets folder without its
// extension ("DB_Velkin/TowerDB" is assets/DB_Velkin/TowerDB.json). Paths
// that are absolute, step up with "..", or lead outside the assets folder
// once links are followed are refused with a log line and never opened.
// Loading the same path twice in one run gives the same loaded object: the
// templates live for the whole run, outside every scene, across scene loads.
//
// Scenes are assets/scenes/<Name>.json; assets/scenes/build.json gives the
// build order. The file formats are described in docs/CONTENT_FORMAT.md.
#pragma once

#include "platform/content.h"
#include "platform/game_object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class Resources {
 public:
  // ----- the assets folder
  // The folder in use: set by SetAssetsDir (--assets), otherwise the
  // "assets" folder beside the executable, otherwise the source tree's.
  [[nodiscard]] static const std::string& assetsDir();
  static void SetAssetsDir(std::string dir);
  // Forgets the folder set, so the next use picks the default again.
  static void UseDefaultAssetsDir();
  // The file a resource path names (with ".json" added when it has no
  // extension), or none with a log line when the path is refused.
  [[nodiscard]] static std::optional<std::string> Resolve(std::string_view path, std::string_view extension = ".json");

  // ----- templates
  // The root of the template at `path` (inactive for the game: it lives
  // outside any scene), or none when it cannot be loaded; the problems are
  // logged and kept in report().
  static GameObject* Load(std::string_view path);
  // The first component of type T on that template's root.
  template <class T>
  static T* Load(std::string_view path) {
    GameObject* root = Load(path);
    return root ? root->GetComponent<T>() : nullptr;
  }

  // A template built from text, as if read from a file named `file`; not
  // kept with the loaded templates (the caller destroys it). None when the
  // text is no object tree.
  static GameObject* BuildTemplateText(std::string_view json, std::string_view file);

  // ----- scenes
  // Reads assets/scenes/build.json into the scene manager's build list and
  // installs the scene loader; false when the build list is missing or broken.
  static bool InstallSceneLoader();
  // A scene file from anywhere (tests, fixtures), loaded under `name` (the
  // file's stem when empty); resource paths inside still resolve under the
  // assets folder. Reloading the scene reads the file again.
  static std::string AddSceneFile(const std::string& file, std::string name = "");
  // Builds a scene file's objects into the active scene (the scene
  // manager's loader does this inside a scene load).
  static bool BuildScene(const std::string& file);
  // The same from text, as if read from a file named `file`.
  static bool BuildSceneText(std::string_view json, std::string_view file);

  // ----- checks
  // Every problem met since start (or the last ClearReport).
  [[nodiscard]] static const ContentReport& report();
  static void ClearReport();
  // A problem the game itself finds in content it was given (a wave whose
  // creep is no creep): logged and counted like the loader's own.
  static void ReportProblem(std::string_view file, std::string_view place, std::string what);
  // Loads every template and scene under the assets folder and checks the
  // build list; returns the number of problems (all logged).
  static std::size_t CheckAll();

  // Forgets every loaded template (tests).
  static void UnloadAll();
};

}  // namespace vk
