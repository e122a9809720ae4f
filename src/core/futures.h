#pragma once

#include <QString>

#include <span>

namespace tarvello {

enum class FuturesGroup { Grains, Financials };

struct FuturesContract
{
    QStringView code;
    QStringView name;
    FuturesGroup group;
};

/// The contracts that the symbol search offers, in the order in which it lists them.
std::span<const FuturesContract> futuresContracts();

/// The code of the contract with this name, in any case; empty when there is none.
QString futuresCode(QStringView name);

} // namespace tarvello
