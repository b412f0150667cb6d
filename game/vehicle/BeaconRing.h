#pragma once
// Marks one ring of a Beacon light column.
#include "engine/scene/Behaviour.h"

class BeaconRing : public sl::Behaviour {};
