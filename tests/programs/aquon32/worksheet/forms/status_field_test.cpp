// The status row's title cut to the room it has: whole words and "…".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "aquon32/worksheet/forms/status_field.h"
#include "programs/platform/qt_app.h"

namespace {

// A text that fits is returned whole. Otherwise words are dropped from the end until the rest fits
// together with the dots, and the dots stand alone if not even the first word does. A hyphen does
// not end a word.
TEST(StatusField, ATitleTooWideIsCutAfterItsLastWholeWordThatFits) {
  qt_app<QApplication>();
  const QFontMetrics m(QApplication::font());
  const QString title = "Streamflow-Routing Package";
  const QString hint = "IBOUND Active=positive / Inactive=0 / Fixed Head=negative";
  const QString dots(QChar(0x2026));
  // Widths are measured with the metrics that the call receives, so the cases sit exactly on a
  // limit or one pixel below it.
  const auto width = [&m](const QString& text) { return m.horizontalAdvance(text); };
  const struct {
    QString text;
    int width;
    QString shown;
  } cases[] = {
      {title, width(title), title},
      {title, width(title) - 1, "Streamflow-Routing" + dots},
      {title, width("Streamflow-Routing" + dots), "Streamflow-Routing" + dots},
      {title, width("Streamflow-Routing" + dots) - 1, dots},
      {hint, width("IBOUND Active=positive / Inactive=0" + dots), "IBOUND Active=positive / Inactive=0" + dots},
      {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aq::Cut_At_Words(c.text, m, c.width), c.shown) << c.text.toStdString() << " at " << c.width;
}

}  // namespace
