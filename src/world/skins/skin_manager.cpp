/*
 * Creates skins, from the pool or fresh as the load mask decides, and starts their load.
 * Destroying hands the skin to the pool manager whichever way it was made.
 */
#include "world/skins/skin_manager.h"

#include "resources/resource_request.h"
#include "world/skins/skin.h"

namespace quorvel {

Ref<Node> ResBehavior::CreateSkinInner() { return CreateInner<Skin>(); }

Ref<Node> SkinPoolManager::_Creator() { return ResBehavior::CreateSkinInner(); }

Ref<Skin> SkinManager::CreateSkin(std::string_view name, std::string_view path, uint32_t loadMask) {
  const Ref<Node> node =
      ResourceMask::CanReuse(loadMask) ? SkinPoolManager::Instance().Reuse(path) : ResBehavior::CreateSkinInner();
  // Both sources return a plain node, so the skin is fetched from the node's behavior.
  const Ref<Skin> skin = node ? node->ResBehavior.As<Skin>() : nullptr;
  if (!skin) return nullptr;
  skin->_loadMask = loadMask;
  skin->SetName(name);
  skin->Load(path, loadMask);
  return skin;
}

void SkinManager::DestroySkin(const Ref<Skin>& skin) {
  if (skin) SkinPoolManager::Instance().TakeBack(*skin);
}

}  // namespace quorvel
