#include "aquon32/worksheet/forms/status_field.h"

#include <QFontMetrics>

namespace aq {

QString Cut_At_Words(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString ellipsis(QChar(0x2026));
  // The words are kept up to the last blank that leaves room for "…".
  for (qsizetype end = text.lastIndexOf(' '); end > 0; end = text.lastIndexOf(' ', end - 1)) {
    const QString kept = text.left(end).trimmed();
    if (!kept.isEmpty() && metrics.horizontalAdvance(kept + ellipsis) <= width) return kept + ellipsis;
  }
  return ellipsis;
}

QString StatusField::shown_text() const {
  if (!cut_at_words_) return text();
  return Cut_At_Words(text(), fontMetrics(), contentsRect().width() - 2 * margin());
}

}  // namespace aq
