/*
 * Refills the draw list for one frame: the shared settings come first, then each active renderer
 * appends its own draws.
 */
#include "platform/render_world.h"

#include "platform/blur_effect.h"
#include "platform/camera.h"
#include "platform/light.h"
#include "platform/render_quality.h"
#include "platform/renderer.h"

namespace vk {

void CollectFrame(DrawList& list, float alpha) {
  list.Clear();
  Camera* cam = Camera::main();
  // With no main camera the first in the list stands in.
  if (!cam && !Camera::all().empty()) cam = Camera::all().front();
  list.settings.hasCamera = cam != nullptr;
  if (cam) {
    list.settings.camera = cam->ViewAt(alpha);
    list.settings.clearColor = cam->backgroundColor;
  }
  list.settings.light = Light::sun() ? Light::sun()->Settings() : LightSettings{};
  list.settings.blurSize = BlurEffect::Current();
  list.settings.shadowQuality = GetShadowQuality();
  // Without a camera the settings above are still filled in, but nothing is collected to draw.
  if (!cam) return;
  // Renderers may not switch each other off while collecting: walk by index.
  const auto& renderers = Renderer::active();
  for (std::size_t i = 0; i < renderers.size(); ++i) renderers[i]->Collect(list, alpha);
}

}  // namespace vk
