#pragma once

namespace quorvel {

class IFootingGround;

/// What footsteps ask of the scene's stage about cells, surfaces and water; null while no stage is loaded.
const IFootingGround* StageFooting();

}  // namespace quorvel
