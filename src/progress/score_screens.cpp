/*
 * Each Open builds a whole new canvas from the game services' records, and nothing on it is
 * updated afterwards: picking a tab or a board row simply calls Open again. Open closes the old
 * screen, fills in the new component, publishes it in instance, then builds the frame and one of
 * the two bodies. That handle is the shared state: Close and OnDestroy empty it, and IsOpen and
 * the Escape handling read it. Two constants set during static initialization hook the screen up
 * to the game's UI and to the game services.
 */
#include "progress/score_screens.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "platform/services.h"
#include "platform/script.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"
#include "ui/ui.h"
#include "progress/score_reporter.h"

namespace td {

// Escape on an open leaderboards or achievements screen is the screen's:
// the game's panels and the pause underneath leave it alone.
[[maybe_unused]] static const bool kScoreScreenPlugged =
    (UI::scoreScreenOpen = &ScoreScreen::IsOpen, true);

namespace {

using vk::ui::Hex;
using vk::ui::MakeButton;
using vk::ui::MakeImage;
using vk::ui::MakeText;
using vk::ui::Place;
using vk::ui::TextAnchor;
using Screen = vk::GameServices::Screen;

constexpr int kSortingOrder = 200;  // over the game's own panels
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kDim = Hex("#B8C2CC");
const glm::vec4 kAccent = Hex("#56B4E9");

// A board the leaderboards screen lists: a map's results or a counter's.
struct BoardRow {
  // board is the key under which the services are asked for results, title is what the player
  // reads. For a map both are its caption; for a counter they come from BoardName(i) and the
  // ladder's title.
  std::string board;
  std::string title;
};

// Maps come first and ladders after them. BuildLeaderboards counts on this order to find where the
// counters begin, so a new kind of board belongs at the end or needs a change there.
std::vector<BoardRow> BoardRows() {
  std::vector<BoardRow> rows;
  for (const MapScoreKey& m : kMapScoreKeys) rows.push_back({std::string(m.caption), std::string(m.caption)});
  for (std::size_t i = 0; i < kLadders.size(); ++i)
    rows.push_back({ScoreReporter::BoardName(i), std::string(kLadders[i].title)});
  return rows;
}

std::string ShortDate(const std::string& date) { return date.size() >= 16 ? date.substr(0, 16) : date; }

vk::ui::Text* Label(vk::GameObject* parent, const Place& p, const std::string& s, int size, glm::vec4 color = kWhite,
            TextAnchor a = TextAnchor::MiddleLeft) {
  return MakeText("Text", parent, p, s, size, color, a);
}

// ---------------------------------------------------------------- the frame of both screens

vk::GameObject* BuildFrame(ScoreScreen* screen, vk::GameObject* canvas, const char* title) {
  // The backdrop takes every pointer, so nothing of the scene below reacts.
  MakeImage("Backdrop", canvas, Place::Fill(), Hex("#000000A0"));
  vk::GameObject* panel = MakeImage("Panel", canvas, Place::At({0.5f, 0.5f}, {0, 0}, {1180, 660}), Hex("#10161CEE"))
                              ->gameObject();
  Label(panel, Place::At({0, 1}, {24, -14}, {500, 44}), title, 32, kWhite, TextAnchor::UpperLeft)
      ->gameObject()->SetName("Title");
  const Screen which = screen->which;
  vk::ui::Button* tab1 = MakeButton("LeaderboardsTab", panel, Place::At({1, 1}, {-420, -16}, {170, 40}), "Leaderboards");
  vk::ui::Button* tab2 = MakeButton("AchievementsTab", panel, Place::At({1, 1}, {-240, -16}, {170, 40}), "Achievements");
  vk::ui::Button* close = MakeButton("CloseButton", panel, Place::At({1, 1}, {-16, -16}, {120, 40}), "Close");
  close->gameObject()->GetComponent<vk::ui::Image>()->color = Hex("#5E6770");
  (which == Screen::Leaderboards ? tab1 : tab2)->gameObject()->FindChild("Highlight")->SetActive(true);
  // The tabs pass no board, so coming back to the leaderboards starts at the first row again,
  // whatever was chosen before. The handlers capture nothing because Open and Close find the
  // screen through instance.
  tab1->AddOnClick([] { ScoreScreen::Open(Screen::Leaderboards); });
  tab2->AddOnClick([] { ScoreScreen::Open(Screen::Achievements); });
  close->AddOnClick([] { ScoreScreen::Close(); });
  return panel;
}

// ---------------------------------------------------------------- leaderboards

void BuildLeaderboards(ScoreScreen* screen, vk::GameObject* panel) {
  vk::GameServices& services = vk::Services();
  const std::vector<vk::BoardSummary> summaries = services.Summaries();
  const std::vector<BoardRow> rows = BoardRows();
  // An empty choice becomes the first row's board. It is stored in the screen, not in a local,
  // because the row highlight, the detail heading and both queries below read selectedBoard.
  if (screen->selectedBoard.empty()) screen->selectedBoard = rows.front().board;

  Label(panel, Place::At({0, 1}, {24, -64}, {640, 24}),
        services.IsSignedIn() ? "Your results on this machine" : "Not signed in: results of this session only", 16,
        kDim);
  // The boards, one row each: best, last and how many games.
  vk::GameObject* list = vk::ui::MakeRect("Boards", panel, Place::At({0, 1}, {24, -96}, {560, 540}));
  Label(list, Place::At({0, 1}, {12, 0}, {300, 26}), "Board", 16, kDim);
  Label(list, Place::At({0, 1}, {320, 0}, {80, 26}), "Best", 16, kDim, TextAnchor::MiddleRight);
  Label(list, Place::At({0, 1}, {410, 0}, {70, 26}), "Last", 16, kDim, TextAnchor::MiddleRight);
  Label(list, Place::At({0, 1}, {490, 0}, {60, 26}), "Games", 16, kDim, TextAnchor::MiddleRight);
  // Offsets run downwards from the list's top: 30 clears the column headings, and each 42-high row
  // takes a step of 46. With three maps the rows would sit at -30, -76 and -122, and the first
  // counter at -182 after the extra 14.
  float y = -30;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BoardRow& row = rows[i];
    if (i == kMapScoreKeys.size()) y -= 14;  // the counters apart from the maps
    const auto s = std::find_if(summaries.begin(), summaries.end(),
                                [&](const vk::BoardSummary& b) { return b.board == row.board; });
    vk::ui::Button* b = MakeButton(fmt::format("Board{}", i), list, Place::At({0, 1}, {0, y}, {560, 42}), "");
    b->gameObject()->GetComponent<vk::ui::Image>()->color =
        row.board == screen->selectedBoard ? Hex("#0072B2") : Hex("#22303BDD");
    vk::GameObject* go = b->gameObject();
    // This lookup has to come before the labels below are added: Label names its objects "Text" as
    // well, so a later search by name could find one of them instead of the button's own caption.
    go->FindChild("Text")->GetComponent<vk::ui::Text>()->SetText("");
    Label(go, Place::At({0, 0.5f}, {12, 0}, {300, 40}), row.title, 18);
    // Without a summary s is the end iterator and must not be read; the row then shows dashes for
    // best and last and 0 games.
    const bool any = s != summaries.end();
    Label(go, Place::At({0, 0.5f}, {320, 0}, {80, 40}), any ? fmt::format("{}", s->best) : "-", 18, kWhite,
          TextAnchor::MiddleRight);
    Label(go, Place::At({0, 0.5f}, {410, 0}, {70, 40}), any ? fmt::format("{}", s->last) : "-", 18, kWhite,
          TextAnchor::MiddleRight);
    Label(go, Place::At({0, 0.5f}, {490, 0}, {60, 40}), any ? fmt::format("{}", s->games) : "0", 18, kDim,
          TextAnchor::MiddleRight);
    // The handler outlives this function and its rows, so it keeps its own copy of the name; a
    // captured reference to row would dangle.
    const std::string board = row.board;
    b->AddOnClick([board] { ScoreScreen::Open(Screen::Leaderboards, board); });
    y -= 46;
  }

