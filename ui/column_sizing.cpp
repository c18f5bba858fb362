#include "ui/column_sizing.h"

#include <algorithm>
#include <numeric>

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {

// A column that gives way keeps at least this many average characters.
constexpr int kFloorCharacters = 4;

// The widths that fit `room` by lowering the widest wants to a common level,
// none below its floor: the narrow columns stay whole, the wide ones are cut
// evenly. The floors alone may be wider than the room; the grid then scrolls.
std::vector<int> GiveWay(const std::vector<int>& wanted, const std::vector<int>& floors, int room) {
  const auto total = [&](int level) {
    long sum = 0;
    for (size_t i = 0; i < wanted.size(); ++i) sum += std::min(wanted[i], std::max(level, floors[i]));
    return sum;
  };
  int low = 0, high = wanted.empty() ? 0 : *std::max_element(wanted.begin(), wanted.end());
  if (total(high) > room) {
    // The highest level whose total still fits.
    while (low < high) {
      const int mid = low + (high - low + 1) / 2;
      if (total(mid) <= room) low = mid;
      else high = mid - 1;
    }
  } else {
    low = high;
  }
  std::vector<int> widths(wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) widths[i] = std::min(wanted[i], std::max(low, floors[i]));
  return widths;
}

}  // namespace

DPX_ColumnSizing::DPX_ColumnSizing(QTableView* grid, Give give)
    : QObject(grid), grid_(grid), viewport_(grid->viewport()), give_(give) {
  viewport_->installEventFilter(this);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (adjusting_) return;
    touched_ = true;
    if (column == stretch_) stretchBase_ = size;
  });
}

int DPX_ColumnSizing::cap() const { return kCapCharacters * grid_->fontMetrics().averageCharWidth(); }

int DPX_ColumnSizing::room() const { return grid_->viewport()->width(); }

void DPX_ColumnSizing::fit(int stretch) {
  measure(stretch);
  allocate();
}

void DPX_ColumnSizing::measure(int stretch) {
  const QAbstractItemModel* model = grid_->model();
  const QHeaderView* header = grid_->horizontalHeader();
  const int columns = model ? model->columnCount() : 0;
  const int rows = model ? model->rowCount() : 0;
  std::vector<int> sample;
  for (int r = 0; r < std::min(kHeadRows, rows); ++r) sample.push_back(r);
  for (int r = std::max(kHeadRows, rows - kTailRows); r < rows; ++r) sample.push_back(r);
  // The grid's lines take a pixel of every cell.
  const int line = grid_->showGrid() ? 1 : 0;
  const int limit = cap();
  wanted_.assign(static_cast<size_t>(columns), 0);
  headings_.assign(static_cast<size_t>(columns), 0);
  cells_.assign(static_cast<size_t>(columns), 0);
  for (int c = 0; c < columns; ++c) {
    if (header->isSectionHidden(c)) continue;
    const int heading = header->sectionSizeHint(c);
    int cells = 0;
    for (int r : sample) cells = std::max(cells, grid_->sizeHintForIndex(model->index(r, c)).width() + line);
    headings_[static_cast<size_t>(c)] = heading;
    cells_[static_cast<size_t>(c)] = cells;
    wanted_[static_cast<size_t>(c)] = std::max(heading, std::min(cells, limit));
  }
  stretch_ = stretch;
  if (stretch == kWidestText || stretch >= columns) {
    // The widest column of text; a column of numbers (right-aligned) reads
    // as well narrow.
    stretch_ = columns - 1;
    int widest = -1;
    for (int c = 0; c < columns; ++c) {
      const int alignment = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
      if ((alignment & Qt::AlignRight) || header->isSectionHidden(c)) continue;
      if (cells_[static_cast<size_t>(c)] > widest) widest = cells_[static_cast<size_t>(c)], stretch_ = c;
    }
  }
  // The stretching column is not held to the cap: it may want its texts whole.
  if (stretch_ >= 0 && stretch_ < columns)
    wanted_[static_cast<size_t>(stretch_)] = std::max(headings_[static_cast<size_t>(stretch_)],
                                                      cells_[static_cast<size_t>(stretch_)]);
  active_ = columns > 0;
}

