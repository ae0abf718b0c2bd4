/*
 * Runs the game in an SDL window: SDL events become the game's input, and each frame's draw list
 * becomes a picture. A frame goes through PollEvents, Draw and Present in that order, and the time
 * stamps they leave let Present split the work into update, gather and draw. The device does the
 * drawing and calls back for the widgets; screenshots read the picture it last drew. Screen,
 * Input::instance and the clipboard service are shared with the game: Init sets them up, and the
 * destructor withdraws the last two. CreateBackend returns nothing when the window or the drawing
 * set-up fails.
 */
#include "platform/gl/gl_backend.h"

#include "platform/audio.h"
#include "platform/draw_list.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/gl/mixer_audio.h"
#include "platform/gl/ui_gl.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render_world.h"
#include "platform/run_report.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/time.h"

#include <SDL.h>
#include <stb_easy_font.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace vk::gl {
namespace {

// Letters, digits and function keys are mapped by offset, so Key must keep A to Z, Alpha0 to
// Alpha9 and F1 to F12 in unbroken order: SDLK_c lies 2 after SDLK_a and becomes Key::A + 2. A key
// with no match gives Key::None, which Handle drops.
Key KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_PLUS: case SDLK_KP_PLUS: case SDLK_EQUALS: return Key::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
    default: return Key::None;
  }
}

// SDL numbers the middle button before the right one and the game the other way round, so
// subtracting one would swap them. Other buttons give -1, which Handle ignores.
int ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Per-second and whole-run figures of drawing.
struct Figures {
  std::vector<int> drawCalls;     // per frame, whole run
  std::vector<float> frameMs;     // per frame work time, whole run
  std::vector<std::int64_t> triangles;
  double secondStart = 0;
  int secondFrames = 0;
  double secondWork = 0;
  double secondUpdate = 0, secondGather = 0, secondDraw = 0;  // the parts of the work
  int lastDrawCalls = 0;
  std::int64_t lastTriangles = 0;
  char line[224] = {0};

  // Takes a copy because nth_element reorders it. With an even count the upper middle value is
  // returned, not an average: 1, 2, 3, 4 gives index 4 / 2 = 2, the value 3.
  template <class T>
  static T Median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
};

// The desktop's clipboard; the text also stays in memory, so a desktop
// that refuses it (no display server) still gives it back to the game.
class SdlClipboard final : public Clipboard {
 public:
  bool SetText(std::string_view text) override {
    text_ = std::string(text);
    if (SDL_SetClipboardText(text_.c_str()) != 0) LogWarning("The desktop's clipboard is not available: {}", SDL_GetError());
    return true;
  }
  // The desktop's text wins, since another program may have copied something later; the kept copy
  // serves when the desktop has none or gives an empty string. SDL allocates the text it returns,
  // hence SDL_free.
  [[nodiscard]] std::string GetText() const override {
    if (SDL_HasClipboardText()) {
      char* t = SDL_GetClipboardText();
      std::string s = t ? t : "";
      SDL_free(t);
      if (!s.empty()) return s;
    }
    return text_;
  }

 private:
  std::string text_;
};

class GlBackend final : public Backend {
 public:
  GlBackend(const BackendOptions& opt, std::unique_ptr<Window> window) : opt_(opt), window_(std::move(window)) {}

  // Drawing is set up before anything shared is touched, so a failure returns with Screen, Input
  // and the clipboard service as they were.
  bool Init(std::string* error) {
    if (!device_.Init(error)) return false;
    if (!interface_.Init(error)) return false;
    device_.SetOverlay([this](int w, int h) { return interface_.Draw(w, h); });
    const glm::ivec2 size = window_->drawableSize();
    Screen::SetSize(size.x, size.y);
    Screen::SetFullscreen(opt_.fullscreen);
    fullscreenShown_ = opt_.fullscreen;
    // An Input installed elsewhere is used but not owned: BeginFrame in PollEvents and the
    // clearing in the destructor apply to ownInput_ alone.
    if (!Input::instance) {
      ownInput_ = std::make_unique<Input>();
      Input::instance = ownInput_.get();
    }
    if (opt_.sound) audio_ = OpenMixerAudio();
    services::SetClipboard(std::make_unique<SdlClipboard>());
    start_ = SDL_GetPerformanceCounter();
    frameStart_ = Now();
    return true;
  }

  ~GlBackend() override {
    services::SetClipboard(nullptr);
    if (Input::instance == ownInput_.get()) Input::instance = nullptr;
    audio_.reset();
  }

  bool windowed() const override { return true; }

