// The counters of the game in progress: the steps, the score and the skill uses, and what
// changes them. The documents are in player_documents.cpp, the settlement of tasks in
// player_settlement.cpp.
#include "game/player/player_info.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/board/eliminate_manager.h"
#include "game/core/counts.h"
#include "game/events/event_manager.h"
#include "game/player/const_manager.h"

// ---- game start and scoring ----

void playerInfo::Init() {
    CompoundOtherEquipNumber();
    EliminateManager::Instance()->WhiteSoilNumber(0);
    EliminateManager::Instance()->ForgetMergedGroups();
    stepNumber = 0;
    scoreNumber = 0;
    const Player& p = GetPlayerData();
    hammerNumber = p.hammerNumber;
    colorNumber = p.colorNumber;
    moveNumber = p.moveNumber;
    equipMaxLevel = p.equipMaxLevel;
    RaiseSkillNumbers();
    EventManager::Instance()->OnTriggerEventSetStepNumberText(stepNumber);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(scoreNumber);
}

void playerInfo::ResetData() {
    EliminateManager::Instance()->WhiteSoilNumber(0);
    EliminateManager::Instance()->ForgetMergedGroups();
    stepNumber = 0;
    scoreNumber = 0;
    const Player& p = GetPlayerData();
    hammerNumber = p.hammerNumber;
    colorNumber = p.colorNumber;
    moveNumber = p.moveNumber;
    equipMaxLevel = p.equipMaxLevel;
    CompoundOneEquipNumber();
    CompoundOtherEquipNumber();
    EventManager::Instance()->OnTriggerEventSetStepNumberText(stepNumber);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(scoreNumber);
    RaiseSkillNumbers();
}

void playerInfo::AddStepNumber() {
    stepNumber = counts::AddSaturating(stepNumber, 1);
    EventManager::Instance()->OnTriggerEventSetStepNumberText(stepNumber);
}

void playerInfo::AddScoreNumber() {
    scoreNumber = counts::AddSaturating(scoreNumber, ConstManager::DefultAddScore);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(scoreNumber);
}

void playerInfo::RaiseSkillNumbers() {
    EventManager::Instance()->OnTriggerEventSetSkillNumberData(
        std::to_string(hammerNumber), std::to_string(colorNumber), std::to_string(moveNumber));
}

// ---- skills ----

// Adding uses makes the skill's button usable again; the counter stops at 999.
void playerInfo::AddSkillUses(int32_t& counter, int32_t num, Skill skill) {
    if (skillUsable_) skillUsable_(skill, true);
    counter = counts::AddSkillUsesCapped(counter, num);
    RaiseSkillNumbers();
}

// Spending the last use makes the skill's button stop taking presses; never below 0.
void playerInfo::ReduceSkillUses(int32_t& counter, int32_t num, Skill skill) {
    // Taken as a sum, so that a negative num cannot overflow it.
    counter =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} - num, 0, counts::kMaxSkillUses));
    if (counter <= 0) {
        if (skillUsable_) skillUsable_(skill, false);
        counter = 0;
    }
    RaiseSkillNumbers();
}

void playerInfo::AddHammerNumber(int32_t num) {
    AddSkillUses(hammerNumber, num, Skill::Hammer);
}
void playerInfo::AddColorNumber(int32_t num) {
    AddSkillUses(colorNumber, num, Skill::Colour);
}
void playerInfo::AddMoveNumber(int32_t num) {
    AddSkillUses(moveNumber, num, Skill::Move);
}
void playerInfo::ReduceHammerNumber(int32_t num) {
    ReduceSkillUses(hammerNumber, num, Skill::Hammer);
}
void playerInfo::ReduceColorNumber(int32_t num) {
    ReduceSkillUses(colorNumber, num, Skill::Colour);
}
void playerInfo::ReduceMoveNumber(int32_t num) {
    ReduceSkillUses(moveNumber, num, Skill::Move);
}
