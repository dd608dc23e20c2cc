#include "editor/panels/panel_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/failure.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

constexpr std::string_view kSideNames[] = {"left", "right"};

}  // namespace

void PanelLayout::Add(Side side, std::string_view title) {
  if (std::ranges::any_of(_panels, [&](const Panel& panel) { return panel.title == title; })) return;
  const bool folded = std::ranges::find(_folded, title) != _folded.end();
  _panels.push_back({.title = std::string(title), .side = side, .open = !folded, .placedOpen = !folded});
}

const PanelLayout::Panel& PanelLayout::Find(std::string_view title) const {
  const auto found = std::ranges::find(_panels, title, &Panel::title);
  if (found == _panels.end()) throw KeyFailure(fmt::format("There is no panel '{}'", title));
  return *found;
}

PanelLayout::Panel& PanelLayout::Find(std::string_view title) {
  return const_cast<Panel&>(std::as_const(*this).Find(title));
}

void PanelLayout::SetNeed(std::string_view title, float height, std::optional<float> first) {
  Panel& panel = Find(title);
  // Within half a unit a need is the same: the layout rounds the places to whole units.
  const auto differs = [](std::optional<float> a, std::optional<float> b) {
    return a.has_value() != b.has_value() || (a && std::abs(*a - *b) >= 0.5f);
  };
  if (differs(panel.need, height) || differs(panel.first, first)) _settled = false;
  panel.need = height;
  panel.first = first;
}

Rect& PanelLayout::Area(std::string_view title) { return Find(title).area; }
const Rect& PanelLayout::Area(std::string_view title) const { return Find(title).area; }
bool& PanelLayout::Open(std::string_view title) { return Find(title).open; }

float PanelLayout::Clamped(float width) const {
  const float widest = _screen.x * kWidest;
  return std::clamp(width, std::min(kNarrowest, widest), widest);
}

void PanelLayout::Place(Vec2 screen) {
  _screen = screen;
  _settled = true;
  for (const Side side : {Side::Left, Side::Right}) {
    // The width wanted stays as it is, for a larger screen later.
    const float width = Clamped(Width(side));
    std::vector<Panel*> open;
    int count = 0;
    for (Panel& panel : _panels) {
      if (panel.side != side) continue;
      ++count;
      if (panel.open) open.push_back(&panel);
    }
    const float room = std::max(0.0f, screen.y - _titleHeight * static_cast<float>(count - std::ssize(open)));
    const auto need = [&](size_t i) {
      return open[i]->need ? std::max(_titleHeight, *open[i]->need) : std::numeric_limits<float>::infinity();
    };
    // First what shows each panel's first lines, or its title bar; where those do not all fit, each keeps its part.
    std::vector<float> heights(open.size());
    float firsts = 0;
    for (size_t i = 0; i < open.size(); ++i) {
      firsts += heights[i] = std::min(need(i), std::max(_titleHeight, open[i]->first.value_or(0)));
    }
    if (firsts > room) {
      for (float& height : heights) height *= room / firsts;
    }
    float spare = std::max(0.0f, room - firsts);
    // Then each takes an equal part of the rest, or what it lacks where that is less; what those that lack less
    // leave goes to those that lack more, the least lacking first, so that as many as can are shown whole. What the
    // needs leave over goes to every open panel alike.
    const float share = open.empty() ? 0 : spare / static_cast<float>(open.size());
    for (size_t i = 0; i < open.size(); ++i) {
      const float given = std::min(need(i) - heights[i], share);
      heights[i] += given;
      spare -= given;
    }
    std::vector<size_t> order(open.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order, {}, [&](size_t i) { return need(i) - heights[i]; });
    for (const size_t i : order) {
      const float given = std::max(0.0f, std::min(need(i) - heights[i], spare));
      heights[i] += given;
      spare -= given;
    }
    spare = std::max(0.0f, spare);
    for (float& height : heights) height += open.empty() ? 0 : spare / static_cast<float>(open.size());
    const float x = side == Side::Left ? 0 : screen.x - width;
    float y = 0;
    size_t next = 0;
    for (Panel& panel : _panels) {
      if (panel.side != side) continue;
      // On whole units, so that no row of the view shows between two panels.
      const float bottom = y + (panel.open ? heights[next++] : _titleHeight);
      panel.area = {x, std::round(y), width, std::round(bottom) - std::round(y)};
      if (panel.area != panel.placed || panel.open != panel.placedOpen) _settled = false;
      panel.placed = panel.area;
      panel.placedOpen = panel.open;
      y = bottom;
    }
  }
}

bool PanelLayout::Follow(std::string_view title) {
  Panel& panel = Find(title);
  if (!panel.open && panel.area.height > 1) _titleHeight = panel.area.height;
  bool changed = panel.open != panel.placedOpen;
  if (panel.open && std::abs(panel.area.width - panel.placed.width) >= 1) {
    SetWidth(panel.side, Clamped(panel.area.width));
    changed = true;
  }
  return changed;
}

std::string PanelLayout::ToText() const {
  std::string text;
  for (const Side side : {Side::Left, Side::Right}) {
    text += fmt::format("{} {}\n", kSideNames[static_cast<int>(side)], Width(side));
  }
  for (const Panel& panel : _panels) {
    if (!panel.open) text += fmt::format("folded {}\n", panel.title);
  }
  return text;
}

void PanelLayout::FromText(std::string_view text) {
  for (const std::string& raw : text::Split(text, '\n')) {
    const std::string_view line = text::Trim(raw);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, space), value = text::Trim(line.substr(space + 1));
    for (const Side side : {Side::Left, Side::Right}) {
      if (key != kSideNames[static_cast<int>(side)]) continue;
      if (const std::optional<float> width = text::TryParse<float>(value); width && std::isfinite(*width)) {
        SetWidth(side, std::clamp(*width, kNarrowest, kWidestKept));
      }
    }
    if (key != "folded") continue;
    _folded.emplace_back(value);
    for (Panel& panel : _panels) {
      if (panel.title == value) panel.open = panel.placedOpen = false;
    }
  }
}

}  // namespace quorvel
