// The interface demo scene ("demo_ui"): every widget kind on one screen,
// working with the mouse and with touch. Built in code from the content
// template "Prefabs/UI/DemoButton".
#pragma once

namespace vk::ui {

// Registers the scene with the scene manager under "demo_ui".
void RegisterDemoScene();
// Builds the scene's objects into the active scene; false when the button
// template cannot be loaded.
bool BuildDemoScene();

}  // namespace vk::ui
