#pragma once
// Marker on the small trigger at an interactive object's start spot: a character standing in
// it starts the interaction without walking.
#include "engine/scene/Behaviour.h"

class InterractiveStart : public sl::Behaviour {};
