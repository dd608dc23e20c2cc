/*
 * Row and column pairs for places and extents in the cell grid, where x is the column and z the
 * row. Braces take the row first: Position{2, 5} has z() 2 and x() 5.
 */
#pragma once

namespace quorvel::stage {

/// A cell. As everywhere in stored grids, the row comes first.
struct Position {
  static const Position zero;

  constexpr int x() const { return column; }
  constexpr int z() const { return row; }
  constexpr Position operator+(Position other) const { return {row + other.row, column + other.column}; }
  constexpr Position operator-(Position other) const { return *this + -other; }
  constexpr Position operator-() const { return {-row, -column}; }
  bool operator==(const Position&) const = default;

  int row = 0;
  int column = 0;
};

/// An extent in cells.
struct Size {
  static const Size zero, one;

  constexpr int xCount() const { return columnCount; }
  constexpr int zCount() const { return rowCount; }
  constexpr Size operator+(Size other) const { return {rowCount + other.rowCount, columnCount + other.columnCount}; }
  constexpr Size operator-(Size other) const { return *this + -other; }
  constexpr Size operator-() const { return {-rowCount, -columnCount}; }
  bool operator==(const Size&) const = default;

  int rowCount = 0;
  int columnCount = 0;
};

// A class is incomplete inside its own body, so the constants are only declared there and get
// their values here; inline lets several sources include them.
inline constexpr Position Position::zero{};
inline constexpr Size Size::zero{}, Size::one{1, 1};

}  // namespace quorvel::stage
