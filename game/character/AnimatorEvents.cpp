/*
 * Passes animation events, bound by the handler names registered here, on to the character's
 * interaction.
 */
#include "game/character/AnimatorEvents.h"

#include "engine/content/Registry.h"
#include "game/character/Character.h"
#include "game/character/CharacterInteraction.h"

SL_REGISTER_COMPONENT(AnimatorEvents) {
    t.field("character", &AnimatorEvents::character)
        .handler("StartInteraction", &AnimatorEvents::StartInteraction)
        .handler("RetrieveControlToCharacter", &AnimatorEvents::RetrieveControlToCharacter)
        .handler("PlayInteractionAudio", &AnimatorEvents::PlayInteractionAudio);
}

namespace {
// Looked up afresh for each event, so the interaction may be swapped between events. The result is
// null when either the character or its interaction is missing, and the event is then dropped.
CharacterInteraction* interactionOf(const sl::Ref<Character>& c) {
    Character* character = c.get();
    return character ? character->interaction.get() : nullptr;
}
}  // namespace

void AnimatorEvents::StartInteraction() {
    if (auto* i = interactionOf(character)) i->StartInteraction();
}
void AnimatorEvents::RetrieveControlToCharacter() {
    if (auto* i = interactionOf(character)) i->RetrieveControlToCharacter();
}
void AnimatorEvents::PlayInteractionAudio() {
    if (auto* i = interactionOf(character)) i->PlayInteractionAudio();
}