int DPX_ColumnSizing::neededWidth() const { return std::accumulate(wanted_.begin(), wanted_.end(), 0); }

void DPX_ColumnSizing::allocate() {
  // Measured for other columns (the grid shows another table by now): the
  // owner fits them anew.
  if (!active_ || stretch_ < 0 || stretch_ >= static_cast<int>(wanted_.size()) ||
      static_cast<int>(wanted_.size()) != grid_->horizontalHeader()->count())
    return;
  const int space = room();
  const int least = kFloorCharacters * grid_->fontMetrics().averageCharWidth();
  const auto s = static_cast<size_t>(stretch_);
  std::vector<int> floors(wanted_.size());
  int others = 0;
  for (size_t c = 0; c < wanted_.size(); ++c) {
    const bool whole = std::find(whole_.begin(), whole_.end(), static_cast<int>(c)) != whole_.end();
    floors[c] = whole ? wanted_[c] : std::min(wanted_[c], give_ == Give::ToHeadings ? std::max(headings_[c], least) : least);
    if (c != s) others += floors[c];
  }
  // The stretching column gives way last: it keeps a third of the grid and
  // at least its heading; where the others give way to their least, only
  // what they leave.
  const int kept = give_ == Give::ToHeadings ? space / 3 : std::min(space / 3, space - others);
  floors[s] = std::min(wanted_[s], std::max(headings_[s], kept));
  std::vector<int> widths = GiveWay(wanted_, floors, space);
  stretchBase_ = widths[s];
  const int used = std::accumulate(widths.begin(), widths.end(), 0);
  if (used < space) widths[s] += space - used;
  adjusting_ = true;
  for (size_t c = 0; c < widths.size(); ++c)
    if (!grid_->horizontalHeader()->isSectionHidden(static_cast<int>(c))) resize(static_cast<int>(c), widths[c]);
  adjusting_ = false;
  touched_ = false;
}

DPX_ColumnSizing::Kept DPX_ColumnSizing::kept() const {
  Kept kept{{}, stretch_, stretchBase_};
  const QHeaderView* header = grid_->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) kept.widths.push_back(header->sectionSize(c));
  return kept;
}

void DPX_ColumnSizing::restore(const Kept& kept) {
  adjusting_ = true;
  const int columns = grid_->horizontalHeader()->count();
  for (int c = 0; c < columns && c < static_cast<int>(kept.widths.size()); ++c)
    resize(c, kept.widths[static_cast<size_t>(c)]);
  adjusting_ = false;
  stretch_ = kept.stretch;
  stretchBase_ = kept.stretchBase;
  active_ = columns > 0;
  touched_ = true;
}

void DPX_ColumnSizing::resize(int column, int width) { grid_->horizontalHeader()->resizeSection(column, width); }

void DPX_ColumnSizing::fillStretch() {
  const QHeaderView* header = grid_->horizontalHeader();
  if (!active_ || stretch_ < 0 || stretch_ >= header->count()) return;
  int others = 0;
  for (int c = 0; c < header->count(); ++c)
    if (c != stretch_ && !header->isSectionHidden(c)) others += header->sectionSize(c);
  adjusting_ = true;
  resize(stretch_, std::max(stretchBase_, room() - others));
  adjusting_ = false;
}

bool DPX_ColumnSizing::eventFilter(QObject* watched, QEvent* event) {
  // A grid that changes its width spreads its columns anew until the user
  // set one; after that only the stretching column follows.
  // (The grid is not asked for its viewport here: events reach the viewport
  // also while the grid goes.)
  if (event->type() == QEvent::Resize && watched == viewport_ && !adjusting_ && active_) {
    if (touched_) fillStretch();
    else allocate();
  }
  return QObject::eventFilter(watched, event);
}