  // The selected board: its best results and its latest ones.
  const auto sel = std::find_if(rows.begin(), rows.end(), [&](const BoardRow& r) { return r.board == screen->selectedBoard; });
  vk::GameObject* detail =
      MakeImage("Detail", panel, Place::At({1, 1}, {-24, -96}, {548, 540}), Hex("#1B252ECC"))->gameObject();
  Label(detail, Place::At({0, 1}, {16, -8}, {520, 30}), sel != rows.end() ? sel->title : screen->selectedBoard, 22,
        kAccent);
  Label(detail, Place::At({0, 1}, {16, -38}, {520, 20}), screen->selectedBoard, 13, kDim);
  // Draws a heading at top and the records from 28 below it, 24 apart. Three best results from -72
  // lie at -100, -124 and -148 and end at -170, clear of the second heading at -190; ten recent
  // ones end at -456, inside the 540-high box. Asking for more rows means moving these offsets.
  auto table = [&](const char* heading, const std::vector<vk::ScoreRecord>& records, float top) {
    Label(detail, Place::At({0, 1}, {16, top}, {300, 24}), heading, 18);
    float ry = top - 28;
    if (records.empty()) {
      Label(detail, Place::At({0, 1}, {16, ry}, {500, 22}), "No results yet: play a map to set one.", 15, kDim);
      return;
    }
    for (const vk::ScoreRecord& r : records) {
      Label(detail, Place::At({0, 1}, {16, ry}, {70, 22}), fmt::format("{}", r.score), 16, kWhite,
            TextAnchor::MiddleRight);
      Label(detail, Place::At({0, 1}, {100, ry}, {150, 22}), ShortDate(r.date), 15, kDim);
      Label(detail, Place::At({0, 1}, {260, ry}, {170, 22}), r.map.empty() ? "-" : r.map, 15, kDim);
      // Only the last six digits of the seed are shown, without leading zeros: 1234567 appears as
      // 234567, and 5000042 as 42.
      Label(detail, Place::At({0, 1}, {430, ry}, {110, 22}), fmt::format("seed {}", r.seed % 1000000), 13, kDim);
      ry -= 24;
    }
  };
  table("Best", services.Best(screen->selectedBoard, 3), -72);
  table("Recent games", services.Recent(screen->selectedBoard, 10), -190);
}

// ---------------------------------------------------------------- achievements

void BuildAchievements(vk::GameObject* panel) {
  std::set<std::string> unlocked;
  const std::vector<vk::AchievementRecord> records = vk::Services().Unlocked();
  for (const vk::AchievementRecord& a : records) unlocked.insert(a.name);
  Label(panel, Place::At({0, 1}, {24, -64}, {900, 24}),
        fmt::format("{} of {} unlocked", records.size(), kLadders.size() * kAchievementThresholds.size()), 16, kDim);
  float y = -96;
  for (std::size_t i = 0; i < kLadders.size(); ++i) {
    const Ladder& ladder = kLadders[i];
    const int count = ScoreManager::GetCount(ladder.key);
    vk::GameObject* row =
        MakeImage(fmt::format("Ladder{}", i), panel, Place::At({0, 1}, {24, y}, {1132, 70}), Hex("#1B252ECC"))
            ->gameObject();
    Label(row, Place::At({0, 1}, {12, -6}, {260, 26}), std::string(ladder.title), 18);
    Label(row, Place::At({0, 1}, {12, -36}, {260, 24}), fmt::format("{}", count), 18, kAccent);
    int done = 0;
    std::string next;
    for (std::size_t t = 0; t < kAchievementThresholds.size(); ++t) {
      const int threshold = kAchievementThresholds[t];
      const bool on = unlocked.count(AchievementName(threshold, ladder.key)) > 0;
      done += on;
      // Takes the first rung that is both locked and still above the live count: with a count of 7
      // and a threshold of 10 it reads "3 to go". A locked rung already reached is passed over, so
      // next can stay empty on an unfinished ladder; the line under the rungs is then blank.
      if (!on && next.empty() && count < threshold)
        next = fmt::format("Next: {} ({} to go)", AchievementName(threshold, ladder.key), threshold - count);
      vk::GameObject* cell = MakeImage(fmt::format("Rung{}", t), row, Place::At({0, 1}, {280 + 52.0f * t, -8}, {48, 30}),
                                       on ? Hex("#E69F00") : Hex("#2E3B46"))
                                 ->gameObject();
      const std::string label = threshold >= 1000 ? fmt::format("{}k", threshold / 1000.0) : fmt::format("{}", threshold);
      Label(cell, Place::Fill(), label, 13, on ? Hex("#10161C") : kDim, TextAnchor::MiddleCenter);
    }
    if (next.empty()) next = done == int(kAchievementThresholds.size()) ? "Ladder complete" : "";
    Label(row, Place::At({0, 1}, {280, -42}, {600, 24}), next, 15, kDim);
    Label(row, Place::At({1, 1}, {-12, -42}, {200, 24}), fmt::format("{}/16", done), 15, kWhite,
          TextAnchor::MiddleRight);
    y -= 76;
  }
  if (!records.empty()) {
    // Takes the end of the list for the newest unlock, so it relies on Unlocked() returning the
    // oldest first.
    const vk::AchievementRecord& last = records.back();
    Label(panel, Place::At({0, 0}, {24, 14}, {1100, 24}), fmt::format("Latest: {}, {}", last.name, ShortDate(last.date)),
          15, kDim);
  }
}

}  // namespace

