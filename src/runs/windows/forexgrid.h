#pragma once

#include "runs/forextick.h"
#include "ui/grid.h"

namespace tarvello {

/// The currency pairs with their last prices. A row's id is the index of its pair.
class ForexGrid : public Grid
{
    Q_OBJECT

public:
    ForexGrid();

    /// Selects the first.
    void showPairs(const QList<ForexPair> &pairs);
    void showValue(int index, Topic topic, const QString &text, bool rose);
    void showFactor(int index, PriceFactor::Kind kind, const QString &factor);

    std::optional<int> selectedPair() const;
    QString factorOf(int index);
};

} // namespace tarvello
