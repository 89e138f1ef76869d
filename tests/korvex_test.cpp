// korvex played on the fixture game: whole runs driven by input scripts, in process (to
// look at the world afterwards) and as the real program (exit codes, screenshots).
#include <gtest/gtest.h>

#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/core/flow.h"
#include "engine/layout.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "platform/dosfile.h"
#include "platform/headless/headless_backend.h"
#include "platform/script.h"
#include "tests/support/fixture_game.h"
#include "tests/support/headless.h"

namespace fx = testing_support::fixture;
using world::World;

namespace {

// Screen points of the board and the controls.
std::string ClickCell(int column, int row) {
  return "click " + std::to_string(layout::CellCentreX(column)) + " " + std::to_string(layout::CellCentreY(row)) +
         "\nwait 300\n";
}
std::string ClickMinimap(world::Place p) {
  const int half = layout::kMinimapCellSize / 2;
  return "click " + std::to_string(layout::MinimapCellLeft(p.x) + half) + " " +
         std::to_string(layout::MinimapCellTop(p.y) + half) + "\nwait 300\n";
}
// The banner's pause and the title's fades, a key in the title's hold, then the first fade.
const std::string kStartUp = "wait 3100\nkey space\nwait 1500\n";
const std::string kEastArm = "click " + std::to_string(layout::kEastArm.CentreX()) + " " +
                             std::to_string(layout::kEastArm.CentreY()) + "\nwait 300\n";

int RunKorvexInProcess(const std::string& script) {
  return testing_support::RunHeadless(script, [](platform::Host&) { core::RunKorvex(); });
}

TEST(KorvexScenario, CommandsWalksAndTravel) {
  testing_support::FixtureGameDir game;
  const std::string script = kStartUp +
                             kEastArm +                          // to the smithy
                             ClickCell(3, 1) + ClickCell(1, 3) + // take the key
                             ClickCell(1, 1) + "key space\nwait 200\nkey left\nwait 300\n" +  // walk west
                             ClickMinimap(fx::kSmithy) +         // travel back east
                             ClickCell(2, 1) + ClickCell(1, 2);  // examine the lantern
  EXPECT_EQ(RunKorvexInProcess(script), platform::kExitScriptUsedUp);
  EXPECT_EQ(World.Hero, fx::kSmithy);
  EXPECT_EQ(World.Inventory[0], fx::kLantern);
  EXPECT_EQ(World.Inventory[1], fx::kKey);
  EXPECT_EQ(World.Cell(fx::kSmithy).slots[0], 0);
  EXPECT_TRUE(world::IsVisited(fx::kSquare));
  EXPECT_TRUE(world::IsVisited(fx::kSmithy));
  EXPECT_FALSE(world::IsVisited(fx::kChurch));
  EXPECT_EQ(world::MessageLine(fx::kMsgLantern), "Tvoje v\x88rn\xA0 lucerna.");
}

// The test host with a real mouse beside the script: one click delivered the way the
// window delivers it (press and release between two pumps, so only the click latch keeps
// it), at the first pump at which `when` holds.
class RealClickBackend final : public platform::Backend {
 public:
  RealClickBackend(std::function<bool(platform::Machine&)> when, int x, int y)
      : inner_(platform::CreateHeadlessBackend()), when_(std::move(when)), x_(x), y_(y) {}
  bool VirtualClock() const override { return true; }
  uint64_t NowUs() override { return inner_->NowUs(); }
  void Idle(uint64_t us) override { inner_->Idle(us); }
  void Present(platform::Machine& machine) override { inner_->Present(machine); }
  void Tone(uint32_t hz, uint64_t atUs) override { inner_->Tone(hz, atUs); }
  void Pump(platform::Machine& machine) override {
    if (clicked_ || !when_(machine)) return;
    clicked_ = true;
    machine.SetMousePosition(x_, y_);
    machine.MouseButtonChanged(platform::kLeftButton, true);
    machine.MouseButtonChanged(platform::kLeftButton, false);
  }
  bool clicked_ = false;