// ============================================================ opening and closing

void ScoreScreen::Open(Screen which, const std::string& board) {
  Close();
  // The scale is a percentage, and a larger one makes the size passed to the canvas smaller: 125
  // gives 1024 by 576. The clamp also keeps a stored zero out of the division.
  const int uiScale = std::clamp(vk::Store().GetInt("Velkin_UIScale", 100), 50, 200);
  vk::GameObject* canvas = vk::ui::MakeCanvas(which == Screen::Leaderboards ? "LeaderboardsScreen" : "AchievementsScreen",
                                              glm::vec2(1280, 720) * (100.0f / float(uiScale)), kSortingOrder);
  // A scene without interface still gets its clicks to the screen.
  if (!vk::ui::EventSystem::current()) vk::GameObject::Create("EventSystem", canvas)->AddComponent<vk::ui::EventSystem>();
  auto* screen = canvas->AddComponent<ScoreScreen>();
  // Both fields must be set before anything is built: BuildFrame picks the highlighted tab by
  // which, and BuildLeaderboards starts from selectedBoard.
  screen->which = which;
  screen->selectedBoard = board;
  instance.Reset(screen);
  // The run's closing line says which screen was left open.
  vk::run_report::SetString("scoreScreen", which == Screen::Leaderboards ? "Leaderboards" : "Achievements");
  vk::GameObject* panel = BuildFrame(screen, canvas, which == Screen::Leaderboards ? "Leaderboards" : "Achievements");
  if (which == Screen::Leaderboards)
    BuildLeaderboards(screen, panel);
  else
    BuildAchievements(panel);
}

