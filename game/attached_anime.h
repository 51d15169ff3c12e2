#pragma once
// An animation attached to a character by a flow (for the command it runs)
// or by the play-anime command; shown instead of the character's own
// animation while it runs. A character keeps them newest first.
#include <cstdint>

#include "base/container.h"
#include "game/anime_player.h"

struct ATTACHEDANIME {
  cAnimePlayer m_Anime;    // one pattern
  int32_t bScheduled = 0;  // 1 a flow's command animation, 0 the play-anime command
  int32_t nLength = 0;     // frames still to run; may go below 0
  int32_t nHold = 0;       // frames the action frame is held
  int32_t nKey = -1;       // m_nSerial of the flow that started it; -1 outside flows
  int32_t bPaused = 0;
  // Which pattern the player was given, so that copies are known without
  // comparing their steps: the entry of AnimeStepTable (-1 for one made
  // otherwise, which is never taken for a copy) and the ticks its action
  // step was lengthened by.
  int32_t nAnime = -1;
  int32_t nStretch = 0;
};

// A new entry at the front of a character's attached animations, playing
// animation `anime` of AnimeStepTable from its first step; the caller fills
// the rest. It takes the memory of an entry that gave way when there is
// one, so that a runaway's millions cost no allocation each.
ATTACHEDANIME& AttachAnime(cList<ATTACHEDANIME>& list, int anime);

// Ends the entries of `list` that can never again decide the frame a
// character shows, in one walk with a hash of what it met; returns how many
// ended. Called when the list reaches the character's bound.
int64_t EndSilentAnimes(cList<ATTACHEDANIME>& list);
