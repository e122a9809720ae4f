#include "core/futures.h"

namespace tarvello {

std::span<const FuturesContract> futuresContracts()
{
    static constexpr FuturesContract contracts[] = {
        {u"CZ08.CBT", u"Corn", FuturesGroup::Grains},
        {u"ZCZ08.CBT", u"Corn (E)", FuturesGroup::Grains},
        {u"YCZ08.CBT", u"Mini-Sized Corn", FuturesGroup::Grains},
        {u"OZ07.CBT", u"Oats", FuturesGroup::Grains},
        {u"ZOZ06.CBT", u"Oats (E)", FuturesGroup::Grains},
        {u"WN08.CBT", u"Wheat", FuturesGroup::Grains},
        {u"ZWN08.CBT", u"Wheat (E)", FuturesGroup::Grains},
        {u"YWN08.CBT", u"Mini-Sized Wheat", FuturesGroup::Grains},
        {u"SX08.CBT", u"Soybeans", FuturesGroup::Grains},
        {u"ZSX08.CBT", u"Soybeans (E)", FuturesGroup::Grains},
        {u"YKX08.CBT", u"Mini-Sized Soybeans", FuturesGroup::Grains},
        {u"RRH07.CBT", u"Rough Rice", FuturesGroup::Grains},
        {u"ZRF07.CBT", u"Rough Rice (E)", FuturesGroup::Grains},
        {u"SMZ07.CBT", u"Soybean Meal", FuturesGroup::Grains},
        {u"ZMZ06.CBT", u"Soybean Meal (E)", FuturesGroup::Grains},
        {u"BOZ07.CBT", u"Soybean Oil", FuturesGroup::Grains},
        {u"ZLZ07.CBT", u"Soybean Oil (E)", FuturesGroup::Grains},
        {u"BSN06.CBT", u"Soybean South American", FuturesGroup::Grains},
        {u"USH06.CBT", u"Thirty-Year US Treasury Bond", FuturesGroup::Financials},
    };
    return contracts;
}

QString futuresCode(QStringView name)
{
    for (const FuturesContract &contract : futuresContracts()) {
        if (contract.name.compare(name, Qt::CaseInsensitive) == 0)
            return contract.code.toString();
    }
    return {};
}

} // namespace tarvello
