#pragma once

#include <QStringList>

namespace tarvello::standin {

class MadeUpMarket;
class StandInService;
struct Reply;

/// The look-up, the maker's searches, index components, market files and the pages about a symbol.
void addSearchEndpoints(StandInService &service);

/// A line of code, name and exchange for each code, as the public service writes them.
Reply namesAndExchanges(const MadeUpMarket &market, const QStringList &codes);

} // namespace tarvello::standin
