// The column widths of a grid, sized to what its columns hold: each column as
// wide as its heading and the widest of a sample of its cells, at most a cap;
// where the columns together are wider than the grid, the widest give way
// first; one column (the one a user reads most) takes the room that is left
// and follows the grid's width. The sample is a bounded number of rows from
// the top and the end of the list, read through the model, so a list of a
// million rows is sized as fast as one of a hundred. The stretching column
// gives way last: it keeps a third of the grid where its texts want it.
//
// A width the user sets is kept: once a column was resized by hand, the grid
// no longer spreads its columns anew, and only the stretching column follows
// the grid's width, never narrower than the user or the content left it.
#pragma once

#include <utility>
#include <vector>

#include <QObject>

class QTableView;

class DPX_ColumnSizing : public QObject {
  Q_OBJECT

 public:
  // Rows measured from the top and from the end of the list.
  static constexpr int kHeadRows = 200;
  static constexpr int kTailRows = 50;
  // No column opens wider than this many average characters; the stretching
  // column may grow beyond when the grid has the room.
  static constexpr int kCapCharacters = 50;
  // The stretching column is the widest column of text (not a column of numbers).
  static constexpr int kWidestText = -2;

  enum class Give {
    // Columns give way down to their headings; the grid scrolls beyond.
    ToHeadings,
    // Every column gives way (down to a few characters) before the stretching
    // column leaves the grid: it keeps a third of the grid, or what the
    // others leave at their least.
    ToStretch,
  };

  DPX_ColumnSizing(QTableView* grid, Give give);

  // Columns whose texts tell nothing when cut (numbers, codes, results):
  // they never give way.
  void keepWhole(std::vector<int> columns) { whole_ = std::move(columns); }

  // Measures the columns and sizes them to the grid's current width.
  // `stretch` is a column, or kWidestText.
  void fit(int stretch);
  // The measuring alone: what the columns want, for a window that sizes
  // itself to them before sizing them (allocate()).
  void measure(int stretch);
  // The width the columns want together, each at most the cap but the
  // stretching column (after measure).
  int neededWidth() const;
  // Sizes the measured columns to the grid's current width.
  void allocate();

  // The widths as they are, to be given back later (another category shown
  // in between): restore takes them as the user's.
  struct Kept {
    std::vector<int> widths;
    int stretch = -1;
    int stretchBase = 0;
  };
  Kept kept() const;
  void restore(const Kept& kept);

  // The column that takes the room left; -1 before fit.
  int stretchColumn() const { return stretch_; }
  // A column was resized by hand since the last fit.
  bool touched() const { return touched_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void resize(int column, int width);
  // The stretching column takes the room the others leave, at least its base.
  void fillStretch();
  int room() const;
  int cap() const;

  QTableView* grid_;
  QObject* viewport_;
  Give give_;
  int stretch_ = -1;
  int stretchBase_ = 0;
  std::vector<int> wanted_;    // per column: heading and sampled cells, capped
  std::vector<int> headings_;  // per column: the heading alone
  std::vector<int> cells_;     // per column: the widest sampled cell
  std::vector<int> whole_;
  bool active_ = false;  // measured or restored: the stretching column follows the grid
  bool touched_ = false;
  bool adjusting_ = false;
};
