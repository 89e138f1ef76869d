// The fixed numbers of this game: everything else is data.
#pragma once

#include <cstdint>

#include "engine/world/place.h"

namespace game {

constexpr world::Place kStartPlace{5, 8};
constexpr world::ItemId kStartingItem = 9;  // in inventory slot 1 at a new game

// Verbs with a built-in meaning.
constexpr int kWalkVerb = 1;
constexpr int kTakeVerb = 3;
constexpr int kPutDownVerb = 4;
constexpr int kLockVerb = 5;        // works the combination lock's switches
constexpr int kLearnVerb = 6;       // on the spell book teaches spells
constexpr int kSpellVerb = 9;
constexpr int kTwoObjectVerb = 10;
constexpr world::ItemId kSpellBook = 5;

// The combination lock: switches in the ten slots of its place.
constexpr world::Place kLockPlace{7, 2};
constexpr world::ItemId kSwitchA = 20;      // the switch standing for flag 1 must not be this
constexpr world::ItemId kSwitchB = 21;
constexpr uint8_t kLockShut = 66;           // visited, exit east
constexpr uint8_t kLockOpen = 70;           // visited, exits east and south

// The special pair: used together they carry the hero to row 2 of his column.
constexpr world::ItemId kPairLow = 13, kPairHigh = 98;
constexpr uint8_t kPairDestinationRow = 2;

// The deadly places, tested in this order after each command.
struct DeadlyPlace {
  world::Place place;
  world::ItemId itemInSlot1;  // 0: deadly whatever lies there
  int message;
};
constexpr DeadlyPlace kDeadlyPlaces[] = {
    {{10, 1}, 15, 306},
    {{4, 10}, 0, 309},
    {{7, 10}, 83, 307},
    {{10, 7}, 90, 308},
};

// Messages used by the engine itself.
constexpr int kRandomMessages = 10;       // 1..10 when a rule gives none
constexpr int kMsgTakeCarried = 11;
constexpr int kMsgPutDownHere = 12;
constexpr int kMsgCannotTake = 13;
constexpr int kMsgTaken = 14;
constexpr int kMsgPutDown = 15;
constexpr int kMsgLockOpens = 16;
constexpr int kMsgTombstone = 21;
constexpr int kMsgNoRoom = 275;
constexpr int kEndBoxMessageBase = 300;

}  // namespace game