  double Now() override {
    return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
  }

  // Drains the whole queue even after a quit request. BeginFrame follows the loop, once this
  // frame's events have been pushed. Cursor, fullscreen and screen saver are compared with what
  // was last applied, so SDL is called only when a wish changes.
  bool PollEvents() override {
    frameStart_ = Now();
    SDL_Event e;
    bool running = true;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      Handle(e);
    }
    if (ownInput_) {
      ownInput_->BeginFrame(Time::unscaledDeltaTime());
    }
    if (Input::instance) {
      const bool want = Input::instance->cursorVisible();
      if (want != cursorShown_) {
        SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = want;
      }
    }
    FollowFullscreenWish();
    if (Screen::neverSleep() != screenKeptOn_) {
      screenKeptOn_ = Screen::neverSleep();
      if (screenKeptOn_) SDL_DisableScreenSaver();
      else SDL_EnableScreenSaver();
    }
    return running;
  }

  // Screen's size is refreshed before CollectFrame, so the frame is gathered for the size it is
  // drawn at. The figures must join the list before Render reads it.
  void Draw(float alpha) override {
    const glm::ivec2 size = window_->drawableSize();
    Screen::SetSize(size.x, size.y);
    drawStart_ = Now();
    CollectFrame(list_, alpha);
    if (showStats_) AddStatsText();
    gathered_ = Now();
    device_.Render(list_, size.x, size.y, true);
  }

  // An F12 request waits until here because only now is the frame's picture finished. Work time is
  // taken after the swap but before the wait for the frame cap, so the wait does not count as
  // work.
  void Present() override {
    if (screenshotRequested_) {
      screenshotRequested_ = false;
      WriteF12Screenshot();
    }
    window_->Swap();
    const double now = Now();
    figures_.secondUpdate += drawStart_ - frameStart_;
    figures_.secondGather += gathered_ - drawStart_;
    figures_.secondDraw += now - gathered_;
    Count(now - frameStart_);
    if (opt_.fps > 0) {
      // No vsync: wait out the rest of the frame's share of a second.
      const double frame = 1.0 / double(opt_.fps);
      // Steps from the last deadline, not from the clock, so small oversleeps do not add up. At 50
      // fps a frame is 0.020 s: from 1.000 the target is 1.020, and at 1.012 the wait is 8 ms.
      const double target = lastPresent_ + frame;
      if (now < target) SDL_Delay(Uint32((target - now) * 1000.0));
      // A long frame is not made up for by a burst of short ones: with the target at 1.020 and the
      // clock at 1.100 this becomes 1.080, so the next target is 1.100.
      lastPresent_ = std::max(target, Now() - frame);
    }
  }

  void Finish() override {
    if (!opt_.screenshot.empty()) {
      if (WriteScreenshot(opt_.screenshot)) Log("Screenshot written to {}", opt_.screenshot);
      else LogWarning("Cannot write the screenshot {}", opt_.screenshot);
    }
    if (opt_.stats) {
      run_report::SetInt("drawCalls", Figures::Median(figures_.drawCalls));
      run_report::SetInt("triangles", Figures::Median(figures_.triangles));
      run_report::SetNumber("frameMs", double(int(Figures::Median(figures_.frameMs) * 1000.0f)) / 1000.0);
    }
  }

 private:
  // The options may switch fullscreen in play; a window with no display
  // (offscreen) keeps its size, so screenshots stay the size asked for.
  void FollowFullscreenWish() {
    const bool want = Screen::fullscreen();
    if (want == fullscreenShown_) return;
    // Recorded before the attempt, so a switch the desktop refuses is logged once and not tried
    // again every frame.
    fullscreenShown_ = want;
    if (window_->offscreen()) return;
    if (SDL_SetWindowFullscreen(window_->sdl(), want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      LogWarning("Cannot switch fullscreen {}: {}", want ? "on" : "off", SDL_GetError());
    const glm::ivec2 size = window_->drawableSize();
    Screen::SetSize(size.x, size.y);
  }

  void Handle(const SDL_Event& e) {
    Input* in = Input::instance;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus do not arrive here, so held keys
        // would otherwise stay down in the game.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && in) in->ReleaseAll();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          const glm::ivec2 size = window_->drawableSize();
          Screen::SetSize(size.x, size.y);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Key k = KeyOf(e.key.keysym.sym);
        // Repeats are left out, so holding F3 does not flicker the figures. Both keys work without
        // an Input, and with one they are also passed on to the game.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
          if (k == Key::F12) screenshotRequested_ = true;
          if (k == Key::F3) showStats_ = !showStats_;
        }
        if (!in || k == Key::None || e.key.repeat) break;
        in->Push(e.type == SDL_KEYDOWN ? InputEvent::KeyPress(k) : InputEvent::KeyRelease(k));
        break;
      }
      case SDL_MOUSEMOTION:
        // SDL also turns touches into mouse events; the finger cases below report those, so they
        // are skipped here and for buttons and the wheel.
        if (in && e.motion.which != SDL_TOUCH_MOUSEID) in->Push(InputEvent::MouseMoveTo(Pixel(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = ButtonOf(e.button.button);
        if (!in || b < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
        const glm::vec2 at = Pixel(e.button.x, e.button.y);
        in->Push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MousePress(b, at) : InputEvent::MouseRelease(b, at));
        break;
      }
      case SDL_MOUSEWHEEL:
        if (in && e.wheel.which != SDL_TOUCH_MOUSEID) {
          const float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
          if (notches != 0.0f) in->Push(InputEvent::Wheel(notches));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!in) break;
        const glm::ivec2 size = window_->drawableSize();
        // Fingers come as fractions of the window with y down. In a 1280 by 720 picture (0.25,
        // 0.25) becomes (320, 540).
        const glm::vec2 at(e.tfinger.x * float(size.x), (1.0f - e.tfinger.y) * float(size.y));
        const int id = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) in->Push(InputEvent::FingerDown(id, at));
        else if (e.type == SDL_FINGERMOTION) in->Push(InputEvent::FingerMove(id, at));
        else {
          in->Push(InputEvent::FingerUp(id, at));
          fingers_[std::size_t(id)] = kNoFinger;
        }
        break;
      }
      default: break;
    }
  }

  // Window coordinates (y down, in points) to the game's pixels (y up).
  glm::vec2 Pixel(int x, int y) const {
    // Window and drawable size differ on high-density displays: with a 1280 by 720 window and a
    // 2560 by 1440 drawable, (100, 50) becomes (200, 1440 - 100 = 1340). A window size of zero
    // gives a scale of 1 instead of a division by zero.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->sdl(), &ww, &wh);
    const glm::ivec2 size = window_->drawableSize();
    const float sx = ww > 0 ? float(size.x) / float(ww) : 1.0f;
    const float sy = wh > 0 ? float(size.y) / float(wh) : 1.0f;
    return {float(x) * sx, float(size.y) - float(y) * sy};
  }

  // The game numbers fingers 0, 1, 2... in the order they touch, reusing
  // the lowest free number; SDL's finger ids are arbitrary.
  int FingerSlot(SDL_FingerID finger, bool down) {
    // Only a touch-down may claim a slot, so moving or lifting a finger that was never numbered
    // gives -1, as does an eleventh finger while ten are down.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == finger) return int(i);
    if (!down) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
      if (fingers_[i] == kNoFinger) {
        fingers_[i] = finger;
        return int(i);
      }
    }
    return -1;
  }

  // Adds a frame to the running second and, with the stats option, to the whole-run lists. Once at
  // least a second has passed it writes the averages and starts afresh: 30 frames in 1.2 s give 25
  // fps. Draw calls and triangles in the line are those of the latest frame.
  void Count(double workSeconds) {
    const FrameStats& s = device_.lastStats();
    figures_.lastDrawCalls = s.drawCalls;
    figures_.lastTriangles = s.triangles;
    if (opt_.stats) {
      figures_.drawCalls.push_back(s.drawCalls);
      figures_.triangles.push_back(s.triangles);
      figures_.frameMs.push_back(float(workSeconds * 1000.0));
    }
    ++figures_.secondFrames;
    figures_.secondWork += workSeconds;
    const double now = Now();
    if (now - figures_.secondStart >= 1.0) {
      const double fps = figures_.secondFrames / (now - figures_.secondStart);
      const double ms = figures_.secondWork * 1000.0 / std::max(1, figures_.secondFrames);
      const double n = std::max(1, figures_.secondFrames);
      std::snprintf(figures_.line, sizeof figures_.line,
                    "%.0f fps  frame %.2f ms (update %.2f, gather %.2f, draw %.2f)  draw calls %d  triangles %lld", fps,
                    ms, figures_.secondUpdate * 1000.0 / n, figures_.secondGather * 1000.0 / n,
                    figures_.secondDraw * 1000.0 / n, s.drawCalls, static_cast<long long>(s.triangles));
      figures_.secondUpdate = figures_.secondGather = figures_.secondDraw = 0;
      if (opt_.stats) std::fprintf(stderr, "stats: %s\n", figures_.line);
      figures_.secondStart = now;
      figures_.secondFrames = 0;
      figures_.secondWork = 0;
    }
  }

  // The figures in the top-left corner (F3).
  void AddStatsText() {
    static_assert(sizeof(float) * 3 + 4 == 16, "stb_easy_font writes 16-byte vertices");
    struct EasyVertex {
      float x, y, z;
      unsigned char c[4];
    };
    std::array<EasyVertex, 4 * 600> quads;
    const char* text = figures_.line[0] ? figures_.line : "measuring...";
    const int n = stb_easy_font_print(0, 0, const_cast<char*>(text), nullptr, quads.data(), int(sizeof quads));
    const float scale = 2.0f, x0 = 10.0f, y0 = 10.0f;
    const glm::ivec2 size = window_->drawableSize();
    // The font's y grows downwards, the list's upwards: at a height of 720 the font's (0, 0) lands
    // at (10, 710).
    auto at = [&](const EasyVertex& v) {
      return DynamicVertex{{x0 + v.x * scale, float(size.y) - (y0 + v.y * scale), 0.0f}, {0, 0}, 0xffffffffu};
    };
    const std::uint32_t back = PackColor({0, 0, 0, 0.6f});
    const float w = float(stb_easy_font_width(const_cast<char*>(text))) * scale + 8.0f;
    const float h = 7.0f * scale + 8.0f;
    const float top = float(size.y) - y0 + 4.0f;
    list_.ScreenQuad({{x0 - 4, top, 0}, {0, 0}, back}, {{x0 - 4 + w, top, 0}, {0, 0}, back},
                     {{x0 - 4 + w, top - h, 0}, {0, 0}, back}, {{x0 - 4, top - h, 0}, {0, 0}, back});
    for (int q = 0; q < n; ++q) {
      const EasyVertex* v = &quads[std::size_t(q) * 4];
      list_.ScreenQuad(at(v[0]), at(v[1]), at(v[2]), at(v[3]));
    }
  }

  bool WriteScreenshot(const std::string& path) {
    int w = 0, h = 0;
    device_.ReadPixels(&pixels_, &w, &h);
    return WritePng(path, w, h, pixels_.data());
  }

  void WriteF12Screenshot() {
    std::error_code ec;
    const std::string dir = (opt_.dataDir.empty() ? std::string(".") : opt_.dataDir) + "/screenshots";
    std::filesystem::create_directories(dir, ec);
    char name[64];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(name, sizeof name, "velkin-td-%Y%m%d-%H%M%S", &tm);
    std::string path = dir + "/" + name + ".png";
    // Names are exact to the second, so another shot in the same second gets -2, then -3, instead
    // of overwriting the first.
    for (int i = 2; std::filesystem::exists(path, ec); ++i) path = dir + "/" + name + "-" + std::to_string(i) + ".png";
    if (WriteScreenshot(path)) Log("Screenshot written to {}", path);
    else LogWarning("Cannot write the screenshot {}", path);
  }

  static constexpr SDL_FingerID kNoFinger = -1;

  BackendOptions opt_;
  // Declared before device_ and interface_ so that it is destroyed after them: the device deletes
  // OpenGL objects in its destructor.
  std::unique_ptr<Window> window_;
  Device device_;
  InterfaceOverlay interface_;  // the widgets, over the finished frame
  DrawList list_;
  std::unique_ptr<Input> ownInput_;
  std::unique_ptr<AudioOutput> audio_;
  std::array<SDL_FingerID, 10> fingers_ = {kNoFinger, kNoFinger, kNoFinger, kNoFinger, kNoFinger,
                                           kNoFinger, kNoFinger, kNoFinger, kNoFinger, kNoFinger};
  std::vector<std::uint8_t> pixels_;
  Figures figures_;
  Uint64 start_ = 0;
  double frameStart_ = 0;
  double drawStart_ = 0;
  double gathered_ = 0;
  double lastPresent_ = 0;
  bool cursorShown_ = true;
  bool fullscreenShown_ = false;  // what the window is now
  bool screenKeptOn_ = false;  // the desktop's screen saver is held off
  bool showStats_ = false;
  bool screenshotRequested_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options, std::string* error) {
  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.fullscreen = options.fullscreen;
  auto window = Window::Open(w, error);
  if (!window) return nullptr;
  auto backend = std::make_unique<GlBackend>(options, std::move(window));
  if (!backend->Init(error)) return nullptr;
  return backend;
}

}  // namespace vk::gl
