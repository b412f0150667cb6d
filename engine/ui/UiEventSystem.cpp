/*
 * Forwards the scene's input update to the UI system's pointer processing.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/ui/UiSystem.h"

namespace sl {

void UiEventSystem::inputUpdate() { ui_->processPointers(); }

}  // namespace sl
