#pragma once

#include "core/symbolstore.h"

namespace tarvello {

/// What a symbol search found. An entry without a code stands for a line that named no known symbol.
struct SearchAnswer
{
    QList<FoundSymbol> entries;

    /// The places of a look-up page's first and last result among `total`, from 1; 0 when it names none.
    int first = 0;
    int last = 0;
    int total = 0;

    /// Tells the user why nothing was asked: tarvello.ini names no host for the request.
    QString missingHost;

    /// The answer is a full part of a list that the source sends in parts: the next part may hold more.
    bool morePages = false;
};

enum class ResultPage { Lookup, FuturesChain };

/// The counts, codes and names on a page of the public service. The category "O..." has a layout of its own.
SearchAnswer parseResultPage(QByteArrayView page, ResultPage kind, const QString &category);

enum class IndexLines { Keep, Drop };

/// Lines of "code,name,exchange". A line without a code is about `defaultCode`.
QList<FoundSymbol> parseSymbolLines(const QByteArray &answer, IndexLines indexLines,
                                    const QString &defaultCode = {});

/// Lines with the six fields of a quote between the code and the name, less those fields.
QByteArray withoutQuoteFields(const QByteArray &answer);

/// Mends the two London codes that the service spells otherwise than its quotes do.
QString withMendedCodes(QString text);

} // namespace tarvello
