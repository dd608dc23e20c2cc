#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace quorvel {

/// Finds the points of a graph that only hold each other.
class DependenceGraphic {
 public:
  class IGrapicPoint;
  using Points = std::vector<IGrapicPoint*>;
  using PointSet = OrderedSet<IGrapicPoint*>;

  class IGrapicPoint {
   public:
    virtual std::string GetID() const = 0;
    virtual Points GetIn() const = 0;
    virtual Points GetOut() const = 0;
    /// Whether something outside the graph holds it.
    virtual bool IsUsing() const = 0;

   protected:
    ~IGrapicPoint() = default;
  };

  /// A plain point, for trying the search out.
  struct Point final : IGrapicPoint {
    explicit Point(std::string name) : id(std::move(name)) {}

    std::string GetID() const override { return id; }
    Points GetIn() const override { return in.Keys(); }
    Points GetOut() const override { return out.Keys(); }
    bool IsUsing() const override { return assetRefCount > 0; }

    std::string id;
    PointSet in;
    PointSet out;
    int assetRefCount = 0;
  };

  /// The points that no point in use reaches.
  static PointSet FindCircleReference(const Points& points);
  /// Adds every point that `point` reaches.
  static void GetAllOutPoints(const IGrapicPoint& point, PointSet& reached);
  static void LinkPoint(Point& from, Point& to);
  /// Searches a small graph of two cycles, one of them in use, and gives the identifiers that were found.
  static std::vector<std::string> Test();
};

}  // namespace quorvel
