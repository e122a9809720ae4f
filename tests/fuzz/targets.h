#pragma once

#include <QByteArray>

/// Each takes any bytes, and aborts when the code that reads them breaks a promise.
namespace tarvello::fuzz {

inline constexpr int currentYear = 2026;

void require(bool holds, const char *promise);

// What peers send
void quoteAnswer(const QByteArray &input);
void historyAnswer(const QByteArray &input);
void webPage(const QByteArray &input);
void bridgeLines(const QByteArray &input);
void marketFile(const QByteArray &input);
void symbolTable(const QByteArray &input);

// What files hold
void textFile(const QByteArray &input);
void kbfFile(const QByteArray &input);
void metaStockIndexes(const QByteArray &input);
void metaStockData(const QByteArray &input);
void packageFile(const QByteArray &input);
void symbolFile(const QByteArray &input);
void signatureFile(const QByteArray &input);
void workbookFile(const QByteArray &input);

} // namespace tarvello::fuzz
