#pragma once
// Which of the stage's message windows give way for a new one that does
// not fit in the budget (message_budget.h), and when a window hides an
// older one for good.
//
// A window may give way when it is a text window with a surface that no ID
// names and nothing waits on (a window that stops the game until a key or
// for a time is waited on). A newer one hides it when, for as long as the
// older lives, every pixel of it lies under the newer's:
// - both are in one frame of reference, so that their offset never changes
//   (both pinned to the screen, both on the stage, both beside one
//   character on one side, or both on one map cell), and when either keeps
//   itself on screen away from the screen frame, both do at one place;
// - the newer lives at least as long: no ID, nothing waits on it, until the
//   stage ends (or a key nothing waits for), or timed no shorter and
//   counted alike (both stop the game or neither), and it follows the same
//   character when it follows one;
// - neither substitutes its text again on an interval, the newer has been
//   drawn past its opening animation and the older is past its own;
// - the newer's surface covers the older's place and is opaque, or at the
//   same place it covers whole each pixel where the older's shows (a pixel
//   that mixes with what is below, a glyph's edge on the 3D device, covers
//   nothing: two such windows, one over the other, do not look as one).
// A window that has no place, or no text and none to come, never shows.
#include <cstdint>

#include "base/id_list.h"
#include "game/give_way.h"
#include "game/message_window.h"

using cMessageList = cIdList<cMessageWindow, cMessageWindow::IdOf>;
using cMessageGiveWay = cGiveWay<cMessageWindow, cMessageList>;

class cSceneStageData;

// Whether windows hidden for good give way before room is needed (1, as
// play has it); tests switch it off to play with every window kept.
extern int MessageHiddenGiveWay;

// Whether the window may give way.
bool WindowCanGo(const cMessageWindow& window);
// Whether `newer`, drawn after `older`, hides it for good.
bool WindowCovers(const cMessageWindow& newer, const cMessageWindow& older);
// Makes room in the stage's windows for its newest, which already holds its
// share: those hidden for good give way, then older ones until what they
// hold fits in the budget, or none that may is left. The GAVEWAY flags of
// what gave way.
int MakeMessageRoom(cSceneStageData& stage);
// A window that may give way was appended (the message command).
void MessageJoined(cSceneStageData& stage, const cMessageWindow& window);
// A window that may give way has settled: drawn past its opening where it
// stays (the stage drawing, as it draws it first so).
void MessageSettled(cSceneStageData& stage, const cMessageWindow& window);
