#pragma once

#include "core/quote.h"

/// Every line that the program exports, and how the date of a stored one is read back. No line has its line
/// end.
namespace tarvello {

/// The texts of a line that stay the same from day to day, in the files' code page.
struct LineLabels
{
    LineLabels(const QString &symbolText, const QString &nameText, const QString &timeText = {});

    QByteArray symbol;
    QByteArray name;
    QByteArray time;
};

// One file for each symbol

enum class TextLayout { StockguruPrn, Ascii, AdvancedGet };

/// `stem` is the name of the file, which the Stockguru layout repeats on every line.
QByteArray textLine(TextLayout layout, QByteArrayView stem, const HistoryDay &day);

/// The same line, put at the end of `lines`.
void appendTextLine(QByteArray &lines, TextLayout layout, QByteArrayView stem, const HistoryDay &day);

/// The date of a stored line as YYYYMMDD; 0 when it has none.
int storedLineDate(TextLayout layout, QByteArrayView line, QDate today);

// One file for all symbols

inline constexpr char stagingHeader[] = "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>";
inline constexpr char visionHeader[] = "0|8|precq";
inline constexpr char vikingenHeader[] = "%I2";

enum class Century { Omitted, Written };

HistoryDay withFourDecimals(HistoryDay day);

QByteArray ami1Line(const LineLabels &labels, const HistoryDay &day, bool openInterest);
QByteArray ami2Line(const LineLabels &labels, const HistoryDay &day, bool openInterest);
QByteArray advLine(const LineLabels &labels, const HistoryDay &day, Century century);
QByteArray visionRecord(const LineLabels &labels, const HistoryDay &day);

/// Three lines.
QByteArray vikingenRecord(const LineLabels &labels, const HistoryDay &day);

} // namespace tarvello
