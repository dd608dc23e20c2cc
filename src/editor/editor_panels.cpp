/*
 * Keeps titled draw callbacks in one shared list, in the order their titles were first added; the
 * title is the key for replacing and removing.
 */
#include "editor/editor_panels.h"

#include <algorithm>

#include "engine/base/global.h"

namespace quorvel {
namespace {

std::vector<EditorPanels::Panel>& List() { return Global<std::vector<EditorPanels::Panel>>(); }

}  // namespace

void EditorPanels::Add(std::string title, Draw draw) {
  const auto found = std::ranges::find(List(), title, &Panel::title);
  if (found != List().end()) {
    found->draw = std::move(draw);
    return;
  }
  List().push_back({std::move(title), std::move(draw)});
}

void EditorPanels::Remove(const std::string& title) { std::erase_if(List(), [&](const Panel& p) { return p.title == title; }); }

// This is the live list, so adding or removing during iteration invalidates iterators.
const std::vector<EditorPanels::Panel>& EditorPanels::All() { return List(); }

}  // namespace quorvel
