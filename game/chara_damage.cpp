// Damage, invincibility and defeat of a character, and the references that
// a character which goes leaves behind.

#include <algorithm>
#include <span>
#include <vector>

#include "base/checked_convert.h"
#include "game/aimed_shots.h"
#include "game/characters.h"
#include "game/effect_instance.h"
#include "game/item_effect.h"
#include "game/stage_data.h"
#include "game/stage_list_bounds.h"
#include "records/anime_step.h"
#include "records/save_data.h"
#include "records/stage.h"

namespace {

// Caps the damage of one hit after defence. A power of 0 or less skips both the defence and this
// cap, and reaches ChangeHp negated as it stands.
constexpr int64_t kMaxDamage = 999999;
constexpr int64_t kMaxStageScore = 999999;

// Returns lo when v is below it and hi when v is above it. AddStageScore also uses it for the
// score range.
int64_t ClampDamage(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A defeat's score (negative takes some away) into the stage score of the
// progress record, which stays within 0..999999.
void AddStageScore(int32_t add) {
  // The sum is widened to 64 bits, so a large add cannot overflow int32 before the clamp. For
  // example, 999990 + 50 gives 999999, and 10 + (-50) gives 0.
  PlayData.m_nStageScore =
      static_cast<int32_t>(ClampDamage(static_cast<int64_t>(PlayData.m_nStageScore) + add, 0, kMaxStageScore));
}

}  // namespace

void cCharaBase::StartInvincibility() {
  // Controller 0 takes the hero's invincible time and every other controller takes the character
  // time. The frame count becomes logic-step ticks through the stage's steps per frame.
  const int frames = m_nController == 0 ? Stage.m_nHeroInvincibleTime : Stage.m_nCharaInvincibleTime;
  m_nInvincible = SaturatedTicks(frames, Stage.m_nStepsPerFrame);
}

// Adds a guard against one key on top of the general invincibility. Entries for the same key may
// pile up, and each counts down on its own.
void cCharaBase::StartInvincibilityFrom(int key) {
  StartInvincibility();
  const int frames = m_nController == 0 ? Stage.m_nHeroGuardTime : Stage.m_nCharaGuardTime;
  INVINCIBLEFROM entry;
  entry.nKey = key;
  entry.nCount = SaturatedTicks(frames, Stage.m_nStepsPerFrame);
  // A time of 0 guards against nobody.
  if (entry.nCount > 0) m_lInvincibleFrom.push_back(entry);
}

// Runs once per step. An entry added with count 3 is removed on the third call, so IsInvincibleTo
// reports it for three steps.
void cCharaBase::TickInvincibility() {
  if (m_nInvincible > 0) --m_nInvincible;
  if (m_nInvincible < 0) m_nInvincible = 0;
  for (auto it = m_lInvincibleFrom.begin(); it != m_lInvincibleFrom.end();) {
    if (--it->nCount <= 0)
      it = m_lInvincibleFrom.erase(it);
    else
      ++it;
  }
}

int cCharaBase::IsInvincible() const { return m_nInvincible > 0 ? 1 : 0; }

// Reports 1 while the general invincibility runs, or while any guard entry carries this key.
int cCharaBase::IsInvincibleTo(int key) const {
  if (m_nInvincible > 0) return 1;
  for (const INVINCIBLEFROM& entry : m_lInvincibleFrom)
    if (entry.nKey == key) return 1;
  return 0;
}

int cCharaBase::TakeHitDamage(int32_t power) {
  int64_t d = power;
  // Defence comes off before the cap. Power 30 with defence 10 gives 20, defence 50 gives 0, and
  // power 2000000 gives 999999.
  if (d > 0) d = ClampDamage(d - m_Def.m_nDefence, 0, kMaxDamage);
  return ChangeHp(SaturateToInt(-d), 0, 1);
}

void cCharaBase::ShowHitEffect(int effect, const DRECT& own, const DRECT& other, int scale) {
  if (effect == 0) return;
  cList<cEffectInstance>& effects = StageData().m_Effects;
  // When the effects list refuses another entry, the effect is skipped and the hit still counts.
  if (!ListTakesOne(STAGELIST_EFFECTS, effects.Size(), this, nullptr, "hit")) return;
  effects.emplace_back(effect, own, other, scale);
}

void cCharaBase::FireHitTriggers(int32_t power, int impact) {
  if (power != 0) FireTrigger(FLOWTRIGGER_DAMAGED);
  if (impact != 0) FireTrigger(FLOWTRIGGER_IMPACT);
}

// Damage is taken first, then the effect, knockback and triggers follow. The result is
// TakeHitDamage's.
int cCharaBase::TakeBodyHit(const cCharaBase& attacker) {
  const int result = TakeHitDamage(attacker.m_Def.m_nPower);
  ShowHitEffect(attacker.m_Def.m_nHitEffect, m_Contact.rc, attacker.m_Contact.rc, attacker.m_Def.m_nScale);
  ApplyBodyKnockback(attacker);
  FireHitTriggers(attacker.m_Def.m_nPower, attacker.m_Def.m_nImpact);
  return result;
}

int cCharaBase::Defeat() {
  FireTrigger(FLOWTRIGGER_DEATH);
  Run(1);
  AddStageScore(m_Def.m_nScore);
  int cleared = 0;
  if (cItem* drop = GetDropItem()) {
    if (!Player.empty()) cleared = ApplyItemEffect(drop, Player[0]) == STAGERESULT_CLEAR;
  }
  // When the stage is cleared, this returns 1 before the references are forgotten and before
  // m_bDefeated or the death effect is set.
  if (StageData().m_nCommandResult == STAGERESULT_CLEAR || cleared) return 1;
  ForgetReferences();
  m_bDefeated = 1;
  m_CharaEffect.Start(m_Def.m_nDeathEffect, m_Def.m_nDeathEffectMode, 0);
  return 0;
}

void cCharaBase::ForgetReferences() {
  cCharaBase* const self = this;
  ForgetReferencesOf(std::span<cCharaBase* const>(&self, 1));
}

// One going character is matched by a direct compare. Two or more have their ids sorted for binary
// search, so ids 7 and 3 become {3, 7}.
void cCharaBase::ForgetReferencesOf(std::span<cCharaBase* const> going) {
  if (going.empty()) return;
  // The ids that go, sorted when there are more than one.
  const int32_t first = going[0]->m_nId;
  std::vector<int32_t> ids;
  if (going.size() > 1) {
    for (const cCharaBase* chara : going) ids.push_back(chara->m_nId);
    std::sort(ids.begin(), ids.end());
  }
  const auto named = [first, &ids](int32_t id) {
    return ids.empty() ? id == first : std::binary_search(ids.begin(), ids.end(), id);
  };
  std::vector<AIMEDSHOT> aimed;
  for (cCharaBase* chara : going) {
    chara->m_vTargetedBy.clear();
    chara->m_nTargetId = OBJECT_NONE;
    // Each shot serial is kept with its owner's id. They are released together after the sweep.
    for (int32_t serial : chara->m_vShots) aimed.push_back({serial, chara->m_nId});
    chara->m_vShots.clear();
  }
  // Every character is swept, whatever the targeted-by lists say: nobody may
  // keep naming them, as a target or in such a list.
  const auto sweep = [&named](cCharaBase& chara) {
    if (named(chara.m_nTargetId)) chara.m_nTargetId = OBJECT_NONE;
    cVector<int32_t>& by = chara.m_vTargetedBy;
    if (!by.empty()) by.erase(std::remove_if(by.begin(), by.end(), named), by.end());
  };
  // The going characters are swept too, since they sit in Player or CharaList.
  for (cHero& hero : Player) sweep(hero);
  for (cChara& chara : CharaList) sweep(chara);
  ReleaseAimedShots(aimed);
}