// The handle is emptied first, so IsOpen is false from then on and the old screen's OnDestroy
// finds nothing of its own to clear, even if Open has already published a new one. Deactivating
// hides the canvas without depending on when Destroy takes effect. With no screen open the call
// does nothing.
void ScoreScreen::Close() {
  ScoreScreen* s = instance.get();
  if (!s) return;
  instance.Reset();
  vk::run_report::SetString("scoreScreen", "");
  s->gameObject()->SetActive(false);
  vk::Destroy(s->gameObject());
}

// Escape closes the screen once every panel beneath it has had its frame,
// and marks the press taken, so it closes this screen and nothing else.
// An advertisement over the screen answers Escape first.
void ScoreScreen::LateUpdate() {
  vk::Input* in = vk::Input::instance;
  if (!in || !in->GetKeyDown(vk::Key::Escape) || in->KeyDownTaken(vk::Key::Escape) || !instance.Refers(this)) return;
  // Returns before taking the press, so the advertisement can still answer it.
  if (vk::services::ads().showing()) return;
  // The press is taken before closing, because from Close on IsOpen no longer tells other code to
  // leave Escape alone.
  in->TakeKeyDown(vk::Key::Escape);
  Close();
}

// Covers a screen destroyed without Close, as when its scene goes away. The check keeps a late
// call on an old screen from clearing the handle of its successor.
void ScoreScreen::OnDestroy() {
  if (instance.Refers(this)) instance.Reset();
}

VK_REGISTER_COMPONENT(ScoreScreen, f) { (void)f; }

namespace {

// The game services draw their screens with these.
const bool kPresenterInstalled = [] {
  vk::GameServices::SetScreenPresenter([](Screen which) { ScoreScreen::Open(which); });
  return true;
}();

}  // namespace

// "leaderboards" and "achievements": what the menus' buttons call.
VK_SCRIPT_COMMAND("leaderboards", "", "") {
  vk::Services().ShowLeaderboards();
  return "";
}

VK_SCRIPT_COMMAND("achievements", "", "") {
  vk::Services().ShowAchievements();
  return "";
}

}  // namespace td