 private:
  std::unique_ptr<platform::Backend> inner_;
  std::function<bool(platform::Machine&)> when_;
  int x_, y_;
};

// The mouse is not read during the walk: a click on the cross while the walk waits for
// its arrow is not acted on after it. Left from the square goes to the well, whose one-way
// exit south the forgotten click would otherwise take.
TEST(KorvexScenario, AClickDuringTheWalkIsNotActedOnAfterIt) {
  testing_support::FixtureGameDir game;
  // The walk has begun once its label is on the command line (yellow in the message box).
  auto walking = [](platform::Machine& host) {
    for (int y = layout::kCommandLineAt.y - 8; y <= layout::kCommandLineAt.y + 8; ++y)
      for (int x = layout::kMessageBox.left + 1; x < layout::kMessageBox.right; ++x)
        if (host.Pixels()[y * platform::kScreenWidth + x] == 14) return true;
    return false;
  };
  auto backend = std::make_unique<RealClickBackend>(walking, layout::kSouthArm.CentreX(), layout::kSouthArm.CentreY());
  RealClickBackend& clicks = *backend;
  platform::HostOptions options;
  options.headless = true;
  platform::Machine machine(std::move(backend), options);
  platform::ScriptError error;
  auto commands = platform::ParseScript(kStartUp + ClickCell(1, 1) + "key space\nwait 1000\nkey left\nwait 300\n", error);
  ASSERT_TRUE(commands) << error.message;
  machine.SetScript(std::make_unique<platform::Script>(std::move(*commands)));
  platform::SetTheHost(&machine);
  platform::dos::ResetLocation();
  int code = 0;
  try {
    core::RunKorvex();
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  platform::SetTheHost(nullptr);
  EXPECT_EQ(code, platform::kExitScriptUsedUp);
  EXPECT_TRUE(clicks.clicked_) << "the walk began";
  EXPECT_EQ(World.Hero, fx::kWell);
  EXPECT_FALSE(world::IsVisited(fx::kCellar));
}

// A run in the same process starts where a new process starts, whatever the run before
// left behind: the same script gives the same world, slot search and screen.
TEST(KorvexScenario, EveryRunInProcessStartsFromAFreshEngine) {
  testing_support::FixtureGameDir game;
  const std::string script = kStartUp + kEastArm + ClickCell(3, 1) + ClickCell(1, 3) + "shot after.png\n";
  struct Seen {
    world::WorldState world;
    uint8_t lastFreeSlot;
    std::string shot;
  };
  auto run = [&](const std::string& text) {
    EXPECT_EQ(testing_support::RunHeadless(text, [](platform::Host&) { core::RunKorvex(); }, {"--seed", "5"}),
              platform::kExitScriptUsedUp);
    return Seen{World, world::LastFreeSlot, game.Read("after.png")};
  };
  const Seen first = run(script);
  // Another story in between: it walks, takes and drops, and leaves the slot search elsewhere.
  run(kStartUp + ClickCell(1, 1) + "key space\nwait 200\nkey left\nwait 300\n" + ClickCell(3, 1) + ClickCell(1, 3) +
      "shot after.png\n");
  world::LastFreeSlot = 9;
  const Seen again = run(script);
  EXPECT_EQ(again.world.Hero, first.world.Hero);
  EXPECT_EQ(again.world.Inventory, first.world.Inventory);
  EXPECT_EQ(again.lastFreeSlot, first.lastFreeSlot);
  EXPECT_TRUE(again.shot == first.shot) << "the screen differs";
  // The slot search's memory is part of it too (a run that searches outside the map keeps it).
  world::LastFreeSlot = 9;
  core::ResetEngine();
  EXPECT_EQ(world::LastFreeSlot, 0);
}

// The lock's code a seed gives is what korvex itself draws at its first new game with that
// seed (the kit's solver and test files rely on it without running the title).
TEST(KorvexScenario, TheLocksCodeOfASeedIsTheFirstNewGamesCode) {
  testing_support::FixtureGameDir game;
  for (const uint32_t seed : {0u, 1u, 7u, 4294967295u}) {
    EXPECT_EQ(testing_support::RunHeadless(kStartUp, [](platform::Host&) { core::RunKorvex(); },
                                           {"--seed", std::to_string(seed)}),
              platform::kExitScriptUsedUp);
    ASSERT_TRUE(board::Board.GameInProgress) << seed;
    EXPECT_EQ(World.CodeFlags, core::CodeFlagsOfSeed(seed)) << seed;
  }
  EXPECT_NE(core::CodeFlagsOfSeed(1), core::CodeFlagsOfSeed(7));
}

TEST(KorvexScenario, EscapeLeavesTheWalkWithoutAStep) {
  testing_support::FixtureGameDir game;
  // The walk verb, Escape: no step, still playing (the cross then works, the menu did not
  // open); the walk verb again, an arrow towards a closed exit, then an open one.
  const std::string script = kStartUp + ClickCell(1, 1) + "key space\nwait 200\nkey esc\nwait 300\n" + kEastArm +
                             "key space\nwait 200\nkey right\nwait 100\nkey left\nwait 300\n";
  EXPECT_EQ(RunKorvexInProcess(script), platform::kExitScriptUsedUp);
  EXPECT_EQ(World.Hero, fx::kSquare);  // east to the smithy, then walked back west
  EXPECT_TRUE(world::IsVisited(fx::kSmithy));
  EXPECT_EQ(board::Board.CursorColumn, 1);
  EXPECT_EQ(board::Board.CursorRow, 1);
}

// An object picked before the walk verb is dropped when Escape leaves the walk, and its
// cell no longer shows pressed: the raised bevel's upper line is light grey again.
TEST(KorvexScenario, EscapeFromTheWalkDrawsTheDroppedObjectUnpressed) {
  testing_support::FixtureGameDir game;
  const std::string script = kStartUp + ClickCell(1, 3) + "shot picked.png\n" + ClickCell(1, 1) +
                             "key space\nwait 200\nkey esc\nwait 300\nshot after.png\n";
  EXPECT_EQ(RunKorvexInProcess(script), platform::kExitScriptUsedUp);
  const layout::CellOrigin origin = layout::BoardCellOrigin(1, 3);
  const int bevelX = origin.x + layout::kCellBox.left + 1, bevelY = origin.y + layout::kCellBox.top + 1;
  const auto picked = testing_support::ReadShot(game.File("picked.png"));
  const auto after = testing_support::ReadShot(game.File("after.png"));
  ASSERT_TRUE(picked.ok && after.ok);
  EXPECT_EQ(picked.Pixel(bevelX, bevelY), 0x000000u);  // pressed: the dark edge on top
  EXPECT_EQ(after.Pixel(bevelX, bevelY), 0xAAAAAAu);   // raised again
  EXPECT_EQ(action::Selection.FirstObject, 0);
}

TEST(KorvexScenario, TheDoorRuleOpensTheWayNorth) {
  testing_support::FixtureGameDir game;
  const std::string script = kStartUp + kEastArm + ClickCell(3, 1) + ClickCell(1, 3) +  // the key
                             "click 290 50\nwait 300\n" +                                 // west arm: square
                             "click 317 20\nwait 300\n" +                                 // north: church
                             ClickCell(10, 1) + ClickCell(2, 2) + ClickCell(2, 3) +       // key with door
                             "click 317 20\nwait 300\n";                                  // north: tower
  EXPECT_EQ(RunKorvexInProcess(script), platform::kExitScriptUsedUp);
  EXPECT_EQ(World.Cell(fx::kChurch).exits, fx::kChurchOpened);
  EXPECT_EQ(World.Hero, fx::kTower);
  EXPECT_EQ(World.Inventory[1], 0);  // the key is used up
}

TEST(KorvexScenario, MenuWrapsAroundAndQuits) {
  testing_support::FixtureGameDir game;
  // Escape opens the menu on "Návrat do hry"; Left wraps to "Konec", Right back, Left again.
  const std::string script = kStartUp + "key esc\nwait 300\nkey left right left\nwait 300\nkey space\n";
  EXPECT_EQ(RunKorvexInProcess(script), 0);
}

TEST(KorvexScenario, RestartResetsTheWorldButReadsOnlyTheMap) {
  testing_support::FixtureGameDir game;
  EXPECT_EQ(testing_support::RunHeadless("", [&](platform::Host&) {
    core::ResetEngine();
    world::AllocateLocationPicture();
    core::NewGame();
    World.Inventory[3] = fx::kCoin;
    World.Hero = fx::kCellar;
    World.Cell(fx::kSquare).exits = 0;
    game.Remove("item.set");  // the other data files are not read again
    game.Remove("chats.ctx");
    core::NewGame();
    EXPECT_EQ(World.Inventory, (world::Slots{fx::kLantern}));
    EXPECT_EQ(World.Hero, fx::kSquare);
    EXPECT_EQ(World.Cell(fx::kSquare).exits & 15, 15);
    EXPECT_EQ(World.SpellsKnown, 0);
    world::ReleaseItemData();
  }), 0);
}

TEST(KorvexProgram, RunsHeadlessAndShowsThePlace) {
  testing_support::FixtureGameDir game;
  game.Write("input.txt", kStartUp + "shot start.png\n" + kEastArm + "shot smithy.png\nkey esc\nwait 300\n");
  auto run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"}, game.Dir().path());
  EXPECT_EQ(run.exitCode, platform::kExitScriptUsedUp) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Torvina: Brok jistě králem!");
  auto start = testing_support::ReadShot(game.File("start.png"));
  auto smithy = testing_support::ReadShot(game.File("smithy.png"));
  ASSERT_TRUE(start.ok && smithy.ok);
  // The location picture's sky at (223, 253): light blue on the square, black in the smithy.
  EXPECT_EQ(start.Pixel(223, 253), 0x5555FFu);
  EXPECT_EQ(smithy.Pixel(223, 253), 0x000000u);
  // The background field is the game's dark blue (0, 0, 30).
  EXPECT_EQ(start.Pixel(5, 470) == 0x000079u || start.Pixel(6, 471) == 0x000079u, true);
}

TEST(KorvexProgram, MissingDataFileEndsWithTheNumberedError) {
  testing_support::FixtureGameDir game;
  game.Remove("verbs.ptx");
  game.Write("input.txt", kStartUp);
  auto run = testing_support::RunBuiltProgram("korvex", {"--headless", "--input", "input.txt"}, game.Dir().path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("Runtime error 2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("verbs.ptx"), std::string::npos) << run.out;
}

}  // namespace
