#pragma once
// Whether a shown table lets every column be read whole in the font in use:
// each column as wide as its caption and its cells (texts and cell widgets)
// need, and all columns within the table's visible width.
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

inline ::testing::AssertionResult Shows_Every_Column_Whole(const QTableView& table) {
  const QHeaderView& header = *table.horizontalHeader();
  const QAbstractItemView& view = table;  // the table keeps its own hint protected
  for (int c = 0; c < header.count(); ++c) {
    const int needed = std::max(header.sectionSizeHint(c), view.sizeHintForColumn(c));
    if (header.sectionSize(c) < needed)
      return ::testing::AssertionFailure()
             << "column " << c << " \"" << table.model()->headerData(c, Qt::Horizontal).toString().toStdString()
             << "\" is " << header.sectionSize(c) << " wide, its texts need " << needed;
  }
  if (table.viewport()->width() < header.length())
    return ::testing::AssertionFailure() << "the table shows " << table.viewport()->width() << " of the "
                                         << header.length() << " its columns take";
  return ::testing::AssertionSuccess();
}
